/*
 * Stands in for the native side by noting each call and answering from a queue kept per method
 * name.
 */
#include "headless/RecordingBridge.h"

#include <algorithm>

namespace headless {

std::optional<engine::NativeValue> RecordingBridge::call(const engine::NativeCall& call) {
    // Noted before the lookup, so calls without an answer are counted too.
    _calls.push_back(call);
    auto it = _answers.find(call.method);
    if (it == _answers.end() || it->second.empty())
        return std::nullopt;
    // Copied out first, as the reaction below may replace this method's answers.
    engine::NativeValue answer = it->second.front();
    // The last answer stays and repeats: with A and B queued, three calls get A, B, B.
    if (it->second.size() > 1)
        it->second.pop_front();
    // Reached only when the method had an answer.
    if (auto reaction = _reactions.find(call.method); reaction != _reactions.end() && reaction->second)
        reaction->second(call);
    return answer;
}

void RecordingBridge::setReaction(const std::string& method,
                                  std::function<void(const engine::NativeCall&)> reaction) {
    if (reaction)
        _reactions[method] = std::move(reaction);
    else
        _reactions.erase(method);
}

void RecordingBridge::setAnswer(const std::string& method, engine::NativeValue answer) {
    _answers[method] = {std::move(answer)};
}

void RecordingBridge::setAnswers(const std::string& method, std::vector<engine::NativeValue> answers) {
    // An empty list acts like no answer at all.
    _answers[method] = std::deque<engine::NativeValue>(answers.begin(), answers.end());
}

void RecordingBridge::forget(const std::string& method) {
    // Calls already noted and the method's reaction stay.
    _answers.erase(method);
}

std::size_t RecordingBridge::callCount(const std::string& method) const {
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(), [&](const engine::NativeCall& c) { return c.method == method; }));
}

std::vector<engine::NativeCall> RecordingBridge::callsOf(const std::string& method) const {
    std::vector<engine::NativeCall> found;
    for (const engine::NativeCall& c : _calls) {
        if (c.method == method)
            found.push_back(c);
    }
    return found;
}

} // namespace headless

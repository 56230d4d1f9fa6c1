/*
 * Plays the host's part from a queue of recorded answers: expect() appends them, and call() hands
 * out the front one when class path, method, signature and argument all match. On a mismatch the
 * queue stays as it is, and only the first divergence text is kept, since later ones may merely
 * follow from it.
 */
#include "platform/ReplayBridge.h"

namespace engine {

std::string ReplayBridge::describe(const NativeCall& call) {
    std::string text = call.method + call.signature;
    if (call.intArgument) text += " with " + std::to_string(*call.intArgument);
    return text;
}

void ReplayBridge::expect(const std::vector<SessionAnswer>& answers) {
    _answers.insert(_answers.end(), answers.begin(), answers.end());
}

std::string ReplayBridge::nextExpected() const { return _answers.empty() ? "" : describe(_answers.front().call); }

std::optional<NativeValue> ReplayBridge::call(const NativeCall& call) {
    if (_answers.empty()) {
        if (_divergence.empty()) _divergence = "the game called the host's " + describe(call) + ", which it did not then";
        return std::nullopt;
    }
    const NativeCall& expected = _answers.front().call;
    if (expected.method != call.method || expected.signature != call.signature ||
        expected.intArgument != call.intArgument || expected.classPath != call.classPath) {
        if (_divergence.empty())
            _divergence = "the game called the host's " + describe(call) + " where the recording has " +
                          describe(expected);
        return std::nullopt;
    }
    // Taken out before pop_front() destroys the entry, which `expected` refers to as well.
    std::optional<NativeValue> answer = _answers.front().answer;
    _answers.pop_front();
    return answer;
}

} // namespace engine

#pragma once
// The headless host's stand-in for the phone's Java side: it records every
// call the game makes and answers with what a test scripted. A method with no
// script is one the host does not have (the game then reads false, 0 or no
// text), unless it was declared with knowMethod().
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeBridge.h"

namespace headless {

class RecordingBridge : public engine::NativeBridge {
public:
    std::optional<engine::NativeValue> call(const engine::NativeCall& call) override;

    // Answers every later call of `method` with `answer`.
    void setAnswer(const std::string& method, engine::NativeValue answer);
    // Answers the next calls of `method` in turn; the last answer then
    // repeats.
    void setAnswers(const std::string& method, std::vector<engine::NativeValue> answers);
    // The host has the method but it returns nothing (void methods).
    void knowMethod(const std::string& method) { setAnswer(method, std::monostate{}); }
    void forget(const std::string& method);
    // Runs `reaction` after each call of `method` has been answered, as a
    // host that goes on to do something (open its album and later report
    // through the game's native functions). Empty removes it.
    void setReaction(const std::string& method, std::function<void(const engine::NativeCall&)> reaction);

    const std::vector<engine::NativeCall>& calls() const { return _calls; }
    std::size_t callCount(const std::string& method) const;
    // The calls of one method, in order.
    std::vector<engine::NativeCall> callsOf(const std::string& method) const;
    void clearCalls() { _calls.clear(); }

private:
    std::vector<engine::NativeCall> _calls;
    std::map<std::string, std::deque<engine::NativeValue>> _answers;
    std::map<std::string, std::function<void(const engine::NativeCall&)>> _reactions;
};

} // namespace headless

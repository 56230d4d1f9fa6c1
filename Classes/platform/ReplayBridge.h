#pragma once
// The host's methods during a replay: every call is answered with what the
// host answered when the session was recorded, in the same order, so a
// session recorded on one host plays the same on another. A call that is not
// the next recorded one is a divergence; the first is kept for the replayer.
#include "platform/NativeBridge.h"
#include "platform/SessionFile.h"

#include <deque>
#include <string>

namespace engine {

class ReplayBridge : public NativeBridge {
public:
    std::optional<NativeValue> call(const NativeCall& call) override;

    void expect(const std::vector<SessionAnswer>& answers);
    std::size_t waiting() const { return _answers.size(); }
    // The next recorded call, as text ("getBannerHeight()I"); "" when none waits.
    std::string nextExpected() const;
    // "" while every call matched.
    const std::string& divergence() const { return _divergence; }

    static std::string describe(const NativeCall& call);

private:
    std::deque<SessionAnswer> _answers;
    std::string _divergence;
};

} // namespace engine

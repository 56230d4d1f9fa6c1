#pragma once
// Plays a recorded session back, frame by frame, with the recorded steps,
// input, wall clock, host answers and HTTP replies, and checks the state
// checksum wherever the recording has one.
//
//   SessionReplayer replay;
//   if (!replay.open(path, error)) ...         // header: seed, window, ...
//   make the host from replay.header()
//   if (!replay.begin(host, checksum, error)) ... // saved progress, seed, clock
//   while (replay.step() == SessionReplayer::Step::Frame) ...
//   replay.error()                             // why it stopped, "" at a good end
//
// A damaged line, a recording of another format version and a divergence
// (a checksum that differs, a host call or HTTP request the game no longer
// makes) stop the replay with a message naming the frame and the line.
// begin() installs a ReplayBridge and a network-less HTTP backend, so a
// replay needs no server, camera or store.
#include "platform/ReplayBridge.h"
#include "platform/ReplayHost.h"
#include "platform/SessionFile.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class SessionReplayer {
public:
    enum class Step { Frame, Finished, Failed };

    bool open(const std::string& path, std::string& error);
    const SessionHeader& header() const { return _header; }

    // Sets the game up as the recording started: the saved progress into the
    // (fresh) writable directory, the environment, the seed, the wall clock,
    // the window; then installs the replay's host answers and HTTP backend.
    bool begin(ReplayHost& host, std::function<uint64_t()> checksum, std::string& error);

    // Plays the next frame.
    Step step();
    // Plays to the end; true when it got there with every checksum equal.
    bool run();

    // Frames played so far.
    uint64_t framesPlayed() const { return _played; }
    // Why the replay stopped; "" while it runs or after a good end.
    const std::string& error() const { return _error; }
    // The recording ended without its end line (the recording host stopped
    // without finishing it); the replay then stops after the last frame.
    bool endedEarly() const { return _endedEarly; }

private:
    Step fail(const std::string& message);
    Step divergence(const std::string& message);
    bool apply(const SessionInput& input, std::string& problem);
    bool queueReplies(const SessionFrame& frame, std::string& problem);

    std::ifstream _in;
    std::string _path;
    SessionHeader _header;
    ReplayHost* _host = nullptr;
    std::function<uint64_t()> _checksum;
    std::shared_ptr<ReplayBridge> _bridge;
    uint64_t _clockMs = 0;
    uint64_t _played = 0;
    uint64_t _line = 1;
    bool _done = false;
    bool _endedEarly = false;
    std::string _error;
    std::string _queuedProblem;
};

} // namespace engine

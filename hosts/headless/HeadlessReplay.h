#pragma once
// A recorded session played back in a headless host made to match it: the
// recorded window, seed and wall clock, the game started the way the session
// began ("launch" or "level N"), the state checksum of the game. The
// command line's --replay and the tests use it.
//
//   HeadlessReplay replay;
//   if (!replay.open(path, pictures, error)) ...
//   while (replay.step() == engine::SessionReplayer::Step::Frame) ...
//   replay.error(), replay.host().screenshot(...)
#include "headless/HeadlessHost.h"
#include "platform/SessionReplayer.h"

#include <memory>
#include <string>

class HeadlessReplay {
public:
    // Reads the header, makes the host and sets the game up as the session
    // began; false with the reason (a damaged header, another format version,
    // a start this host cannot make, saved progress that cannot be restored).
    bool open(const std::string& path, bool pictures, std::string& error);

    engine::SessionReplayer::Step step() { return _replayer.step(); }
    bool run() { return _replayer.run(); }
    const std::string& error() const { return _replayer.error(); }
    uint64_t framesPlayed() const { return _replayer.framesPlayed(); }
    bool endedEarly() const { return _replayer.endedEarly(); }

    HeadlessHost& host() { return *_host; }

private:
    engine::SessionReplayer _replayer;
    std::unique_ptr<HeadlessHost> _host;
};

#pragma once
// Writes a session as it is played, so it can be replayed exactly: the
// header (build, seed, wall clock, window, the saved progress at the start),
// then one line per frame with its step, the input delivered before it, the
// HTTP replies and host answers it handed to the game, and now and then the
// state checksum (SessionFile describes the lines).
//
// start() seeds the random source with the session's seed, so everything the
// game draws from then on comes from the recording's seed. While it records,
// the recorder is the installed SessionTap. finish() (or destruction) writes
// the end line with the final checksum.
#include "platform/SessionFile.h"
#include "platform/SessionTap.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace engine {

class SessionRecorder : public SessionTap {
public:
    struct Options {
        uint32_t seed = 1;
        std::string start = "launch";
        int checksumEvery = 30;
    };
    // `checksum` gives the state checksum of the game as it stands.
    SessionRecorder(std::string path, std::function<uint64_t()> checksum, Options options);
    ~SessionRecorder() override;

    // Opens the file and writes the header; false with the reason.
    bool start(std::string& error);
    // Writes the end line and stops listening; false when the file could
    // not be written in full.
    bool finish();
    bool recording() const { return _recording; }
    uint64_t framesRecorded() const { return _frame.index; }

    // Environment variables a replay sets again, because the game reads them.
    static const std::vector<std::string>& replayedEnvironment();

    void touches(TouchDispatcher::Phase phase, const std::vector<TouchPoint>& designPoints) override;
    void backKey() override;
    void windowSize(float width, float height) override;
    void lifecycle(LifecycleEvent event) override;
    void hostReport(const std::string& name, int value, bool handsOverFiles) override;
    void bridgeAnswer(const NativeCall& call, const std::optional<NativeValue>& answer) override;
    void httpReply(uint64_t requestId, const std::string& url, std::size_t queuePosition,
                   const HttpTransferResult& result) override;
    void frameBegins(float dt) override;
    void frameEnded() override;

private:
    void add(SessionInput input);
    // The wall clock's move since it was last written down, as a step.
    int64_t clockStep();
    void writeLine(const std::string& line, bool flush);

    std::string _path;
    std::function<uint64_t()> _checksum;
    Options _options;
    std::ofstream _out;
    bool _recording = false;
    bool _failed = false;
    uint64_t _clockMs = 0;
    SessionFrame _frame;
    // The files of the writable directory as last written down, so a report
    // carries only what the host changed.
    std::map<std::string, std::string> _files;
};

} // namespace engine

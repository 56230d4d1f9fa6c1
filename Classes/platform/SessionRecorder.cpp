/*
 * Gathers what the host delivers into one pending frame and writes that frame as a line when it
 * ends. Touches, keys, window changes and lifecycle events join the frame's input through add(),
 * which puts any clock movement in front of them, while HTTP replies and bridge answers go
 * straight into their own lists. frameBegins() sets the step and the remaining clock movement, and
 * frameEnded() writes the line and opens the next frame. start() must succeed before any of this
 * is listened to, and finish() closes the file with the frame count.
 */
#include "platform/SessionRecorder.h"

#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Random.h"
#include "platform/WallClock.h"

#include <cstdlib>

namespace engine {

SessionRecorder::SessionRecorder(std::string path, std::function<uint64_t()> checksum, Options options)
    : _path(std::move(path)), _checksum(std::move(checksum)), _options(std::move(options)) {
    // frameEnded() takes the frame index modulo this value, so zero would divide by zero.
    if (_options.checksumEvery <= 0) _options.checksumEvery = 30;
}

// If the recording is still running, this calls the checksum function, so whatever that function
// reads must still exist here.
SessionRecorder::~SessionRecorder() { finish(); }

const std::vector<std::string>& SessionRecorder::replayedEnvironment() {
    static const std::vector<std::string> names{"MATCH3_CONFIG_SERVER"};
    return names;
}

bool SessionRecorder::start(std::string& error) {
    if (_recording) return true;
    _out.open(_path, std::ios::out | std::ios::trunc);
    if (!_out) {
        error = "cannot write the recording " + _path;
        return false;
    }
    Random::seed(_options.seed);
    SessionHeader header;
    header.version = SessionFile::kVersion;
    header.build = SessionFile::currentBuild();
    header.seed = _options.seed;
    header.wallClockMs = WallClock::nowMs();
    header.utcOffsetSeconds = WallClock::utcOffsetSeconds();
    Size window = Director::getInstance()->getFrameSize();
    header.windowWidth = window.width;
    header.windowHeight = window.height;
    header.checksumEvery = _options.checksumEvery;
    header.start = _options.start;
    for (const std::string& name : replayedEnvironment()) {
        if (const char* value = std::getenv(name.c_str())) header.environment[name] = value;
    }
    header.saved = SavedStateSnapshot::capture();
    // The baseline hostReport() compares against: a file already in the header is written again
    // only if its bytes change.
    _files = header.saved.files;
    _clockMs = header.wallClockMs;
    _frame = SessionFrame{};
    writeLine(SessionFile::headerLine(header), true);
    if (_failed) {
        error = "cannot write the recording " + _path;
        return false;
    }
    _recording = true;
    // Installed only once the header is written, so no frame line can come before it. After a
    // failed start nothing is listening and finish() writes no end line.
    SessionTap::install(this);
    return true;
}

bool SessionRecorder::finish() {
    if (!_recording) return !_failed;
    _recording = false;
    // Another tap may have been installed meanwhile, and that one stays in place.
    if (SessionTap::current() == this) SessionTap::install(nullptr);
    if (!_frame.input.empty() || !_frame.queued.empty() || !_frame.http.empty() || !_frame.answers.empty())
        log("SessionRecorder: input after the last frame is not part of %s", _path.c_str());
    writeLine(SessionFile::endLine({_frame.index, _checksum ? _checksum() : 0}), true);
    _out.close();
    if (_failed) log("SessionRecorder: %s could not be written in full", _path.c_str());
    return !_failed;
}

void SessionRecorder::writeLine(const std::string& line, bool flush) {
    _out << line << '\n';
    if (flush) _out.flush();
    // Once set, this stays set. An unflushed line may fail only at a later flush, which is why the
    // end line is flushed before finish() reports.
    if (!_out) _failed = true;
}

int64_t SessionRecorder::clockStep() {
    uint64_t now = WallClock::nowMs();
    // The unsigned difference wraps and the cast restores its sign, so a clock set back from 5000
    // to 4990 gives -10.
    int64_t step = static_cast<int64_t>(now - _clockMs);
    _clockMs = now;
    return step;
}

void SessionRecorder::add(SessionInput input) {
    // With the clock last noted at 1000, a touch at 1016 is stored as a step of 16 and then the
    // touch. If the frame begins at 1020, its own step is the remaining 4.
    if (int64_t step = clockStep(); step != 0) {
        SessionInput clock;
        clock.kind = SessionInput::Kind::Clock;
        clock.clockStepMs = step;
        _frame.input.push_back(clock);
    }
    _frame.input.push_back(std::move(input));
}

void SessionRecorder::touches(TouchDispatcher::Phase phase, const std::vector<TouchPoint>& designPoints) {
    SessionInput input;
    input.kind = SessionInput::Kind::Touch;
    input.phase = phase;
    input.points = designPoints;
    add(std::move(input));
}

void SessionRecorder::backKey() {
    SessionInput input;
    input.kind = SessionInput::Kind::BackKey;
    add(std::move(input));
}

void SessionRecorder::windowSize(float width, float height) {
    SessionInput input;
    input.kind = SessionInput::Kind::Window;
    input.width = width;
    input.height = height;
    add(std::move(input));
}

void SessionRecorder::lifecycle(LifecycleEvent event) {
    SessionInput input;
    input.kind = SessionInput::Kind::Lifecycle;
    input.event = event;
    add(std::move(input));
}

void SessionRecorder::hostReport(const std::string& name, int value, bool handsOverFiles) {
    SessionInput input;
    input.kind = SessionInput::Kind::Report;
    input.report = name;
    input.value = value;
    std::map<std::string, std::string> now;
    if (handsOverFiles) now = SavedStateSnapshot::captureFiles();
    for (auto& [path, bytes] : now) {
        auto known = _files.find(path);
        if (known != _files.end() && known->second == bytes) continue;
        input.files[path] = bytes;
        _files[path] = std::move(bytes);
    }
    MainThreadQueue& queue = MainThreadQueue::instance();
    // While the queue drains, the report belongs inside the running frame, so it is kept by
    // position and takes no clock step.
    if (queue.isDraining()) {
        input.position = queue.drainPosition();
        _frame.queued.push_back(std::move(input));
        return;
    }
    add(std::move(input));
}

void SessionRecorder::bridgeAnswer(const NativeCall& call, const std::optional<NativeValue>& answer) {
    SessionAnswer recorded{call, answer, false};
    const std::string* text = answer ? std::get_if<std::string>(&*answer) : nullptr;
    std::string root = FileUtils::getInstance()->getWritablePath();  // ends with '/'
    if (text && !root.empty()) {
        const std::string bare = root.substr(0, root.size() - 1);
        // With the root "/data/app/", "/data/app/pic.png" becomes "pic.png" and "/data/app"
        // becomes empty, while "/data/app2" is left as it is.
        if (*text == bare || text->rfind(root, 0) == 0) {
            recorded.answer = NativeValue(text->size() > bare.size() ? text->substr(root.size()) : std::string());
            recorded.inWritableDir = true;
        }
    }
    _frame.answers.push_back(std::move(recorded));
}

void SessionRecorder::httpReply(uint64_t requestId, const std::string& url, std::size_t queuePosition,
                                const HttpTransferResult& result) {
    _frame.http.push_back({requestId, url, queuePosition, result});
}

void SessionRecorder::frameBegins(float dt) {
    _frame.dt = dt;
    _frame.clockStepMs = clockStep();
}

void SessionRecorder::frameEnded() {
    const bool eventful =
        !_frame.input.empty() || !_frame.queued.empty() || !_frame.http.empty() || !_frame.answers.empty();
    // With an interval of 30, quiet frames 0, 30 and 60 carry a checksum. Only eventful frames are
    // flushed, so quiet ones may wait in the stream's buffer.
    if (_checksum && (eventful || _frame.index % uint64_t(_options.checksumEvery) == 0)) _frame.checksum = _checksum();
    writeLine(SessionFile::frameLine(_frame), eventful);
    uint64_t next = _frame.index + 1;
    _frame = SessionFrame{};
    _frame.index = next;
}

} // namespace engine

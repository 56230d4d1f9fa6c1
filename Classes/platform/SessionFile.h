#pragma once
// The session recording format: text, one JSON object per line.
//
//   line 1   the header: {"format": "match3-session", "version": 1, "build": ...,
//            "seed": ..., "wallClockMs": ..., "utcOffsetS": ..., "window": [w, h], "checksumEvery": n,
//            "start": "launch", "env": {...}, "saved": {...}}
//   then     one line per frame: {"f": index, "dt": seconds, "in": [...],
//            "dms": clock step, "q": [...], "http": [...], "host": [...], "sum": "hex"}
//   last     {"end": {"frames": n, "sum": "hex"}}
//
// "in" holds what the host delivered before the frame, in order: touches
// {"touch": "began", "p": [[id, x, y], ...]} in design coordinates, {"key": "back"},
// {"window": [w, h]}, {"app": "launch" | "background" | "foreground"},
// {"report": name, "value": n, "files": {path: base64}} (a native entry point
// the host called, with the files it left in the writable directory) and
// {"dms": n} (the wall clock moved n ms before the next item). "dms" at the
// frame moves the clock before the frame runs. "q" holds reports the host
// made from work it queued for the main thread, each with "at", its place
// among the work the frame ran first. "http" holds the replies the
// frame handed to the game: {"req": id, "url": ..., "at": place in the frame's
// main-thread work, "done": bool, "status": n, "head": base64, "body": base64,
// "error": text}. "host" holds what the host's methods answered, in call
// order: {"c": class path, "m": method, "s": signature, "a": argument or absent, "v": answer}
// with the answer {"none": true} (no such method), {"void": true},
// {"bool": b}, {"int": n} or {"text": s} ({"text": s, "in": "writable"} for a
// path below the writable directory). "sum" is the state checksum after
// the frame; frames with input, every checksumEvery-th frame and the end
// carry one.
#include "platform/HttpBackend.h"
#include "platform/NativeBridge.h"
#include "platform/SavedStateSnapshot.h"
#include "platform/SessionTap.h"
#include "platform/TouchDispatcher.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SessionHeader {
    int version = 0;
    std::string build;
    uint32_t seed = 0;
    uint64_t wallClockMs = 0;
    // The recording machine's time zone at the start (seconds east of UTC).
    long utcOffsetSeconds = 0;
    float windowWidth = 0;
    float windowHeight = 0;
    int checksumEvery = 30;
    // How the session began: "launch" (the host's launch entry point comes
    // in the first frame's input) or a name a test gives its own start.
    std::string start = "launch";
    std::map<std::string, std::string> environment;
    SavedStateSnapshot saved;
};

struct SessionInput {
    enum class Kind { Touch, BackKey, Window, Lifecycle, Report, Clock };
    Kind kind = Kind::Clock;
    TouchDispatcher::Phase phase = TouchDispatcher::Phase::Began;
    std::vector<TouchPoint> points;
    float width = 0, height = 0;
    LifecycleEvent event{};
    std::string report;
    int value = 0;
    // Files the host wrote into the writable directory before the report (a
    // picture from the camera or the album), by their path below it.
    std::map<std::string, std::string> files;
    int64_t clockStepMs = 0;
    // For a report the host made from work it queued for the main thread:
    // its place among the work run at the start of the frame.
    std::size_t position = 0;
};

struct SessionHttpReply {
    uint64_t requestId = 0;
    std::string url;
    std::size_t position = 0;
    HttpTransferResult result;
};

struct SessionAnswer {
    NativeCall call;
    std::optional<NativeValue> answer;
    // A text answer that names a place in the writable directory is kept
    // relative to it, so a replay on another machine finds its own.
    bool inWritableDir = false;
};

struct SessionFrame {
    uint64_t index = 0;
    float dt = 0;
    int64_t clockStepMs = 0;
    std::vector<SessionInput> input;
    // Reports that came from work the host queued for the main thread (they
    // run inside the frame, at their place among that work).
    std::vector<SessionInput> queued;
    std::vector<SessionHttpReply> http;
    std::vector<SessionAnswer> answers;
    std::optional<uint64_t> checksum;
};

struct SessionEnd {
    uint64_t frames = 0;
    uint64_t checksum = 0;
};

class SessionFile {
public:
    static constexpr const char* kFormat = "match3-session";
    static constexpr int kVersion = 1;

    // The identity of this build (its commit), written into every header.
    static std::string currentBuild();

    static std::string headerLine(const SessionHeader& header);
    static std::string frameLine(const SessionFrame& frame);
    static std::string endLine(const SessionEnd& end);

    // false with the reason when the line is not a header of this format
    // and version.
    static bool parseHeader(const std::string& line, SessionHeader& out, std::string& error);
    enum class LineKind { Frame, End, Invalid };
    static LineKind parseLine(const std::string& line, SessionFrame& frame, SessionEnd& end, std::string& error);
};

} // namespace engine

/*
 * Turns a session recording into lines of text and back, one JSON object per line: a header,
 * frames and an end line. The writers build a cJSON tree and print it; parseHeader() and
 * parseLine() parse a line and read its fields through Reader, which puts what is wrong into the
 * caller's error string. Empty lists and unset optional fields are left out when writing, and
 * their absence is accepted when reading. Writing and reading helpers mirror each other
 * (inputJson() and inputOf(), answerJson() and answerOf()), so a format change has to be made on
 * both sides.
 */
#include "platform/SessionFile.h"

#include "platform/Base64.h"
#include "platform/StateDigest.h"

#include <cJSON.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#ifndef MATCH3_BUILD_ID
// Used when the build passes no id of its own; currentBuild() then reports this text.
#define MATCH3_BUILD_ID "unknown"
#endif

namespace engine {

namespace {

// Deletes a whole tree from its root. Items added to a tree belong to it, so just the roots are
// held in a Json; wrapping a child as well would free it twice.
struct JsonFree {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonFree>;

// Unformatted output has no line breaks, and cJSON escapes those inside strings, so the result
// fits on one line of the recording. The text is a buffer the caller must free; when printing
// fails it is null and the line comes back empty.
std::string print(cJSON* json) {
    char* text = cJSON_PrintUnformatted(json);
    std::string line = text ? text : "";
    cJSON_free(text);
    return line;
}

// These names are part of the recording format and must stay the same as those in phaseOf(). A
// value outside the enum gives "?", which phaseOf() refuses.
const char* phaseName(TouchDispatcher::Phase phase) {
    switch (phase) {
    case TouchDispatcher::Phase::Began: return "began";
    case TouchDispatcher::Phase::Moved: return "moved";
    case TouchDispatcher::Phase::Ended: return "ended";
    case TouchDispatcher::Phase::Cancelled: return "cancelled";
    }
    return "?";
}

// Leaves out unchanged when the name is unknown; the comparison is exact, so "Began" is refused.
bool phaseOf(const std::string& name, TouchDispatcher::Phase& out) {
    static const std::pair<const char*, TouchDispatcher::Phase> kPhases[] = {
        {"began", TouchDispatcher::Phase::Began},
        {"moved", TouchDispatcher::Phase::Moved},
        {"ended", TouchDispatcher::Phase::Ended},
        {"cancelled", TouchDispatcher::Phase::Cancelled}};
    for (const auto& [text, phase] : kPhases) {
        if (name == text) {
            out = phase;
            return true;
        }
    }
    return false;
}

const char* lifecycleName(LifecycleEvent event) {
    switch (event) {
    case LifecycleEvent::Launch: return "launch";
    case LifecycleEvent::Background: return "background";
    case LifecycleEvent::Foreground: return "foreground";
    }
    return "?";
}

// Accepts the three names lifecycleName() writes; a new event has to be added to both functions.
bool lifecycleOf(const std::string& name, LifecycleEvent& out) {
    if (name == "launch") out = LifecycleEvent::Launch;
    else if (name == "background") out = LifecycleEvent::Background;
    else if (name == "foreground") out = LifecycleEvent::Foreground;
    else return false;
    return true;
}

// The key tells the kind of answer: the integer 5 becomes {"int":5}. "none" means there was no
// answer at all, while "void" is an answer that carries no value, and answerOf() keeps the two
// apart. The last branch takes whatever is left to be a string, and std::get throws if NativeValue
// holds another type there. The caller owns the returned object until it is added to a tree.
cJSON* answerJson(const std::optional<NativeValue>& answer, bool inWritableDir) {
    cJSON* value = cJSON_CreateObject();
    if (!answer) {
        cJSON_AddTrueToObject(value, "none");
    } else if (std::holds_alternative<std::monostate>(*answer)) {
        cJSON_AddTrueToObject(value, "void");
    } else if (const bool* b = std::get_if<bool>(&*answer)) {
        cJSON_AddBoolToObject(value, "bool", *b);
    } else if (const int* n = std::get_if<int>(&*answer)) {
        cJSON_AddNumberToObject(value, "int", *n);
    } else {
        cJSON_AddStringToObject(value, "text", std::get<std::string>(*answer).c_str());
        if (inWritableDir) cJSON_AddStringToObject(value, "in", "writable");
    }
    return value;
}

// Tries the keys in a fixed order and the first fit wins. "none" and "void" count by being there,
// whatever their value, but the other keys also need a value of the right type: {"bool":1} matches
// nothing and is refused. inWritableDir is set for text answers alone and otherwise keeps the
// caller's value. A missing value arrives as null, which is not an object, so it fails too.
bool answerOf(const cJSON* value, std::optional<NativeValue>& out, bool& inWritableDir) {
    if (!cJSON_IsObject(value)) return false;
    if (cJSON_GetObjectItemCaseSensitive(value, "none")) {
        out = std::nullopt;
    } else if (cJSON_GetObjectItemCaseSensitive(value, "void")) {
        out = NativeValue(std::monostate{});
    } else if (const cJSON* b = cJSON_GetObjectItemCaseSensitive(value, "bool"); cJSON_IsBool(b)) {
        out = NativeValue(bool(cJSON_IsTrue(b)));
    } else if (const cJSON* n = cJSON_GetObjectItemCaseSensitive(value, "int"); cJSON_IsNumber(n)) {
        out = NativeValue(n->valueint);
    } else if (const cJSON* t = cJSON_GetObjectItemCaseSensitive(value, "text"); cJSON_IsString(t)) {
        out = NativeValue(std::string(t->valuestring));
        const cJSON* in = cJSON_GetObjectItemCaseSensitive(value, "in");
        inWritableDir = cJSON_IsString(in) && std::string(in->valuestring) == "writable";
    } else {
        return false;
    }
    return true;
}

// Field readers that say what is wrong, so a damaged line is named clearly.
struct Reader {
    // Borrowed, as is error, so a Reader must not outlive the parsed tree or the string. The
    // pointer may be null or not an object: item() then finds nothing.
    const cJSON* object;
    std::string& error;

    const cJSON* item(const char* name) const { return cJSON_GetObjectItemCaseSensitive(object, name); }
    // An optional field that is missing counts as success and leaves out untouched, so the
    // caller's starting value is the default. A field that is there must be valid even when it is
    // optional. The finite check is needed because a literal such as 1e999 overflows to infinity
    // while it is parsed.
    bool number(const char* name, double& out, bool required = true) const {
        const cJSON* field = item(name);
        if (!field) {
            if (required) error = std::string("no \"") + name + "\"";
            return !required;
        }
        if (!cJSON_IsNumber(field) || !std::isfinite(field->valuedouble)) {
            error = std::string("\"") + name + "\" is not a number";
            return false;
        }
        out = field->valuedouble;
        return true;
    }
    // JSON numbers arrive as doubles, which hold each whole number exactly up to 2^53, the limit
    // tested here; beyond it neighbouring integers merge. So 30 passes, while 2.5 fails because
    // its floor is 2. Starting from out carries the caller's default through number() when an
    // optional field is missing.
    bool whole(const char* name, int64_t& out, bool required = true) const {
        double value = double(out);
        if (!number(name, value, required)) return false;
        if (value != std::floor(value) || std::fabs(value) > 9007199254740992.0) {
            error = std::string("\"") + name + "\" is not a whole number";
            return false;
        }
        out = int64_t(value);
        return true;
    }
    bool text(const char* name, std::string& out, bool required = true) const {
        const cJSON* field = item(name);
        if (!field) {
            if (required) error = std::string("no \"") + name + "\"";
            return !required;
        }
        if (!cJSON_IsString(field)) {
            error = std::string("\"") + name + "\" is not text";
            return false;
        }
        out = field->valuestring;
        return true;
    }
    // The field is required, and out is replaced only after the whole text has decoded, so a
    // failure leaves the old bytes in place.
    bool bytes(const char* name, std::vector<char>& out) const {
        std::string encoded;
        if (!text(name, encoded)) return false;
        std::optional<std::string> decoded = Base64::decode(encoded);
        if (!decoded) {
            error = std::string("\"") + name + "\" is not base64";
            return false;
        }
        out.assign(decoded->begin(), decoded->end());
        return true;
    }
    // The items are fetched before the type check, which works because cJSON gives null for a
    // missing array or index and null is not a number. Signs and ranges are not looked at here;
    // parseHeader() tests its window size itself.
    bool pair(const char* name, float& a, float& b) const {
        const cJSON* field = item(name);
        const cJSON* first = cJSON_GetArrayItem(field, 0);
        const cJSON* second = cJSON_GetArrayItem(field, 1);
        if (!cJSON_IsArray(field) || cJSON_GetArraySize(field) != 2 || !cJSON_IsNumber(first) ||
            !cJSON_IsNumber(second)) {
            error = std::string("\"") + name + "\" is not [width, height]";
            return false;
        }
        a = float(first->valuedouble);
        b = float(second->valuedouble);
        return true;
    }
    // Checksums are text because a JSON number cannot hold all 64 bits exactly. A missing field
    // succeeds and leaves out empty, so a caller that needs the sum must test for it, as
    // parseLine() does for the end line. "00000000000000ff" gives 255, while "ff" is refused for
    // its length.
    bool checksum(const char* name, std::optional<uint64_t>& out) const {
        const cJSON* field = item(name);
        if (!field) return true;
        std::string hex;
        if (!text(name, hex)) return false;
        char* end = nullptr;
        unsigned long long value = std::strtoull(hex.c_str(), &end, 16);
        if (hex.size() != 16 || !end || *end != '\0') {
            error = std::string("\"") + name + "\" is not 16 hex digits";
            return false;
        }
        out = uint64_t(value);
        return true;
    }
};

// Each kind is marked by a key of its own (touch, key, window, app, report, dms), which inputOf()
// looks for. The input's position is not written here; frameLine() adds it for queued inputs. The
// caller owns the result until it adds it to a tree.
cJSON* inputJson(const SessionInput& input) {
    cJSON* item = cJSON_CreateObject();
    switch (input.kind) {
    case SessionInput::Kind::Touch: {
        cJSON_AddStringToObject(item, "touch", phaseName(input.phase));
        cJSON* points = cJSON_AddArrayToObject(item, "p");
        for (const TouchPoint& point : input.points) {
            cJSON* p = cJSON_CreateArray();
            cJSON_AddItemToArray(p, cJSON_CreateNumber(point.id));
            cJSON_AddItemToArray(p, cJSON_CreateNumber(point.x));
            cJSON_AddItemToArray(p, cJSON_CreateNumber(point.y));
            cJSON_AddItemToArray(points, p);
        }
        break;
    }
    case SessionInput::Kind::BackKey: cJSON_AddStringToObject(item, "key", "back"); break;
    case SessionInput::Kind::Window: {
        cJSON* size = cJSON_AddArrayToObject(item, "window");
        cJSON_AddItemToArray(size, cJSON_CreateNumber(input.width));
        cJSON_AddItemToArray(size, cJSON_CreateNumber(input.height));
        break;
    }
    case SessionInput::Kind::Lifecycle: cJSON_AddStringToObject(item, "app", lifecycleName(input.event)); break;
    case SessionInput::Kind::Report:
        cJSON_AddStringToObject(item, "report", input.report.c_str());
        cJSON_AddNumberToObject(item, "value", input.value);
        if (!input.files.empty()) {
            cJSON* files = cJSON_AddObjectToObject(item, "files");
            // File contents may hold zero bytes, at which a C string would end, so they travel as
            // base64.
            for (const auto& [name, bytes] : input.files)
                cJSON_AddStringToObject(files, name.c_str(), Base64::encode(bytes).c_str());
        }
        break;
    case SessionInput::Kind::Clock: cJSON_AddNumberToObject(item, "dms", double(input.clockStepMs)); break;
    }
    return item;
}

// The first known key decides the kind, so an object with both "touch" and "key" is read as a
// touch. On failure out may be partly filled; frameOf() therefore parses into a local and keeps it
// just when this returns true.
bool inputOf(const cJSON* json, SessionInput& out, std::string& error) {
    Reader read{json, error};
    if (!cJSON_IsObject(json)) {
        error = "an input is not an object";
        return false;
    }
    std::string name;
    if (read.item("touch")) {
        out.kind = SessionInput::Kind::Touch;
        if (!read.text("touch", name)) return false;
        if (!phaseOf(name, out.phase)) {
            error = "unknown touch phase \"" + name + "\"";
            return false;
        }
        const cJSON* points = read.item("p");
        // A touch needs at least one point, so an empty list is refused like a missing one.
        if (!cJSON_IsArray(points) || cJSON_GetArraySize(points) == 0) {
            error = "a touch without points";
            return false;
        }
        const cJSON* p = nullptr;
        cJSON_ArrayForEach(p, points) {
            const cJSON* id = cJSON_GetArrayItem(p, 0);
            const cJSON* x = cJSON_GetArrayItem(p, 1);
            const cJSON* y = cJSON_GetArrayItem(p, 2);
            // A point with fewer than three items yields null for the rest, and one with more is
            // caught by the size test.
            if (cJSON_GetArraySize(p) != 3 || !cJSON_IsNumber(id) || !cJSON_IsNumber(x) || !cJSON_IsNumber(y)) {
                error = "a touch point is not [id, x, y]";
                return false;
            }
            out.points.push_back({id->valueint, float(x->valuedouble), float(y->valuedouble)});
        }
        return true;
    }
    if (read.item("key")) {
        out.kind = SessionInput::Kind::BackKey;
        if (!read.text("key", name)) return false;
        if (name != "back") {
            error = "unknown key \"" + name + "\"";
            return false;
        }
        return true;
    }
    if (read.item("window")) {
        out.kind = SessionInput::Kind::Window;
        return read.pair("window", out.width, out.height);
    }
    if (read.item("app")) {
        out.kind = SessionInput::Kind::Lifecycle;
        if (!read.text("app", name)) return false;
        if (!lifecycleOf(name, out.event)) {
            error = "unknown lifecycle event \"" + name + "\"";
            return false;
        }
        return true;
    }
    if (read.item("report")) {
        out.kind = SessionInput::Kind::Report;
        int64_t value = 0;
        if (!read.text("report", out.report) || !read.whole("value", value)) return false;
        out.value = int(value);
        const cJSON* file = nullptr;
        // The loop also walks the members of an object, with the file name in file->string, and
        // runs zero times when "files" is missing, as it is for a report without files.
        cJSON_ArrayForEach(file, read.item("files")) {
            std::optional<std::string> bytes = cJSON_IsString(file) ? Base64::decode(file->valuestring) : std::nullopt;
            if (!bytes) {
                error = "the file of report " + out.report + " is not base64";
                return false;
            }
            // A name that occurs twice keeps its last contents.
            out.files[file->string] = std::move(*bytes);
        }
        return true;
    }
    if (read.item("dms")) {
        out.kind = SessionInput::Kind::Clock;
        return read.whole("dms", out.clockStepMs);
    }
    error = "an input of no known kind";
    return false;
}

// Calls `parse` for every entry of the list `name`, when the object has one;
// false at the first entry that fails.
template <typename Parse>
bool forEachIn(const Reader& read, const char* name, Parse parse) {
    // A missing list is not an error, since frameLine() writes a list only when it has entries.
    const cJSON* list = read.item(name);
    if (!list) return true;
    if (!cJSON_IsArray(list)) {
        // error is a reference member, so it can be set through a const Reader.
        read.error = std::string("\"") + name + "\" is not a list";
        return false;
    }
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list) {
        if (!parse(item)) return false;
    }
    return true;
}

// The checks run left to right and stop at the first failure, so an error from a field names the
// first one that is bad. The numbers are read into wide locals and converted after the range test.
bool replyOf(const cJSON* item, SessionHttpReply& parsed, std::string& error) {
    Reader reply{item, error};
    int64_t id = 0, at = 0, status = 0;
    const cJSON* done = reply.item("done");
    if (!cJSON_IsObject(item) || !reply.whole("req", id) || !reply.text("url", parsed.url) || !reply.whole("at", at) ||
        !reply.whole("status", status) || !reply.bytes("head", parsed.result.headers) ||
        !reply.bytes("body", parsed.result.body) || !reply.text("error", parsed.result.error))
        return false;
    // Request numbers start at 1 and places at 0: request 1 at place 0 is accepted, request 0 is
    // not.
    if (!cJSON_IsBool(done) || id <= 0 || at < 0) {
        error = "an HTTP reply needs \"done\", a request number and a place";
        return false;
    }
    parsed.requestId = uint64_t(id);
    parsed.position = std::size_t(at);
    parsed.result.completed = cJSON_IsTrue(done);
    parsed.result.status = long(status);
    return true;
}

bool hostAnswerOf(const cJSON* item, SessionAnswer& parsed, std::string& error) {
    Reader call{item, error};
    if (!cJSON_IsObject(item) || !call.text("c", parsed.call.classPath) || !call.text("m", parsed.call.method) ||
        !call.text("s", parsed.call.signature))
        return false;
    // Looked up first because a missing argument and an argument of 0 differ: without "a",
    // intArgument stays empty.
    if (call.item("a")) {
        int64_t argument = 0;
        if (!call.whole("a", argument)) return false;
        parsed.call.intArgument = int(argument);
    }
    if (!answerOf(call.item("v"), parsed.answer, parsed.inWritableDir)) {
        error = "the answer of " + parsed.call.method + " is not readable";
        return false;
    }
    return true;
}

// Reads the single values first, then the four lists, each in the order it was written. "f" and
// "dt" are required, "dms" and "sum" are not. The chain of && stops at the first bad entry and
// leaves out partly filled, so a frame must not be used after false. Entries are appended, which
// is why parseLine() passes in a cleared frame.
bool frameOf(const cJSON* json, SessionFrame& out, std::string& error) {
    Reader read{json, error};
    int64_t index = 0;
    double dt = 0;
    if (!read.whole("f", index) || !read.number("dt", dt) || !read.whole("dms", out.clockStepMs, false) ||
        !read.checksum("sum", out.checksum))
        return false;
    if (index < 0 || dt < 0) {
        error = "a negative frame number or step";
        return false;
    }
    out.index = uint64_t(index);
    // The step was widened from a float when written, so narrowing it again gives the recorded
    // value.
    out.dt = float(dt);
    return forEachIn(read, "in", [&](const cJSON* item) {
               SessionInput parsed;
               if (!inputOf(item, parsed, error)) return false;
               out.input.push_back(std::move(parsed));
               return true;
           }) &&
           forEachIn(read, "q", [&](const cJSON* item) {
               SessionInput parsed;
               int64_t at = -1;
               if (!inputOf(item, parsed, error) || !Reader{item, error}.whole("at", at)) return false;
               // Only reports may stand in this list, and each needs its place; the same input
               // kinds are all allowed in "in", where no place is read.
               if (parsed.kind != SessionInput::Kind::Report || at < 0) {
                   error = "\"q\" holds a report with its place";
                   return false;
               }
               parsed.position = std::size_t(at);
               out.queued.push_back(std::move(parsed));
               return true;
           }) &&
           forEachIn(read, "http", [&](const cJSON* item) {
               SessionHttpReply parsed;
               if (!replyOf(item, parsed, error)) return false;
               out.http.push_back(std::move(parsed));
               return true;
           }) &&
           forEachIn(read, "host", [&](const cJSON* item) {
               SessionAnswer parsed;
               if (!hostAnswerOf(item, parsed, error)) return false;
               out.answers.push_back(std::move(parsed));
               return true;
           });
}

} // namespace

std::string SessionFile::currentBuild() { return MATCH3_BUILD_ID; }

// parseHeader() finds fields by name, so their order is free, but the names and types must match
// what it reads. Apart from the environment entries, a field dropped here makes it refuse the
// header.
std::string SessionFile::headerLine(const SessionHeader& header) {
    Json root(cJSON_CreateObject());
    cJSON_AddStringToObject(root.get(), "format", kFormat);
    cJSON_AddNumberToObject(root.get(), "version", header.version);
    cJSON_AddStringToObject(root.get(), "build", header.build.c_str());
    cJSON_AddNumberToObject(root.get(), "seed", header.seed);
    // Exact as a double up to 2^53, which is also the largest value whole() accepts when the
    // header is read.
    cJSON_AddNumberToObject(root.get(), "wallClockMs", double(header.wallClockMs));
    cJSON_AddNumberToObject(root.get(), "utcOffsetS", double(header.utcOffsetSeconds));
    cJSON* window = cJSON_AddArrayToObject(root.get(), "window");
    cJSON_AddItemToArray(window, cJSON_CreateNumber(header.windowWidth));
    cJSON_AddItemToArray(window, cJSON_CreateNumber(header.windowHeight));
    cJSON_AddNumberToObject(root.get(), "checksumEvery", header.checksumEvery);
    cJSON_AddStringToObject(root.get(), "start", header.start.c_str());
    cJSON* env = cJSON_AddObjectToObject(root.get(), "env");
    for (const auto& [name, value] : header.environment) cJSON_AddStringToObject(env, name.c_str(), value.c_str());
    // The root takes over the tree that toJson() returns and frees it together with itself.
    cJSON_AddItemToObject(root.get(), "saved", header.saved.toJson());
    return print(root.get());
}

// Leaves out whatever a frame does not have, which keeps quiet frames short: frame 12 with a step
// of 0.5 and nothing else becomes {"f":12,"dt":0.5}. The names are those frameOf() reads.
std::string SessionFile::frameLine(const SessionFrame& frame) {
    Json root(cJSON_CreateObject());
    cJSON_AddNumberToObject(root.get(), "f", double(frame.index));
    cJSON_AddNumberToObject(root.get(), "dt", double(frame.dt));
    if (!frame.input.empty()) {
        cJSON* input = cJSON_AddArrayToObject(root.get(), "in");
        for (const SessionInput& item : frame.input) cJSON_AddItemToArray(input, inputJson(item));
    }
    // Zero is left out, and reads back as the value a cleared frame starts with.
    if (frame.clockStepMs != 0) cJSON_AddNumberToObject(root.get(), "dms", double(frame.clockStepMs));
    if (!frame.queued.empty()) {
        cJSON* queued = cJSON_AddArrayToObject(root.get(), "q");
        for (const SessionInput& item : frame.queued) {
            cJSON* json = inputJson(item);
            cJSON_AddNumberToObject(json, "at", double(item.position));
            cJSON_AddItemToArray(queued, json);
        }
    }
    if (!frame.http.empty()) {
        cJSON* http = cJSON_AddArrayToObject(root.get(), "http");
        for (const SessionHttpReply& reply : frame.http) {
            cJSON* item = cJSON_CreateObject();
            cJSON_AddNumberToObject(item, "req", double(reply.requestId));
            cJSON_AddStringToObject(item, "url", reply.url.c_str());
            cJSON_AddNumberToObject(item, "at", double(reply.position));
            cJSON_AddBoolToObject(item, "done", reply.result.completed);
            cJSON_AddNumberToObject(item, "status", double(reply.result.status));
            // Headers and body are raw bytes that may not be valid text, so both are base64, as
            // Reader::bytes() expects.
            cJSON_AddStringToObject(item, "head",
                                    Base64::encode(reply.result.headers.data(), reply.result.headers.size()).c_str());
            cJSON_AddStringToObject(item, "body",
                                    Base64::encode(reply.result.body.data(), reply.result.body.size()).c_str());
            cJSON_AddStringToObject(item, "error", reply.result.error.c_str());
            cJSON_AddItemToArray(http, item);
        }
    }
    if (!frame.answers.empty()) {
        cJSON* host = cJSON_AddArrayToObject(root.get(), "host");
        for (const SessionAnswer& answer : frame.answers) {
            cJSON* item = cJSON_CreateObject();
            cJSON_AddStringToObject(item, "c", answer.call.classPath.c_str());
            cJSON_AddStringToObject(item, "m", answer.call.method.c_str());
            cJSON_AddStringToObject(item, "s", answer.call.signature.c_str());
            // Written when there is an argument, even if it is 0, so that absence keeps its own
            // meaning.
            if (answer.call.intArgument) cJSON_AddNumberToObject(item, "a", *answer.call.intArgument);
            cJSON_AddItemToObject(item, "v", answerJson(answer.answer, answer.inWritableDir));
            cJSON_AddItemToArray(host, item);
        }
    }
    if (frame.checksum) cJSON_AddStringToObject(root.get(), "sum", StateDigest::hex(*frame.checksum).c_str());
    return print(root.get());
}

// Everything sits under the key "end", which is how parseLine() tells this line from a frame.
std::string SessionFile::endLine(const SessionEnd& end) {
    Json root(cJSON_CreateObject());
    cJSON* body = cJSON_AddObjectToObject(root.get(), "end");
    cJSON_AddNumberToObject(body, "frames", double(end.frames));
    cJSON_AddStringToObject(body, "sum", StateDigest::hex(end.checksum).c_str());
    return print(root.get());
}

// Checks the format name first and the version second, so a file of another kind or version gets
// its own message and not a complaint about some missing field. Values are range-checked in wide
// locals before they are narrowed into out. On failure out may already hold part of the header.
bool SessionFile::parseHeader(const std::string& line, SessionHeader& out, std::string& error) {
    // Takes the length, so the text needs no terminating zero. Text that does not parse gives a
    // null root, which fails the object test below.
    Json root(cJSON_ParseWithLength(line.data(), line.size()));
    std::string format;
    Reader read{root.get(), error};
    if (!cJSON_IsObject(root.get()) || !read.text("format", format) || format != kFormat) {
        error = "not a session recording (the first line is not a \"" + std::string(kFormat) + "\" header)";
        return false;
    }
    int64_t version = 0, seed = 0, clock = 0, every = 30, zone = 0;
    if (!read.whole("version", version)) return false;
    // The version must be equal: an older recording is refused as well as a newer one.
    if (version != kVersion) {
        error = "recorded in format version " + std::to_string(version) + "; this build plays version " +
                std::to_string(kVersion);
        return false;
    }
    out.version = int(version);
    if (!read.text("build", out.build) || !read.whole("seed", seed) || !read.whole("wallClockMs", clock) ||
        !read.whole("utcOffsetS", zone) || !read.pair("window", out.windowWidth, out.windowHeight) ||
        !read.whole("checksumEvery", every) || !read.text("start", out.start))
        return false;
    constexpr int64_t kDaySeconds = 86400;
    // The seed has to fit 32 bits, the checksum interval must be at least 1, and the time zone may
    // lie up to one day either way. Writing !(width > 0) also refuses NaN, which width <= 0 would
    // let through.
    if (seed < 0 || seed > int64_t(UINT32_MAX) || clock < 0 || every <= 0 || zone < -kDaySeconds ||
        zone > kDaySeconds || !(out.windowWidth > 0) || !(out.windowHeight > 0)) {
        error = "the header's seed, clock, time zone, window or checksum interval is out of range";
        return false;
    }
    out.seed = uint32_t(seed);
    out.wallClockMs = uint64_t(clock);
    out.utcOffsetSeconds = long(zone);
    out.checksumEvery = int(every);
    const cJSON* env = read.item("env");
    const cJSON* item = nullptr;
    // "env" may be missing, and entries that are not text are skipped without an error.
    cJSON_ArrayForEach(item, env) {
        if (cJSON_IsString(item)) out.environment[item->string] = item->valuestring;
    }
    std::string savedError;
    if (!SavedStateSnapshot::fromJson(read.item("saved"), out.saved, savedError)) {
        error = "the header's saved state: " + savedError;
        return false;
    }
    return true;
}

// An object with the key "end" is read as the end line, and one without it as a frame. Depending
// on the result either end or frame is filled; after Invalid, neither should be used.
SessionFile::LineKind SessionFile::parseLine(const std::string& line, SessionFrame& frame, SessionEnd& end,
                                             std::string& error) {
    Json root(cJSON_ParseWithLength(line.data(), line.size()));
    if (!cJSON_IsObject(root.get())) {
        error = "not a JSON object";
        return LineKind::Invalid;
    }
    if (const cJSON* body = cJSON_GetObjectItemCaseSensitive(root.get(), "end")) {
        Reader read{body, error};
        int64_t frames = 0;
        std::optional<uint64_t> sum;
        // checksum() accepts a missing field, so the extra test of sum makes it required here.
        if (!cJSON_IsObject(body) || !read.whole("frames", frames) || !read.checksum("sum", sum) || !sum ||
            frames < 0) {
            // A message from Reader is kept because it names the field. One left from an earlier
            // call would be kept too, so error should come in empty.
            if (error.empty()) error = "the end line needs \"frames\" and \"sum\"";
            return LineKind::Invalid;
        }
        end.frames = uint64_t(frames);
        end.checksum = *sum;
        return LineKind::End;
    }
    // frameOf() appends to the lists and leaves missing fields as they are, so a frame object used
    // again would otherwise keep the previous line's inputs and checksum.
    frame = SessionFrame{};
    if (!frameOf(root.get(), frame, error)) return LineKind::Invalid;
    return LineKind::Frame;
}

} // namespace engine

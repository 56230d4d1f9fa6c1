/*
 * Appends each reported event to a log file as a line of JSON and keeps a map of text parameters
 * read from a second file. The reporting methods only gather fields; record() stamps the time and
 * writes. A refresh loads the parameters at once but puts its delegate in _waiting, which
 * deliverFinished() empties from a main-thread post once the hook is installed. Those posts carry
 * a weak pointer to _alive, which expires with the instance.
 */
#include "platform/analytics/Analytics.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <variant>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Singletons.h"
#include "platform/WallClock.h"

namespace analytics {

// One extra member of an event's JSON object, either text or a number. There is no integer
// alternative, so callers cast counts to double. `name` is not owned and must outlive the record()
// call, as the literals passed here do.
struct Analytics::Field {
    const char* name;
    std::variant<std::string, double> value;
};

namespace {

// Returning the pointer by reference lets getInstance() fill and destroyInstance() clear the same
// slot.
Analytics*& instanceSlot() {
    static Analytics* instance = nullptr;
    return instance;
}

// Building a std::string from a null pointer is undefined, so a null argument is logged as empty
// text.
std::string text(const char* value) {
    return value ? value : "";
}

// Online parameters are text to the game; numbers in the file are accepted
// for the operator's convenience and read back as the text they would be
// written as.
std::string paramText(const cJSON* item) {
    if (cJSON_IsString(item))
        return item->valuestring ? item->valuestring : "";
    if (cJSON_IsNumber(item)) {
        double v = item->valuedouble;
        char buffer[64];
        // Whole numbers are printed in full because %g keeps six significant digits: 1500000 gives
        // "1500000" here but would give "1.5e+06" below. The 1e15 bound keeps the digits well
        // inside the buffer.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            std::snprintf(buffer, sizeof buffer, "%.0f", v);
        else
            std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    if (cJSON_IsBool(item))
        return cJSON_IsTrue(item) ? "1" : "0";
    // JSON null, arrays and nested objects end up here; their name still gets an entry, with empty
    // text.
    return "";
}

} // namespace

// After destroyInstance() the next call builds a new object and registers its teardown again.
Analytics* Analytics::getInstance() {
    Analytics*& instance = instanceSlot();
    if (!instance) {
        instance = new Analytics();
        engine::Singletons::add("analytics::Analytics", [] { Analytics::destroyInstance(); });
    }
    return instance;
}

void Analytics::destroyInstance() {
    Analytics*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

Analytics::Analytics() : _alive(std::make_shared<bool>(true)) {}

Analytics::~Analytics() = default;

std::string Analytics::logPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kLogFile;
}

std::string Analytics::paramsPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kParamsFile;
}

void Analytics::start(const std::string& appKey, const std::string& channel) {
    _started = true;
    loadParams();
    record("start", {{"appKey", appKey}, {"channel", channel}});
}

void Analytics::installMainLoopHook() {
    _hooked = true;
    record("mainLoopHook", {});
    // Delegates that asked before the hook was installed are served by a single post, since one
    // delivery empties the whole list.
    if (!_waiting.empty()) {
        std::weak_ptr<bool> alive = _alive;
        engine::MainThreadQueue::instance().post([alive] {
            // Tested before getInstance(), which would otherwise create a new instance just to
            // deliver nothing.
            if (alive.lock())
                Analytics::getInstance()->deliverFinished();
        });
    }
}

// The file is read before this returns; only the notice is deferred. A null delegate just
// refreshes. With the hook installed, two refreshes before the queue runs make two posts: the
// first tells both delegates and the second finds _waiting empty.
void Analytics::updateOnlineConfig(OnlineConfigDelegate* delegate) {
    loadParams();
    record("updateOnlineConfig", {});
    if (!delegate)
        return;
    _waiting.push_back(delegate);
    if (!_hooked)
        return;
    std::weak_ptr<bool> alive = _alive;
    engine::MainThreadQueue::instance().post([alive] {
        if (alive.lock())
            Analytics::getInstance()->deliverFinished();
    });
}

// A delegate is listed once per refresh it asked for, so every matching entry in _waiting is
// removed.
void Analytics::cancelUpdate(OnlineConfigDelegate* delegate) {
    _waiting.erase(std::remove(_waiting.begin(), _waiting.end(), delegate), _waiting.end());
}

void Analytics::deliverFinished() {
    // A delegate may start another refresh from its call-back; that one waits
    // for its own delivery.
    std::vector<OnlineConfigDelegate*> finished;
    // Looping over _waiting itself would break when a call-back's push_back() reallocates it.
    finished.swap(_waiting);
    for (OnlineConfigDelegate* delegate : finished)
        delegate->onUpdateFinished();
}

std::string Analytics::getConfigParam(const std::string& name) const {
    auto it = _params.find(name);
    return it == _params.end() ? std::string() : it->second;
}

// A missing or unreadable file leaves _params as it was, while a valid one replaces the whole map,
// so a name dropped from the file reads as empty again.
void Analytics::loadParams() {
    auto* files = engine::FileUtils::getInstance();
    std::string path = paramsPath();
    if (!files->isFileExist(path))
        return;
    std::optional<std::string> body = files->getStringFromFile(path);
    if (!body)
        return;
    cJSON* root = cJSON_ParseWithLength(body->data(), body->size());
    // A parse failure gives a null root, which fails this test too and which cJSON_Delete()
    // accepts.
    if (!cJSON_IsObject(root)) {
        // Keep what was read before rather than dropping every parameter
        // because of one bad edit.
        engine::log("analytics: %s is not a JSON object; online parameters unchanged", path.c_str());
        cJSON_Delete(root);
        return;
    }
    std::map<std::string, std::string> params;
    for (const cJSON* item = root->child; item; item = item->next) {
        // When a name is repeated in the file, emplace() keeps the first entry.
        if (item->string)
            params.emplace(item->string, paramText(item));
    }
    cJSON_Delete(root);
    _params = std::move(params);
}

void Analytics::applicationDidEnterBackground() {
    record("enterBackground", {});
}

void Analytics::applicationWillEnterForeground() {
    record("enterForeground", {});
}

void Analytics::startLevel(const char* level) {
    record("startLevel", {{"level", text(level)}});
}

void Analytics::finishLevel(const char* level) {
    record("finishLevel", {{"level", text(level)}});
}

void Analytics::failLevel(const char* level) {
    record("failLevel", {{"level", text(level)}});
}

void Analytics::bonus(double amount, int source) {
    record("bonus", {{"amount", amount}, {"source", static_cast<double>(source)}});
}

void Analytics::use(const char* item, int amount, double price) {
    record("use", {{"item", text(item)}, {"amount", static_cast<double>(amount)}, {"price", price}});
}

void Analytics::buy(const char* item, int amount, double price) {
    record("buy", {{"item", text(item)}, {"amount", static_cast<double>(amount)}, {"price", price}});
}

// Writes whether or not start() has run. Fields follow the two fixed members in the order given:
// startLevel("3") at 1000 ms appends {"event":"startLevel","ms":1000,"level":"3"}.
void Analytics::record(const char* event, const std::vector<Field>& fields) {
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "event", event);
    // The stamp follows WallClock, so a fixed clock fixes it as well.
    cJSON_AddNumberToObject(object, "ms", static_cast<double>(engine::WallClock::nowMs()));
    for (const Field& field : fields) {
        if (const std::string* s = std::get_if<std::string>(&field.value))
            cJSON_AddStringToObject(object, field.name, s->c_str());
        else
            cJSON_AddNumberToObject(object, field.name, std::get<double>(field.value));
    }
    // Unformatted output has no line breaks and escapes those inside strings, which keeps each
    // event on one line. The text is its own allocation: it outlives the tree and is released with
    // cJSON_free().
    char* line = cJSON_PrintUnformatted(object);
    cJSON_Delete(object);
    if (!line)
        return;
    std::string path = logPath();
    // Appended and closed per event: events are rare, and a line that has
    // been written survives the process being killed right after.
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fputs(line, file);
        std::fputc('\n', file);
        std::fclose(file);
    } else {
        // The event is dropped here, not kept for a later attempt.
        engine::log("analytics: cannot append to %s", path.c_str());
    }
    cJSON_free(line);
}

} // namespace analytics

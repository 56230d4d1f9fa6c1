#pragma once
// The game's analytics: every event goes to "analytics.log" in the writable
// directory as one JSON object per line ({"event": ..., "ms": ..., ...}), so
// an operator can ship or inspect the file and tests can read it back.
//
// Online parameters are named text values the operator tunes without a new
// build. They come from "analytics_params.json" in the writable directory, a
// JSON object of strings or numbers, read when the library starts and again
// on every refresh. A parameter that is missing reads as empty text.
//
// Call-backs to delegates travel through the main-loop hook: until the host
// installs it, finished refreshes wait, and they are delivered on the main
// thread during the next frame after it is installed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/OnlineConfigDelegate.h"

namespace analytics {

class Analytics {
public:
    static constexpr const char* kLogFile = "analytics.log";
    static constexpr const char* kParamsFile = "analytics_params.json";

    static Analytics* getInstance();
    static void destroyInstance();
    ~Analytics();

    void start(const std::string& appKey, const std::string& channel);
    bool isStarted() const { return _started; }
    void installMainLoopHook();

    // Re-reads the parameters and tells the delegate on the main thread. The
    // delegate must stay alive until told, or be withdrawn with
    // cancelUpdate().
    void updateOnlineConfig(OnlineConfigDelegate* delegate);
    void cancelUpdate(OnlineConfigDelegate* delegate);
    std::string getConfigParam(const std::string& name) const;

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    void startLevel(const char* level);
    void finishLevel(const char* level);
    void failLevel(const char* level);
    void bonus(double amount, int source);
    void use(const char* item, int amount, double price);
    void buy(const char* item, int amount, double price);

    // Full path of the event log and the parameter file.
    static std::string logPath();
    static std::string paramsPath();

private:
    Analytics();
    struct Field;
    void record(const char* event, const std::vector<Field>& fields);
    void loadParams();
    void deliverFinished();

    bool _started = false;
    bool _hooked = false;
    std::map<std::string, std::string> _params;
    std::vector<OnlineConfigDelegate*> _waiting;
    // Queued call-backs hold a weak copy, so none runs after teardown.
    std::shared_ptr<bool> _alive;
};

} // namespace analytics

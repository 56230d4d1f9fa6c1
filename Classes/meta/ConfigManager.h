#pragma once
// Fetches the operators' configuration file at every launch and every return
// to the foreground. The reply's "QVX" header carries the day's free-coin
// amount; the body is kept as "config.json" in the writable directory so the
// last one received survives restarts.
//
// The server is a setting: setServer() (hosts, tests), else the environment
// variable MATCH3_CONFIG_SERVER (for example "https://config.example.com"),
// else the build's MATCH3_CONFIG_SERVER_DEFAULT. Without one every fetch
// counts as a failed reply.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

class ConfigManager : public engine::Ref {
public:
    static constexpr const char* kRequestPath = "/match3bak/vk1.7.json";
    static constexpr const char* kRequestTag = "UPDATE CONFIG";
    static constexpr const char* kConfigFile = "config.json";
    static constexpr int kTimeoutSeconds = 10;
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
    // Free coins assumed when the server cannot be reached.
    static constexpr unsigned kOfflineFreeCoins = 200;

    static ConfigManager* getInstanse();
    static void destroyInstance();

    // Sends the request and returns at once; the reply is handled on the
    // main thread by onConfigResponsed.
    void update();
    void onConfigResponsed(engine::HttpClient* client, engine::HttpResponse* response);
    // Makes sure the writable "config.json" exists, copying the default one
    // of the resources on a first launch.
    void setupConfigFile();
    std::string getConfigFilename() const;
    // Replaces the writable "config.json" atomically: a failure or a crash
    // leaves the previous body in place. false when it could not be written.
    bool saveResponse2File(const std::string& text);

    void setServer(const std::string& server) { _server = server; }
    // The server in use ("" when none is set) and the full request address.
    std::string getServer() const;
    std::string getRequestUrl() const;

    // Reply headers by name, compared without regard to case (HTTP/2 sends
    // them in lower case); the first of repeated names wins.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using HeaderMap = std::map<std::string, std::string, NameLess>;
    // Lines containing ':' become name (before the first ':') and value
    // (everything after it, blanks and carriage return kept).
    static HeaderMap parseResponseHeader(const std::vector<char>& rawHeader);
    static std::vector<std::string> splitString(std::string_view text, std::string_view separator);
    static unsigned long str2UnsignedLong(std::string_view text);
    static std::string unsignedLong2Str(unsigned long value);
    static std::string chars2String(const std::vector<char>& bytes);

    bool init() { return true; }

private:
    void applyFailedReply();

    std::string _server;
};

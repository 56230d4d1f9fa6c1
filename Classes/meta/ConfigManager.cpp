/*
 * Fetches a configuration reply over HTTP and turns it into the free-coin count, the current date
 * and a saved copy of the body. update() sends the request, and onConfigResponsed() later parses
 * the headers, updates DataManager and writes the file. With no server set, or after a failed
 * request, applyFailedReply() supplies fixed values and leaves the saved file alone.
 * setupConfigFile() is separate: it seeds the file from the resources if there is none yet. The
 * string helpers at the end serve the header parsing.
 */
#include "meta/ConfigManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <strings.h>

#include "meta/DataManager.h"
#include "meta/NumberText.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Log.h"
#include "platform/Singletons.h"

using engine::FileUtils;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A function-local static is built on first use, so the slot does not depend on the order in which
// other files' globals are initialised.
engine::RefPtr<ConfigManager>& instanceSlot() {
    static engine::RefPtr<ConfigManager> instance;
    return instance;
}

} // namespace

ConfigManager* ConfigManager::getInstanse() {
    auto& instance = instanceSlot();
    if (!instance) {
        instance = new ConfigManager();
        // A new object starts with a count of one and the slot adds a second; releasing the first
        // lets reset() in destroyInstance() delete the manager, unless a pending request still
        // holds it.
        instance->release();  // the slot's RefPtr holds the only count
        engine::Singletons::add("ConfigManager", [] { ConfigManager::destroyInstance(); });
    }
    return instance.get();
}

void ConfigManager::destroyInstance() {
    instanceSlot().reset();
}

std::string ConfigManager::getServer() const {
    if (!_server.empty())
        return _server;
    // A variable that is set but empty counts as not set, and the build's default is tried next.
    if (const char* env = std::getenv("MATCH3_CONFIG_SERVER"); env && *env)
        return env;
#ifdef MATCH3_CONFIG_SERVER_DEFAULT
    return MATCH3_CONFIG_SERVER_DEFAULT;
#else
    return "";
#endif
}

std::string ConfigManager::getRequestUrl() const {
    std::string server = getServer();
    if (server.empty())
        return "";
    // A bare host name means the secure default.
    if (server.find("://") == std::string::npos)
        server = "https://" + server;
    // kRequestPath starts with a slash, so trailing ones are trimmed to avoid a double slash in
    // the address.
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server + kRequestPath;
}

void ConfigManager::update() {
    std::string url = getRequestUrl();
    if (url.empty()) {
        engine::log("no configuration server is set (MATCH3_CONFIG_SERVER); using the offline defaults");
        // Applied at once, before update() returns, whereas a real reply arrives later through the
        // callback.
        applyFailedReply();
        return;
    }
    HttpClient* client = HttpClient::getInstance();
    // Both limits are set on the shared client, not on this request.
    client->setTimeoutSeconds(kTimeoutSeconds);
    client->setMaxBodyBytes(kMaxBodyBytes);

    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setTag(kRequestTag);
    // The manager stays alive until its reply has been handled, even if the
    // singleton is replaced meanwhile.
    engine::RefPtr<ConfigManager> self(this);
    request->setResponseCallback([self](HttpClient* c, HttpResponse* response) {
        self->onConfigResponsed(c, response);
    });
    client->send(request);
}

void ConfigManager::applyFailedReply() {
    DataManager* data = DataManager::getInstance();
    data->setFreeCoinsCount(kOfflineFreeCoins);
    data->setCurDate(DataManager::localDateText());
}

void ConfigManager::onConfigResponsed(HttpClient*, HttpResponse* response) {
    // Without a response object nothing changes, not even to the offline values.
    if (!response)
        return;
    if (!response->isSucceed()) {
        engine::log("%s failed: status %ld %s", kRequestTag, response->getResponseCode(), response->getErrorBuffer());
        applyFailedReply();
        return;
    }
    HeaderMap headers = parseResponseHeader(response->getResponseHeader());
    auto qvx = headers.find("QVX");
    // A successful reply without the header gives 0 coins, not kOfflineFreeCoins, which is kept
    // for failures. The lookup ignores case, so "qvx" is found too.
    unsigned long freeCoins = qvx == headers.end() ? 0 : str2UnsignedLong(qvx->second);
    DataManager* data = DataManager::getInstance();
    // Capped before narrowing: where unsigned long has 64 bits, 5000000000 becomes 4294967295
    // instead of wrapping round to 705032704.
    data->setFreeCoinsCount(static_cast<unsigned>(std::min<unsigned long>(freeCoins, UINT_MAX)));
    data->setCurDate(DataManager::localDateText());
    // The body is stored as received. The coins and date are already set, so a failed write does
    // not affect them.
    saveResponse2File(chars2String(response->getResponseData()));
}

std::string ConfigManager::getConfigFilename() const {
    return FileUtils::getInstance()->getWritablePath() + kConfigFile;
}

bool ConfigManager::saveResponse2File(const std::string& text) {
    std::string path = getConfigFilename();
    if (!FileUtils::getInstance()->writeStringToFile(text, path)) {
        engine::log("cannot save %s; the previous copy is kept", path.c_str());
        return false;
    }
    return true;
}

void ConfigManager::setupConfigFile() {
    FileUtils* files = FileUtils::getInstance();
    std::string path = getConfigFilename();
    // An existing file may hold the last body received, so the default must not replace it.
    if (files->isFileExist(path))
        return;
    std::string defaultPath = files->fullPathForFilename(kConfigFile);
    std::optional<std::string> body = defaultPath.empty() ? std::nullopt : files->getStringFromFile(defaultPath);
    if (!body) {
        engine::log("no default %s among the resources", kConfigFile);
        return;
    }
    saveResponse2File(*body);
}

bool ConfigManager::NameLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

ConfigManager::HeaderMap ConfigManager::parseResponseHeader(const std::vector<char>& rawHeader) {
    HeaderMap headers;
    for (const std::string& line : splitString(chars2String(rawHeader), "\n")) {
        std::size_t colon = line.find(':');
        // This skips the status line, such as "HTTP/1.1 200 OK", and the blank line that ends the
        // headers.
        if (line.empty() || colon == std::string::npos)
            continue;
        // emplace() does not overwrite an existing key, which is what makes the first of repeated
        // names win.
        headers.emplace(line.substr(0, colon), line.substr(colon + 1));
    }
    return headers;
}

std::vector<std::string> ConfigManager::splitString(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at every position without moving start forward, and the
    // loop below would never end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty, so "a,b," split at "," gives "a", "b" and "", and
            // an empty text gives one empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

unsigned long ConfigManager::str2UnsignedLong(std::string_view text) {
    return NumberText::readUnsigned(text);
}

std::string ConfigManager::unsignedLong2Str(unsigned long value) {
    return NumberText::fromUnsigned(value);
}

std::string ConfigManager::chars2String(const std::vector<char>& bytes) {
    // Built from the byte range, so the data needs no terminating zero and any zero bytes inside
    // it are kept.
    return std::string(bytes.begin(), bytes.end());
}

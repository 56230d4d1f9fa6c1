#pragma once
// Asynchronous HTTP GET for the game. send() returns at once; the backend
// performs the transfer on its own thread and the reply is queued for the
// main thread, where the request's callback runs during the next frame
// (Director::tick drains the main-thread queue first thing).
//
// Main thread only. The request is kept alive until its callback has run.
// Destroying the client stops the backend and drops replies that have not
// been delivered yet; their callbacks never run.
#include "platform/HttpBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();
    static void destroyInstance();
    ~HttpClient();

    void send(HttpRequest* request);

    // Replaces the transport (the default is curl, made on first use).
    // Transfers of the old backend still running end as failures.
    void setBackend(std::unique_ptr<HttpBackend> backend);
    HttpBackend* getBackend();

    // Limits for transfers started from now on.
    void setTimeoutSeconds(int seconds);
    int getTimeoutSeconds() const { return _timeoutSeconds; }
    // A reply whose body is larger is a failure.
    void setMaxBodyBytes(std::size_t bytes);
    std::size_t getMaxBodyBytes() const { return _maxBodyBytes; }

    // Requests sent whose callbacks have not run yet.
    std::size_t inFlightCount() const;
    // The URL of the request `requestId` still waiting for its reply.
    std::optional<std::string> inFlightUrl(uint64_t requestId) const;
    // Hands a reply to the waiting request at once (a recorded session played
    // back); false when no such request waits.
    bool deliverReply(uint64_t requestId, HttpTransferResult result);

private:
    struct InFlight;
    struct State;

    HttpClient();

    std::shared_ptr<State> _state;
    std::unique_ptr<HttpBackend> _backend;
    uint64_t _nextId = 1;
    int _timeoutSeconds = 10;
    std::size_t _maxBodyBytes = 1024 * 1024;
};

} // namespace engine

#include "platform/HttpClient.h"

#include "platform/CurlHttpBackend.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SessionTap.h"
#include "platform/Singletons.h"

namespace engine {

struct HttpClient::InFlight {
    RefPtr<HttpRequest> request;
    std::size_t maxBodyBytes = 0;
};

// Lives exactly as long as the client; replies queued for the main thread
// hold it weakly, so a reply that arrives after the client is gone finds
// nothing and does nothing.
struct HttpClient::State {
    HttpClient* client = nullptr;
    std::map<uint64_t, InFlight> inFlight;
};

namespace {
std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> instance;
    return instance;
}
} // namespace

HttpClient::HttpClient() : _state(std::make_shared<State>()) { _state->client = this; }

HttpClient::~HttpClient() {
    // The backend goes first: it joins its thread, and whatever it reports
    // while stopping is posted with a weak handle that is about to expire.
    _backend.reset();
    _state.reset();
}

HttpClient* HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new HttpClient());
        Singletons::add("HttpClient", &HttpClient::destroyInstance);
    }
    return slot.get();
}

void HttpClient::destroyInstance() { instanceSlot().reset(); }

void HttpClient::setBackend(std::unique_ptr<HttpBackend> backend) { _backend = std::move(backend); }

HttpBackend* HttpClient::getBackend() {
    if (!_backend) _backend = std::make_unique<CurlHttpBackend>();
    return _backend.get();
}

void HttpClient::setTimeoutSeconds(int seconds) { _timeoutSeconds = seconds > 0 ? seconds : 10; }

void HttpClient::setMaxBodyBytes(std::size_t bytes) { _maxBodyBytes = bytes; }

std::size_t HttpClient::inFlightCount() const { return _state->inFlight.size(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: send() without a request");
        return;
    }
    const uint64_t id = _nextId++;
    _state->inFlight[id] = InFlight{request, _maxBodyBytes};

    HttpTransfer transfer;
    transfer.requestId = id;
    transfer.url = request->getUrl();
    transfer.tag = request->getTag();
    transfer.headers = request->getHeaders();
    transfer.timeoutSeconds = _timeoutSeconds;
    transfer.maxBodyBytes = _maxBodyBytes;

    std::weak_ptr<State> weak = _state;
    getBackend()->start(std::move(transfer), [weak, id](HttpTransferResult result) {
        MainThreadQueue::instance().post([weak, id, result = std::move(result)]() mutable {
            if (auto state = weak.lock()) state->client->deliverReply(id, std::move(result));
        });
    });
}

std::optional<std::string> HttpClient::inFlightUrl(uint64_t requestId) const {
    auto it = _state->inFlight.find(requestId);
    if (it == _state->inFlight.end()) return std::nullopt;
    return it->second.request->getUrl();
}

bool HttpClient::deliverReply(uint64_t id, HttpTransferResult result) {
    auto it = _state->inFlight.find(id);
    if (it == _state->inFlight.end()) return false;
    InFlight entry = std::move(it->second);
    _state->inFlight.erase(it);

    HttpRequest* request = entry.request.get();
    // Recorded as it enters the game, so a played-back session needs no server.
    if (SessionTap* tap = SessionTap::current())
        tap->httpReply(id, request->getUrl(), MainThreadQueue::instance().drainPosition(), result);
    // Backends enforce the cap while reading; this catches one that did not.
    if (result.completed && result.body.size() > entry.maxBodyBytes) {
        result.completed = false;
        result.error = "reply body larger than " + std::to_string(entry.maxBodyBytes) + " bytes";
    }
    const bool succeed = result.completed && result.status >= 200 && result.status < 300;
    if (!succeed) {
        log("HttpClient: GET %s [%s] failed: status %ld%s%s", request->getUrl().c_str(), request->getTag().c_str(),
            result.status, result.error.empty() ? "" : ", ", result.error.c_str());
    }

    RefPtr<HttpResponse> response = HttpResponse::create(request);
    response->setSucceed(succeed);
    response->setResponseCode(result.status);
    response->setResponseHeader(std::move(result.headers));
    response->setResponseData(std::move(result.body));
    response->setErrorBuffer(std::move(result.error));
    if (const auto& callback = request->getResponseCallback()) callback(this, response.get());
    return true;
}

} // namespace engine

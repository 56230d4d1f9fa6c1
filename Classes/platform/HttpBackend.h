#pragma once
// What actually performs HTTP transfers for the HttpClient. A backend gets
// plain data (no Refs, which are not thread-safe) and reports a plain result;
// the client turns it into an HttpResponse on the main thread.
//
// Contract: `done` is called exactly once per started transfer, from any
// thread, and at the latest while the backend is being destroyed (transfers
// cut short by destruction report a failure).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct HttpTransfer {
    // The client's number for the request, counting from 1 in sending order.
    uint64_t requestId = 0;
    std::string url;
    std::string tag;
    std::vector<std::string> headers;  // "Name: value"
    int timeoutSeconds = 10;
    std::size_t maxBodyBytes = 1024 * 1024;
};

struct HttpTransferResult {
    // The reply was read in full within the limits.
    bool completed = false;
    long status = 0;
    std::vector<char> headers;  // raw bytes of the final reply's head
    std::vector<char> body;
    std::string error;
};

class HttpBackend {
public:
    using Completion = std::function<void(HttpTransferResult)>;

    virtual ~HttpBackend() = default;
    virtual void start(HttpTransfer transfer, Completion done) = 0;
};

} // namespace engine

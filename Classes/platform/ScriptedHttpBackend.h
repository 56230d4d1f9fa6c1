#pragma once
// A backend without a network: every request waits until a test or the
// headless host answers it (or lets it fail). Replies still travel through
// the main-thread queue, exactly as real ones do.
#include "platform/HttpBackend.h"

#include <mutex>
#include <string>
#include <vector>

namespace engine {

class ScriptedHttpBackend : public HttpBackend {
public:
    struct Pending {
        std::string url;
        std::string tag;
        std::vector<std::string> headers;
    };

    ScriptedHttpBackend() = default;
    // Requests still waiting fail with "cancelled".
    ~ScriptedHttpBackend() override;

    void start(HttpTransfer transfer, Completion done) override;

    // Waiting requests, oldest first.
    std::vector<Pending> pending() const;
    std::size_t pendingCount() const;
    // Answers the waiting request at `index` with a completed reply; the
    // header lines are "Name: value". false when there is no such request.
    bool answer(std::size_t index, long status, const std::vector<std::string>& headers, const std::string& body);
    // Lets it fail as a transport error (no reply at all).
    bool fail(std::size_t index, const std::string& error = "connection failed");

private:
    struct Waiting {
        HttpTransfer transfer;
        Completion done;
    };
    bool take(std::size_t index, Waiting& out);

    mutable std::mutex _mutex;
    std::vector<Waiting> _waiting;
};

} // namespace engine

/*
 * Holds started requests in _waiting until answer() or fail() removes one by its index and runs
 * its completion. The mutex guards just the list: completions run after it is released, so one may
 * call start() again without a deadlock. Taking a request moves the later ones down by one index.
 */
#include "platform/ScriptedHttpBackend.h"

namespace engine {

ScriptedHttpBackend::~ScriptedHttpBackend() {
    std::vector<Waiting> left;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        left.swap(_waiting);
    }
    for (auto& w : left) {
        HttpTransferResult result;
        result.error = "cancelled";
        w.done(std::move(result));
    }
}

void ScriptedHttpBackend::start(HttpTransfer transfer, Completion done) {
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting.push_back({std::move(transfer), std::move(done)});
}

std::vector<ScriptedHttpBackend::Pending> ScriptedHttpBackend::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<Pending> list;
    for (const auto& w : _waiting) list.push_back({w.transfer.url, w.transfer.tag, w.transfer.headers});
    return list;
}

std::size_t ScriptedHttpBackend::pendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _waiting.size();
}

// The range check and the removal share one lock, so two callers cannot complete the same request.
bool ScriptedHttpBackend::take(std::size_t index, Waiting& out) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (index >= _waiting.size()) return false;
    out = std::move(_waiting[index]);
    _waiting.erase(_waiting.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool ScriptedHttpBackend::answer(std::size_t index, long status, const std::vector<std::string>& headers,
                                 const std::string& body) {
    Waiting w;
    if (!take(index, w)) return false;
    HttpTransferResult result;
    result.completed = true;
    result.status = status;
    // Builds a raw header block: the status line without a reason phrase, the given lines, then an
    // empty line. Status 200 without headers gives "HTTP/1.1 200" and the empty line.
    std::string head = "HTTP/1.1 " + std::to_string(status) + "\r\n";
    for (const auto& line : headers) head += line + "\r\n";
    head += "\r\n";
    result.headers.assign(head.begin(), head.end());
    result.body.assign(body.begin(), body.end());
    w.done(std::move(result));
    return true;
}

bool ScriptedHttpBackend::fail(std::size_t index, const std::string& error) {
    Waiting w;
    if (!take(index, w)) return false;
    HttpTransferResult result;
    result.error = error;
    w.done(std::move(result));
    return true;
}

} // namespace engine

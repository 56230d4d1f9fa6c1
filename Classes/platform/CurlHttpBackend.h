#pragma once
// The real transport: libcurl on one worker thread. Transfers run side by
// side on a multi handle; certificates and host names are verified, only
// http and https are spoken, and a redirect may not switch scheme.
#include "platform/HttpBackend.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend();
    // Stops the worker at once; unfinished transfers report "cancelled".
    ~CurlHttpBackend() override;

    void start(HttpTransfer transfer, Completion done) override;

private:
    struct Active;
    void run();

    void* _multi = nullptr;  // CURLM*, kept opaque so no header includes curl
    std::mutex _mutex;
    std::deque<std::pair<HttpTransfer, Completion>> _queue;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace engine

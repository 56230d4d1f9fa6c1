/*
 * Runs HTTP transfers on a worker thread, with libcurl's multi interface driving them side by
 * side. start() puts a transfer and its completion in a queue under the mutex and wakes the
 * worker; run() empties the queue, gives each transfer its own easy handle and reports the result
 * when curl says it is done. The queue and the stop flag are the state shared between threads,
 * while the table of active transfers belongs to run() alone. Completions normally run on the
 * worker thread, so they must not assume the caller's.
 */
#include "platform/CurlHttpBackend.h"

#include <curl/curl.h>

#include <cstring>
#include <map>
#include <memory>

namespace engine {

namespace {

// curl_global_init is meant to run once per process, however many backends are created.
std::once_flag g_curlInit;

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// Everything one transfer needs until it ends. curl holds raw pointers to this object and to its
// error buffer, so it lives on the heap and keeps its address while ownership moves into the table
// and out again.
struct CurlHttpBackend::Active {
    HttpTransfer transfer;
    Completion done;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<char> headers;
    std::vector<char> body;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list.
    ~Active() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        const size_t bytes = size * count;
        // The cap itself is allowed: with a cap of 100 and 90 bytes held, a chunk of 10 is kept
        // and one of 11 ends the transfer.
        if (self->body.size() + bytes > self->transfer.maxBodyBytes) {
            // Returning short makes curl abort the transfer: a reply over
            // the cap is never read to its end.
            self->overflow = true;
            return 0;
        }
        self->body.insert(self->body.end(), data, data + bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        const size_t bytes = size * count;
        // Each status line starts a new reply (a redirect, a 100 Continue);
        // the caller wants the head of the final one only.
        if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) self->headers.clear();
        self->headers.insert(self->headers.end(), data, data + bytes);
        return bytes;
    }

    // Moves the headers and body out, so it can be called only once per transfer.
    HttpTransferResult finish(CURLcode code) {
        HttpTransferResult result;
        // Stays 0 when no reply arrived.
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = status;
        result.completed = code == CURLE_OK && !overflow;
        // Checked before the general case because the abort from onBody reaches here as a write
        // error, whose text would hide the real reason. curl's own size check gives the same
        // message.
        if (overflow || code == CURLE_FILESIZE_EXCEEDED) {
            result.completed = false;
            result.error = "reply body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // The buffer starts zeroed, so an empty one means curl wrote no detail and the general
            // text for the code is used.
            result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        }
        result.headers = std::move(headers);
        result.body = std::move(body);
        return result;
    }
};

CurlHttpBackend::CurlHttpBackend() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    // The thread starts last because run() reads _multi at once.
    _worker = std::thread(&CurlHttpBackend::run, this);
}

CurlHttpBackend::~CurlHttpBackend() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    // Without the wake-up the worker could sleep in its poll for up to a second before seeing the
    // flag.
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    // The join must come before the clean-up, since run() uses the multi handle until it returns.
    if (_worker.joinable()) _worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlHttpBackend::start(HttpTransfer transfer, Completion done) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Once stopping has begun nothing will read the queue again, so the transfer is answered
        // here, on the caller's thread.
        if (_stopping) {
            HttpTransferResult result;
            result.error = "cancelled";
            done(std::move(result));
            return;
        }
        _queue.emplace_back(std::move(transfer), std::move(done));
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void CurlHttpBackend::run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::map<CURL*, std::unique_ptr<Active>> active;

    auto cancel = [](Active& a) {
        HttpTransferResult result;
        result.error = "cancelled";
        a.done(std::move(result));
    };

    for (;;) {
        std::deque<std::pair<HttpTransfer, Completion>> incoming;
        {
            // The whole queue is swapped out under the lock, so setting up the handles below does
            // not hold up callers of start().
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) {
                incoming.swap(_queue);
                for (auto& [transfer, done] : incoming) {
                    HttpTransferResult result;
                    result.error = "cancelled";
                    done(std::move(result));
                }
                break;
            }
            incoming.swap(_queue);
        }

        for (auto& [transfer, done] : incoming) {
            auto a = std::make_unique<Active>();
            a->transfer = std::move(transfer);
            a->done = std::move(done);
            a->easy = curl_easy_init();
            CURL* easy = a->easy;
            if (!easy) {
                HttpTransferResult result;
                result.error = "cannot create a transfer";
                a->done(std::move(result));
                continue;
            }
            const std::string& url = a->transfer.url;
            // Zero or a negative timeout becomes 10 seconds. The same limit covers the connection
            // alone and the transfer as a whole.
            const long timeout = a->transfer.timeoutSeconds > 0 ? a->transfer.timeoutSeconds : 10;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            // Keeps curl from using signals for timeouts, which do not suit a process with several
            // threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects stay on the scheme the game asked for: an https
            // request is never quietly downgraded to plain http.
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, startsWith(url, "https:") ? "https" : "http");
            // Lets curl refuse a reply whose announced length is over the cap; onBody catches
            // those that announce none.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(a->transfer.maxBodyBytes));
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "bakery-match3");
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errorBuffer);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::onBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::onHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, a.get());
            for (const auto& line : a->transfer.headers) a->headerList = curl_slist_append(a->headerList, line.c_str());
            if (a->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headerList);
            curl_multi_add_handle(multi, easy);
            // The handle is the key by which a finished message finds its transfer again.
            active.emplace(easy, std::move(a));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied first because the message is no longer valid once its handle
            // is removed from the multi handle.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = active.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (it == active.end()) continue;
            // Taken out of the table before the completion runs; the transfer's memory and easy
            // handle are freed at the end of this pass.
            std::unique_ptr<Active> done = std::move(it->second);
            active.erase(it);
            done->done(done->finish(code));
        }
        // Sleeps until a socket is ready, a timer of curl's is due, or
        // start()/the destructor wakes us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Handles leave the multi handle here, before the table is destroyed on return and cleans each
    // of them up.
    for (auto& [easy, a] : active) {
        curl_multi_remove_handle(multi, easy);
        cancel(*a);
    }
}

} // namespace engine

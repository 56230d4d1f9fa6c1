#pragma once
// A small real HTTP/1.1 server on 127.0.0.1 for tests: an ephemeral port,
// an accept loop on its own thread and one thread per connection, so a
// delayed or stalled reply never holds up the others. Every reply closes its
// connection.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    // How connections are treated: answered normally, accepted and never
    // answered (until stop()), or closed at once without a word.
    enum class Mode { Answer, Stall, CloseImmediately };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Binds and starts listening; false (with a log line) when it cannot.
    bool start();
    // Closes the listening socket and every open connection, joins the
    // threads. Afterwards connections to port() are refused.
    void stop();
    bool isRunning() const { return _running.load(); }
    uint16_t port() const { return _port; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;

    // Answers GET `path` (the query string is ignored when matching) with
    // `status`, the extra header lines ("Name: value") and `body`, after
    // `delayMs`. Connection: close is always sent, and Content-Length too
    // unless the extra headers frame the body themselves (Content-Length or
    // Transfer-Encoding given, body sent as it is).
    void setRoute(const std::string& path, int status, const std::vector<std::string>& extraHeaders,
                  const std::string& body, int delayMs = 0);
    void setMode(Mode mode) { _mode.store(mode); }

    // Requests received for `path` (answered or not).
    int requestCount(const std::string& path) const;
    // Header lines ("Name: value") of the last request for `path`.
    std::vector<std::string> lastRequestHeaders(const std::string& path) const;
    // Request target of the last request for `path`, query included.
    std::string lastRequestTarget(const std::string& path) const;

private:
    struct Route {
        int status = 200;
        std::vector<std::string> headers;
        std::string body;
        int delayMs = 0;
    };
    struct Seen {
        int count = 0;
        std::vector<std::string> headers;
        std::string target;
    };

    void acceptLoop();
    void serve(int fd);
    // Waits up to `ms` (negative: for ever) unless stop() is called; true
    // when stopping.
    bool waitForStop(int ms) const;
    void sendAll(int fd, const std::string& data) const;

    int _listenFd = -1;
    int _wakePipe[2] = {-1, -1};
    uint16_t _port = 0;
    std::atomic<bool> _running{false};
    std::atomic<Mode> _mode{Mode::Answer};
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::map<std::string, Seen> _seen;
    std::vector<std::thread> _connections;
};

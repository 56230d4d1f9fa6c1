/*
 * Serves canned HTTP replies over loopback sockets. The accept loop hands each connection to a
 * thread of its own, which reads one request head, records it, picks a reply and closes the
 * socket. Routes, recorded requests and the list of connection threads share one mutex, while the
 * running flag and the mode are atomics. A pipe that nobody writes to carries the stop signal: the
 * blocking polls for connections, request bytes and delays also watch its read end. stop()
 * therefore has to join the threads before it closes that end.
 */
#include "support/LocalHttpServer.h"

#include "platform/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Checked before each read, so a head may overshoot by less than one 4096-byte buffer. A head that
// reaches the limit without its blank line is answered with 400.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// The phrase is only for human readers; clients act on the number, so a status not listed here
// still makes a valid status line.
const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Routes and request records are keyed by the bare path: "/a?b=1" becomes "/a".
std::string stripQuery(const std::string& target) {
    auto q = target.find('?');
    return q == std::string::npos ? target : target.substr(0, q);
}

} // namespace

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() { stop(); }

bool LocalHttpServer::start() {
    // Starting a running server changes nothing and keeps its port.
    if (_running.load()) return true;
    if (::pipe2(_wakePipe, O_CLOEXEC) != 0) {
        engine::log("LocalHttpServer: pipe failed: %s", std::strerror(errno));
        return false;
    }
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() below writes the chosen one back
    // into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenFd, 64) != 0 ||
        ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Logged before the close() calls, which could overwrite errno.
        engine::log("LocalHttpServer: cannot listen on 127.0.0.1: %s", std::strerror(errno));
        if (_listenFd >= 0) ::close(_listenFd);
        ::close(_wakePipe[0]);
        ::close(_wakePipe[1]);
        // Back to the unopened state, so start() can be tried again.
        _listenFd = _wakePipe[0] = _wakePipe[1] = -1;
        return false;
    }
    _port = ntohs(address.sin_port);
    // Must be set before the thread starts, because acceptLoop() leaves at once when it finds the
    // flag false.
    _running.store(true);
    _acceptThread = std::thread(&LocalHttpServer::acceptLoop, this);
    return true;
}

void LocalHttpServer::stop() {
    // The exchange lets only one caller do the shutdown. A second stop(), or the destructor after
    // an explicit stop(), returns here.
    if (!_running.exchange(false)) return;
    // Closing the write end wakes every poll() on the read end at once.
    ::close(_wakePipe[1]);
    _wakePipe[1] = -1;
    // Joined before the connection list is taken: once the accept loop has ended, no new thread
    // can be added behind the swap.
    if (_acceptThread.joinable()) _acceptThread.join();
    ::close(_listenFd);
    _listenFd = -1;

    // The threads are moved out and joined without the lock, since serve() needs the same mutex to
    // record its request and would otherwise deadlock with the join.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        connections.swap(_connections);
    }
    for (auto& thread : connections) thread.join();
    ::close(_wakePipe[0]);
    _wakePipe[0] = -1;
}

std::string LocalHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

void LocalHttpServer::setRoute(const std::string& path, int status, const std::vector<std::string>& extraHeaders,
                               const std::string& body, int delayMs) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Replaces an earlier route for the path. A request already being answered keeps the copy it
    // took.
    _routes[path] = Route{status, extraHeaders, body, delayMs};
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _seen.find(path);
    return it == _seen.end() ? 0 : it->second.count;
}

std::vector<std::string> LocalHttpServer::lastRequestHeaders(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _seen.find(path);
    return it == _seen.end() ? std::vector<std::string>{} : it->second.headers;
}

std::string LocalHttpServer::lastRequestTarget(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _seen.find(path);
    return it == _seen.end() ? std::string() : it->second.target;
}

bool LocalHttpServer::waitForStop(int ms) const {
    // No byte is ever written to the pipe; poll() reports the closed write end as a hang-up
    // whether or not it was asked for.
    pollfd wake {_wakePipe[0], POLLIN, 0};
    int ready;
    do {
        // A signal restarts the wait with the full time, not with what was left of it.
        ready = ::poll(&wake, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 || !_running.load();
}

void LocalHttpServer::acceptLoop() {
    while (_running.load()) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the listening socket, so stopping wins over a connection that is still
        // waiting.
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Closed before anything is read, so such connections never show up in requestCount().
        if (_mode.load() == Mode::CloseImmediately) {
            ::close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        // Finished threads stay in the list until stop() joins them.
        _connections.emplace_back(&LocalHttpServer::serve, this, fd);
    }
}

void LocalHttpServer::sendAll(int fd, const std::string& data) const {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // The client may give up half-way (a body cap, a timeout); that is
        // its right, so a broken pipe simply ends the reply.
        ssize_t sent = ::send(fd, p, left, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += sent;
        left -= static_cast<std::size_t>(sent);
    }
}

void LocalHttpServer::serve(int fd) {
    std::string head;
    char buffer[4096];
    // One recv() may bring only part of the head, so reading goes on until the blank line arrives.
    // The request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        // Five seconds without a new byte, or a stop, drops the connection without a reply. The
        // time starts afresh with each read.
        if (::poll(fds, 2, 5000) <= 0 || fds[1].revents) {
            ::close(fd);
            return;
        }
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ::close(fd);
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }

    auto headEnd = head.find("\r\n\r\n");
    std::vector<std::string> lines;
    if (headEnd != std::string::npos) {
        std::size_t pos = 0;
        // The last header line ends where the blank line begins, at headEnd, so the search for its
        // end always succeeds and the loop then stops.
        while (pos < headEnd) {
            auto eol = head.find("\r\n", pos);
            lines.push_back(head.substr(pos, eol - pos));
            pos = eol + 2;
        }
    }

    std::string method, target, version;
    if (!lines.empty()) {
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the target "/a?b=1".
        // With fewer than two spaces all three parts stay empty and the request gets a 400.
        auto firstSpace = lines[0].find(' ');
        auto secondSpace = lines[0].find(' ', firstSpace == std::string::npos ? 0 : firstSpace + 1);
        if (firstSpace != std::string::npos && secondSpace != std::string::npos) {
            method = lines[0].substr(0, firstSpace);
            target = lines[0].substr(firstSpace + 1, secondSpace - firstSpace - 1);
            version = lines[0].substr(secondSpace + 1);
        }
    }

    Route reply;
    if (target.empty() || version.rfind("HTTP/1.", 0) != 0) {
        reply = Route{400, {}, "bad request", 0};
    } else {
        const std::string path = stripQuery(target);
        std::lock_guard<std::mutex> lock(_mutex);
        // Recorded before the method, route and mode are looked at, so refused, unknown and
        // stalled requests count too; malformed ones do not.
        Seen& seen = _seen[path];
        ++seen.count;
        seen.headers.assign(lines.begin() + 1, lines.end());
        seen.target = target;
        if (method != "GET") {
            reply = Route{405, {"Allow: GET"}, "only GET", 0};
        } else if (auto it = _routes.find(path); it != _routes.end()) {
            // Copied, so the lock is not held while the reply is delayed or sent.
            reply = it->second;
        } else {
            reply = Route{404, {}, "not found", 0};
        }
    }

    if (_mode.load() == Mode::Stall) {
        waitForStop(-1);
        ::close(fd);
        return;
    }
    // A stop during the delay closes the connection without an answer.
    if (reply.delayMs > 0 && waitForStop(reply.delayMs)) {
        ::close(fd);
        return;
    }

    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    // A route that frames its own body (chunked, or a deliberately wrong
    // length) says so in its headers; otherwise the length is the body's.
    bool framed = false;
    for (const auto& header : reply.headers) {
        // Header names are case-insensitive; 15 and 18 are the lengths of the two prefixes, colon
        // included.
        framed = framed || strncasecmp(header.c_str(), "Content-Length:", 15) == 0 ||
                 strncasecmp(header.c_str(), "Transfer-Encoding:", 18) == 0;
    }
    if (!framed) response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    response += "Connection: close\r\n";
    for (const auto& header : reply.headers) response += header + "\r\n";
    response += "\r\n";
    response += reply.body;
    sendAll(fd, response);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

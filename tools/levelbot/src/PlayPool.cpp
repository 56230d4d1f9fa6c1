/*
 * Spreads numbered tasks over forked worker processes and gathers their results through one pipe
 * per worker. A worker computes its own stride of tasks and writes each result as a
 * length-prefixed binary record. The parent polls the pipes, appends what arrives to that worker's
 * buffer, cuts whole records off the front and hands them to the callback. When a pipe ends, the
 * child is reaped and the number of records it delivered is held against the number expected. With
 * a single job nothing is forked and the tasks run in order in the caller.
 */
#include "PlayPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

namespace {

// Fixed part of a record: length, task, outcome, fail type, moves made,
// moves left, cascades, score, refused swaps (32 bits each), game seconds.
constexpr size_t kFixedSize = 9 * sizeof(uint32_t) + sizeof(double);

// Values travel in the machine's own byte order; both ends are the same program, so get32 needs no
// conversion.
void put32(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// Checks no bounds itself: decode makes sure the bytes are there before it calls. The copy by
// memcpy also works at unaligned offsets.
uint32_t get32(const std::string& in, size_t& at) {
    uint32_t value = 0;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

// A pipe may take only part of the bytes in one write, so the loop goes on from where the last one
// stopped.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A pid or fd of -1 means not started, or already reaped or closed; the cleanup in run relies on
// it. `pending` holds the bytes of a record that has not arrived whole.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    size_t expected = 0;
    size_t delivered = 0;
    std::string pending;
};

// What `waitpid` says about a worker that ended, for the error message.
std::string endOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return "";
    if (WIFSIGNALED(status))
        return " (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return " (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    return "";
}

} // namespace

// hardware_concurrency may return 0 when the count is unknown.
int PlayPool::defaultJobs() { return std::max(1, int(std::thread::hardware_concurrency())); }

// The field order must match decode. The length counts itself and the note: with a fixed part of
// 44 bytes, a note of 5 characters gives 49.
std::string PlayPool::encode(size_t task, const PlayResult& result) {
    std::string out;
    out.reserve(kFixedSize + result.note.size());
    put32(out, uint32_t(kFixedSize + result.note.size()));
    put32(out, uint32_t(task));
    put32(out, uint32_t(result.outcome));
    put32(out, uint32_t(result.failType));
    put32(out, uint32_t(result.movesMade));
    put32(out, uint32_t(result.movesLeft));
    put32(out, uint32_t(result.cascades));
    put32(out, uint32_t(result.score));
    put32(out, uint32_t(result.refusedSwaps));
    out.append(reinterpret_cast<const char*>(&result.gameSeconds), sizeof result.gameSeconds);
    out += result.note;
    return out;
}

bool PlayPool::decode(std::string& bytes, size_t& task, PlayResult& result) {
    if (bytes.size() < sizeof(uint32_t))
        return false;
    size_t at = 0;
    const uint32_t length = get32(bytes, at);
    // Nothing has been taken from `bytes` yet, so a partial record stays whole for the next call,
    // after more has arrived.
    if (length < kFixedSize || bytes.size() < length)
        return false;
    task = get32(bytes, at);
    result.outcome = PlayOutcome(get32(bytes, at));
    result.failType = FailType(get32(bytes, at));
    result.movesMade = int(get32(bytes, at));
    result.movesLeft = int(get32(bytes, at));
    result.cascades = int(get32(bytes, at));
    result.score = int(get32(bytes, at));
    result.refusedSwaps = int(get32(bytes, at));
    std::memcpy(&result.gameSeconds, bytes.data() + at, sizeof result.gameSeconds);
    at += sizeof result.gameSeconds;
    // The note carries no length of its own; it is whatever the record holds after the fixed part.
    result.note = bytes.substr(at, length - at);
    bytes.erase(0, length);
    return true;
}

bool PlayPool::run(size_t count, int jobs, const Play& play, const Done& done, std::string& error) {
    // No more workers than tasks: 8 jobs for 3 tasks become 3. A count of 0 gives one job, whose
    // loop runs nothing.
    jobs = int(std::min<size_t>(size_t(std::max(1, jobs)), std::max<size_t>(1, count)));
    if (jobs == 1) {
        for (size_t task = 0; task < count; ++task)
            done(task, play(task));
        return true;
    }

    // Anything buffered now would otherwise be written once more by every worker.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = std::string("cannot make a pipe for a worker: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The fork also copied the read ends of the earlier workers' pipes. Left open here,
            // they would keep such a pipe alive after the parent closed it, and its writer could
            // block on a full pipe instead of failing.
            for (const Worker& other : workers)
                if (other.fd >= 0)
                    ::close(other.fd);
            bool ok = true;
            for (size_t task = size_t(w); task < count && ok; task += size_t(jobs))
                ok = writeAll(fds[1], encode(task, play(task)));
            ::close(fds[1]);
            ::_exit(ok ? 0 : 1);
        }
        ::close(fds[1]);
        // The parent has just closed its copy of the write end; while it stayed open, read would
        // never report the end of this pipe.
        Worker& worker = workers[size_t(w)];
        worker.pid = pid;
        worker.fd = fds[0];
        // Rounds (count - w) / jobs up: 10 tasks on 4 workers give 3, 3, 2 and 2.
        worker.expected = (count - size_t(w) + size_t(jobs) - 1) / size_t(jobs);
    }
    if (!error.empty()) {
        // Without all its workers the run cannot be complete: stop the ones started.
        for (Worker& worker : workers)
            if (worker.pid > 0) {
                ::kill(worker.pid, SIGTERM);
                ::close(worker.fd);
                ::waitpid(worker.pid, nullptr, 0);
            }
        return false;
    }

    std::vector<pollfd> polls;
    size_t open = workers.size();
    char buffer[1 << 16];
    while (open > 0) {
        polls.clear();
        for (const Worker& worker : workers)
            if (worker.fd >= 0)
                polls.push_back({worker.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            error = std::string("waiting for the workers failed: ") + std::strerror(errno);
            break;
        }
        for (const pollfd& ready : polls) {
            // A worker that has ended may show up as POLLHUP alone; the read below then returns 0
            // and closes it.
            if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Worker* worker = nullptr;
            for (Worker& candidate : workers)
                if (candidate.fd == ready.fd)
                    worker = &candidate;
            const ssize_t n = ::read(worker->fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                worker->pending.append(buffer, size_t(n));
                size_t task = 0;
                PlayResult result;
                // One read can bring several records, or only the rest of one.
                while (decode(worker->pending, task, result)) {
                    ++worker->delivered;
                    done(task, result);
                }
                continue;
            }
            ::close(worker->fd);
            worker->fd = -1;
            --open;
            const std::string end = endOf(worker->pid);
            worker->pid = -1;
            if (worker->delivered != worker->expected && error.empty())
                error = "a worker process ended after " + std::to_string(worker->delivered) + " of its " +
                        std::to_string(worker->expected) + " plays" + end;
        }
    }
    // Finds work only after a failed poll. Closing comes before waiting, so that a worker stuck on
    // a full pipe fails its write and ends.
    for (Worker& worker : workers) {
        if (worker.fd >= 0)
            ::close(worker.fd);
        if (worker.pid > 0)
            ::waitpid(worker.pid, nullptr, 0);
    }
    return error.empty();
}

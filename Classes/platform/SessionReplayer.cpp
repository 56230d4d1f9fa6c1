/*
 * Replays a recording in a fixed order: open() reads the header line, begin() puts the game into
 * the recorded starting state, and each step() consumes one further line. For a frame line, step()
 * hands the recorded host answers to the bridge, applies the input, moves the clock, queues the
 * host's work and runs the frame, then compares what the game did with the recording. A mismatch
 * goes through divergence() and fail(), which end the replay for good. The counters _line and
 * _played give the messages their position.
 */
#include "platform/SessionReplayer.h"

#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Random.h"
#include "platform/ScriptedHttpBackend.h"
#include "platform/StateDigest.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

bool SessionReplayer::open(const std::string& path, std::string& error) {
    _path = path;
    _in.open(path);
    if (!_in) {
        error = "cannot read the recording " + path;
        return false;
    }
    std::string line;
    if (!std::getline(_in, line)) {
        error = path + " is empty";
        return false;
    }
    std::string problem;
    if (!SessionFile::parseHeader(line, _header, problem)) {
        error = path + " line 1: " + problem;
        return false;
    }
    // Builds differ in code, not in format: a replay across them is worth
    // trying, and the checksums tell whether it still plays the same.
    if (_header.build != SessionFile::currentBuild())
        log("SessionReplayer: %s was recorded by build %s; this is build %s", path.c_str(), _header.build.c_str(),
            SessionFile::currentBuild().c_str());
    return true;
}

bool SessionReplayer::begin(ReplayHost& host, std::function<uint64_t()> checksum, std::string& error) {
    _host = &host;
    _checksum = std::move(checksum);
    for (const auto& [name, value] : _header.environment) setenv(name.c_str(), value.c_str(), 1);
    std::string problem;
    if (!_header.saved.restore(problem)) {
        error = _path + ": the saved progress at the start cannot be restored: " + problem;
        return false;
    }
    // Seeding comes after the restore, so numbers drawn before this point cannot shift the
    // recorded sequence.
    Random::seed(_header.seed);
    _clockMs = _header.wallClockMs;
    WallClock::setMs(_clockMs);
    WallClock::setUtcOffset(_header.utcOffsetSeconds);
    host.replayWindowSize(_header.windowWidth, _header.windowHeight);
    // The replayer keeps its own share of the bridge: step() loads it with a frame's answers and
    // asks it afterwards what was left over or did not match.
    _bridge = std::make_shared<ReplayBridge>();
    NativeBridge::install(_bridge);
    HttpClient::getInstance()->setBackend(std::make_unique<ScriptedHttpBackend>());
    return true;
}

// Setting _done makes the failure final: later step() calls see the non-empty _error and return
// Failed without reading on.
SessionReplayer::Step SessionReplayer::fail(const std::string& message) {
    _done = true;
    _error = _path + " line " + std::to_string(_line) + ": " + message;
    return Step::Failed;
}

// _played counts completed frames, so it is also the zero-based index of the frame being played.
SessionReplayer::Step SessionReplayer::divergence(const std::string& message) {
    return fail("the replay diverges at frame " + std::to_string(_played) + ": " + message);
}

// Runs one recorded input, either directly from step() or later from the main thread queue.
// Returns false with `problem` filled only for a report whose files cannot be written or whose
// name the host does not know.
bool SessionReplayer::apply(const SessionInput& input, std::string& problem) {
    Director* director = Director::getInstance();
    switch (input.kind) {
    case SessionInput::Kind::Touch: director->getTouchDispatcher()->handleDesignTouches(input.phase, input.points); break;
    case SessionInput::Kind::BackKey: director->getKeypadDispatcher()->dispatchBackClicked(); break;
    case SessionInput::Kind::Window: _host->replayWindowSize(input.width, input.height); break;
    case SessionInput::Kind::Lifecycle:
        if (input.event == LifecycleEvent::Launch) _host->replayLaunch();
        else if (input.event == LifecycleEvent::Background) _host->replayBackground();
        else _host->replayForeground();
        break;
    case SessionInput::Kind::Report:
        // The files go to disk before the host is told, because the entry point may make the game
        // read them at once.
        if (!SavedStateSnapshot::writeFiles(input.files, problem)) return false;
        if (!_host->replayHostReport(input.report, input.value)) {
            problem = "this host has no entry point \"" + input.report + "\"";
            return false;
        }
        break;
    case SessionInput::Kind::Clock:
        // The sum is unsigned, so a negative step still moves the clock back through wraparound:
        // 1000 plus a step of -5 gives 995.
        _clockMs += static_cast<uint64_t>(input.clockStepMs);
        WallClock::setMs(_clockMs);
        break;
    }
    return true;
}

bool SessionReplayer::queueReplies(const SessionFrame& frame, std::string& problem) {
    // Work the host queued (HTTP deliveries, pictures handed over) goes back
    // where it ran among the game's own queued work, which the replay has
    // queued again by itself.
    struct Queued {
        std::size_t position;
        std::function<void()> work;
    };
    std::vector<Queued> all;
    HttpClient* client = HttpClient::getInstance();
    // Every reply is matched by request id and URL before anything is inserted, so a mismatch
    // returns with the main thread queue untouched.
    for (const SessionHttpReply& reply : frame.http) {
        std::optional<std::string> url = client->inFlightUrl(reply.requestId);
        if (!url || *url != reply.url) {
            problem = "the recording answers HTTP request " + std::to_string(reply.requestId) + " (" + reply.url +
                      "), but " + (url ? "that request is for " + *url : std::string("the game has no such request"));
            return false;
        }
        uint64_t id = reply.requestId;
        // The closure owns a copy of the result because `frame` is local to step(); `mutable`
        // allows that copy to be moved out on delivery.
        all.push_back({reply.position, [id, result = reply.result]() mutable {
                           HttpClient::getInstance()->deliverReply(id, std::move(result));
                       }});
    }
    for (const SessionInput& report : frame.queued) {
        // This runs inside replayFrame(), where no result can be returned, so the first failure is
        // parked in _queuedProblem for step() to pick up. The replayer must still exist when the
        // queue runs it.
        all.push_back({report.position, [this, report] {
                           std::string failure;
                           if (!apply(report, failure) && _queuedProblem.empty()) _queuedProblem = failure;
                       }});
    }
    // The sort must be stable: items sharing a position keep the order they were added in, replies
    // before reports.
    std::stable_sort(all.begin(), all.end(), [](const Queued& a, const Queued& b) { return a.position < b.position; });
    // Several items from one piece of host work share its place; each later
    // place was counted with that work as one item.
    std::size_t inserted = 0, places = 0;
    // With positions 2, 2 and 5 the items are inserted at 2, 3 and 6: the first two were one place
    // when recorded but take two entries now, so the third moves up by one.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && all[i].position != all[i - 1].position) ++places;
        MainThreadQueue::instance().insert(all[i].position + inserted - places, std::move(all[i].work));
        ++inserted;
    }
    return true;
}

SessionReplayer::Step SessionReplayer::step() {
    // Calling again after the end repeats the same verdict.
    if (_done) return _error.empty() ? Step::Finished : Step::Failed;
    if (!_host) return fail("begin() was not called");
    std::string line;
    if (!std::getline(_in, line)) {
        _done = true;
        _endedEarly = true;
        log("SessionReplayer: %s ends after frame %llu without its end line; the last state is not checked",
            _path.c_str(), static_cast<unsigned long long>(_played));
        return Step::Finished;
    }
    ++_line;
    SessionFrame frame;
    SessionEnd end;
    std::string problem;
    switch (SessionFile::parseLine(line, frame, end, problem)) {
    case SessionFile::LineKind::Invalid:
        return fail("damaged (frame " + std::to_string(_played) + "): " + problem);
    case SessionFile::LineKind::End: {
        _done = true;
        // A differing count means that frame lines were lost or added, so the checksum is not
        // compared.
        if (end.frames != _played)
            return fail("the end line counts " + std::to_string(end.frames) + " frames, the file has " +
                        std::to_string(_played));
        // Without a checksum function the end state goes unchecked and the replay finishes
        // normally.
        uint64_t now = _checksum ? _checksum() : 0;
        if (_checksum && now != end.checksum)
            return fail("the replay diverges at the end (after frame " + std::to_string(_played) +
                        "): state checksum " + StateDigest::hex(now) + ", recorded " + StateDigest::hex(end.checksum));
        return Step::Finished;
    }
    case SessionFile::LineKind::Frame: break;
    }
    // Indexes must run 0, 1, 2 and so on without a gap; this is checked before the frame touches
    // the game.
    if (frame.index != _played)
        return fail("damaged: frame " + std::to_string(frame.index) + " where frame " + std::to_string(_played) +
                    " comes next");

    const std::string root = FileUtils::getInstance()->getWritablePath();
    // Paths in the writable directory are recorded relative to it and get this run's root back.
    // With the root "/data/app/", the rest "a.png" becomes "/data/app/a.png", and an empty rest
    // becomes "/data/app" without the closing slash.
    for (SessionAnswer& answer : frame.answers) {
        if (!answer.inWritableDir || root.empty()) continue;
        const std::string& rest = std::get<std::string>(*answer.answer);
        answer.answer = NativeValue(rest.empty() ? root.substr(0, root.size() - 1) : root + rest);
    }
    // The answers must be in place before the input is applied, since input handlers may already
    // call the host.
    _bridge->expect(frame.answers);
    for (const SessionInput& input : frame.input) {
        if (!apply(input, problem)) return divergence(problem);
    }
    // The clock moves after the input, so handlers see the time of the previous frame plus any
    // recorded clock inputs.
    _clockMs += static_cast<uint64_t>(frame.clockStepMs);
    WallClock::setMs(_clockMs);
    if (!queueReplies(frame, problem)) return divergence(problem);
    _host->replayFrame(frame.dt);
    // A failed queued report is named first, because it may be what caused the differences checked
    // below.
    if (!_queuedProblem.empty()) return divergence(_queuedProblem);

    if (!_bridge->divergence().empty()) return divergence(_bridge->divergence());
    // Answers still waiting mean that the game made fewer host calls than in the recording.
    if (_bridge->waiting() > 0)
        return divergence("the game did not call the host's " + _bridge->nextExpected() + " as it did then");
    if (frame.checksum && _checksum) {
        uint64_t now = _checksum();
        if (now != *frame.checksum)
            return divergence("state checksum " + StateDigest::hex(now) + ", recorded " +
                              StateDigest::hex(*frame.checksum));
    }
    ++_played;
    return Step::Frame;
}

// The loop body is empty because step() does all the work. A recording without its end line also
// gives true; endedEarly() tells the two apart.
bool SessionReplayer::run() {
    Step result = Step::Frame;
    while ((result = step()) == Step::Frame) {
    }
    return result == Step::Finished;
}

} // namespace engine

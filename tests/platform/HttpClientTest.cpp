/*
 * Drives HttpClient first through real transfers to a local server and then through a scripted
 * backend whose replies the test supplies. A request enters through send, its finished reply waits
 * in MainThreadQueue, and the callback runs when the test drains that queue, which is why tests
 * pump the queue instead of merely sleeping. Callbacks copy what they need out of the response, so
 * results can be checked after it has been released. The client and the queue are shared by the
 * whole process, so both fixtures reset them before and after each test.
 */
#include "platform/AutoreleasePool.h"
#include "platform/CurlHttpBackend.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/MainThreadQueue.h"
#include "platform/ScriptedHttpBackend.h"
#include "platform/Singletons.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A copy of one response, filled by the callback and read by the test afterwards. It must outlive
// the request's callback, which writes to it by reference.
struct Reply {
    bool called = false;
    bool succeed = false;
    // Starts at -1 because 0 is a real outcome, reported when no HTTP status arrived.
    long code = -1;
    std::string header;
    std::string body;
    std::string error;
    std::string tag;
    bool onTestThread = false;
    // Kept for comparing identity; this bare pointer does not keep the request alive.
    HttpRequest* request = nullptr;
};

// Builds a request whose callback fills `reply`. The request is returned
// retained by the caller's RefPtr so tests can watch its count.
RefPtr<HttpRequest> makeRequest(const std::string& url, Reply& reply, const std::string& tag = "UPDATE CONFIG") {
    RefPtr<HttpRequest> request = HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    // Taken on the calling thread, so the callback can tell whether it runs on that same thread or
    // on a worker.
    const auto testThread = std::this_thread::get_id();
    request->setResponseCallback([&reply, testThread](HttpClient*, HttpResponse* response) {
        reply.called = true;
        reply.succeed = response->isSucceed();
        reply.code = response->getResponseCode();
        reply.header.assign(response->getResponseHeader().begin(), response->getResponseHeader().end());
        reply.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        reply.error = response->getErrorBuffer();
        reply.request = response->getHttpRequest();
        reply.tag = reply.request ? reply.request->getTag() : "";
        reply.onTestThread = std::this_thread::get_id() == testThread;
    });
    // End of the frame: from here on only the RefPtr (and the client) own it.
    AutoreleasePool::getInstance()->clear();
    return request;
}

// Plays the part of Director::tick: drains the main-thread queue until the
// condition holds or the deadline passes.
template <class Condition>
bool pumpUntil(Condition condition, std::chrono::milliseconds limit = 20s) {
    // Draining comes before the check, so a callback run in this pass counts at once. The steady
    // clock keeps the deadline independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::instance().drain();
        if (condition()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// Waits without draining, for conditions that delivery would destroy. Waiting for pending() > 0
// with pumpUntil could empty the queue before the condition is ever looked at.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old client goes before the queue is emptied, so anything it queues on its way out is
        // discarded as well.
        HttpClient::destroyInstance();
        MainThreadQueue::instance().discardAll();
        client = HttpClient::getInstance();
        // A fatal failure in SetUp keeps the test body from running without a server.
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        // The client is destroyed while the server is still up, and the queue is emptied last so
        // no reply is carried into the next test.
        HttpClient::destroyInstance();
        server.stop();
        MainThreadQueue::instance().discardAll();
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    LocalHttpServer server;
    HttpClient* client = nullptr;
};

TEST_F(HttpClientTest, DeliversStatusHeadersAndBodyOnTheMainThread) {
    server.setRoute("/match3bak/vk1.7.json", 200, {"QVX: 250", "X-Other: a:b"}, "{\"coins\": 5}");
    Reply reply;
    auto request = makeRequest(url("/match3bak/vk1.7.json?v=1"), reply);
    request->setHeaders({"X-Client: bakery", "Accept: application/json"});
    client->send(request);
    // The client keeps the request alive until its callback has run.
    EXPECT_EQ(request->getReferenceCount(), 2u);

    ASSERT_TRUE(pumpUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.body, "{\"coins\": 5}");
    EXPECT_NE(reply.header.find("HTTP/1.1 200"), std::string::npos) << reply.header;
    EXPECT_NE(reply.header.find("QVX: 250\r\n"), std::string::npos) << reply.header;
    // The value itself contains a colon, so it must come through whole and not be cut at the
    // second one.
    EXPECT_NE(reply.header.find("X-Other: a:b\r\n"), std::string::npos);
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.tag, "UPDATE CONFIG");
    EXPECT_EQ(reply.request, request.get());
    EXPECT_TRUE(reply.onTestThread);
    AutoreleasePool::getInstance()->clear();  // the response, and its hold on the request
    // The count falls from 2 to 1 once the client and the response have let go, which leaves the
    // test's own RefPtr.
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(client->inFlightCount(), 0u);

    const auto seen = server.lastRequestHeaders("/match3bak/vk1.7.json");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "X-Client: bakery"), seen.end());
    // Routes are found by path alone, while the recorded target keeps the query, so this shows
    // that ?v=1 was really sent.
    EXPECT_EQ(server.lastRequestTarget("/match3bak/vk1.7.json"), "/match3bak/vk1.7.json?v=1");
    EXPECT_EQ(server.requestCount("/match3bak/vk1.7.json"), 1);
}

TEST_F(HttpClientTest, OnlyTwoHundredsSucceed) {
    server.setRoute("/ok-empty", 204, {}, "");
    server.setRoute("/broken", 500, {"Retry-After: 5"}, "oops");
    server.setRoute("/gone", 410, {}, "gone");
    server.setRoute("/moved", 302, {"Location: /target"}, "");
    server.setRoute("/target", 200, {"Final: yes"}, "here");
    struct Case {
        const char* path;
        bool succeed;
        long code;
        const char* body;
    };
    // "/unknown" has no route, so its 404 and its body come from the server's own fallback. For
    // "/moved" the status of the last hop decides, so the 302 is never reported.
    const Case cases[] = {
        {"/ok-empty", true, 204, ""},
        {"/unknown", false, 404, "not found"},
        {"/broken", false, 500, "oops"},
        {"/gone", false, 410, "gone"},
        {"/moved", true, 200, "here"},  // same-scheme redirects are followed
    };
    for (const auto& c : cases) {
        Reply reply;
        client->send(makeRequest(url(c.path), reply));
        ASSERT_TRUE(pumpUntil([&] { return reply.called; })) << c.path;
        EXPECT_EQ(reply.succeed, c.succeed) << c.path;
        EXPECT_EQ(reply.code, c.code) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
    }
}

// Each hop of a redirect brings its own header block. The block of the 301 must be dropped when
// the next one starts, or a caller searching the headers could pick up a value from the wrong
// response.
TEST_F(HttpClientTest, RedirectKeepsOnlyTheFinalHeaders) {
    server.setRoute("/moved", 301, {"Location: /target", "Stale: 1"}, "");
    server.setRoute("/target", 200, {"QVX: 7"}, "x");
    Reply reply;
    client->send(makeRequest(url("/moved"), reply));
    ASSERT_TRUE(pumpUntil([&] { return reply.called; }));
    EXPECT_EQ(reply.header.find("Stale"), std::string::npos) << reply.header;
    EXPECT_EQ(reply.header.find("301"), std::string::npos) << reply.header;
    EXPECT_NE(reply.header.find("QVX: 7"), std::string::npos);
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    // The redirect changes from http to ftp; following it would take the client outside the
    // protocol it was asked to use.
    server.setRoute("/elsewhere", 302, {"Location: ftp://127.0.0.1/file"}, "");
    Reply reply;
    client->send(makeRequest(url("/elsewhere"), reply));
    ASSERT_TRUE(pumpUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.succeed);
}

// The cases share one server and client and run in order, and what one arranges stays in force for
// the next. The timeout set by the second case still applies later, and once the server has been
// stopped the remaining cases cannot rely on it.
TEST_F(HttpClientTest, TransportFailuresAreFailedReplies) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::string path = "/match3bak/vk1.7.json";
    server.setRoute(path, 200, {}, "never seen");
    // Not const, because the last two cases replace it through their lambdas. The request is built
    // after arrange has run and so picks up the new value.
    std::string target = url(path);
    const Case cases[] = {
        {"connection closed without a reply", [&] { server.setMode(LocalHttpServer::Mode::CloseImmediately); }},
        {"server stalls past the timeout",
         [&] {
             server.setMode(LocalHttpServer::Mode::Stall);
             // Shortens the default of 10 seconds so that the stalled transfer ends well inside
             // the 20 seconds pumpUntil allows.
             client->setTimeoutSeconds(1);
         }},
        {"connection refused", [&] { server.stop(); }},
        {"not a URL", [&] { target = "no scheme at all"; }},
        {"file URLs are not fetched", [&] { target = "file:///etc/hostname"; }},
    };
    for (const auto& c : cases) {
        c.arrange();
        Reply reply;
        client->send(makeRequest(target, reply));
        ASSERT_TRUE(pumpUntil([&] { return reply.called; })) << c.name;
        EXPECT_FALSE(reply.succeed) << c.name;
        // Zero means that no HTTP status arrived, and it also proves that the callback ran, since
        // Reply starts at -1.
        EXPECT_EQ(reply.code, 0) << c.name;
        EXPECT_FALSE(reply.error.empty()) << c.name;
        EXPECT_TRUE(reply.body.empty()) << c.name;
    }
}

TEST_F(HttpClientTest, BodiesOverTheCapFail) {
    const std::string big(2048, 'b');
    // The same 2048 bytes sent with a length, and chunked without one, so
    // both the early length check and the running count are exercised.
    std::string chunked = "800\r\n" + big + "\r\n0\r\n\r\n";
    server.setRoute("/sized", 200, {}, big);
    // Chunk sizes are hexadecimal: 800 is 8 × 256 = 2048 bytes. The chunk of size 0 ends the body.
    server.setRoute("/chunked", 200, {"Transfer-Encoding: chunked"}, chunked);

    for (const char* path : {"/sized", "/chunked"}) {
        client->setMaxBodyBytes(1024);
        Reply tooBig;
        client->send(makeRequest(url(path), tooBig));
        ASSERT_TRUE(pumpUntil([&] { return tooBig.called; })) << path;
        EXPECT_FALSE(tooBig.succeed) << path;
        // The error text has to name the limit that was exceeded.
        EXPECT_NE(tooBig.error.find("1024"), std::string::npos) << path << ": " << tooBig.error;

        // A cap equal to the body size passes, so the limit is inclusive: 2048 bytes fit in 2048.
        client->setMaxBodyBytes(2048);
        Reply fits;
        client->send(makeRequest(url(path), fits));
        ASSERT_TRUE(pumpUntil([&] { return fits.called; })) << path;
        EXPECT_TRUE(fits.succeed) << path << ": " << fits.error;
        EXPECT_EQ(fits.body, big) << path;
    }
}

TEST_F(HttpClientTest, CallbacksWaitForTheMainThreadQueue) {
    server.setRoute("/a", 200, {}, "a");
    Reply reply;
    client->send(makeRequest(url("/a"), reply));
    // A pending entry means that the transfer has finished and only the delivery is left, which is
    // the state to be examined.
    ASSERT_TRUE(waitFor([] { return MainThreadQueue::instance().pending() > 0; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(reply.called);
    // A request counts as in flight until its callback has run, not just until its bytes have
    // arrived.
    EXPECT_EQ(client->inFlightCount(), 1u);
    MainThreadQueue::instance().drain();
    EXPECT_TRUE(reply.called);
}

TEST_F(HttpClientTest, SlowRepliesDoNotHoldUpFastOnes) {
    server.setRoute("/slow", 200, {}, "slow", 400);
    server.setRoute("/fast", 200, {}, "fast");
    std::vector<std::string> order;
    // Both callbacks run inside drain on the test thread, so the vector needs no lock, and its
    // order is the order of delivery.
    auto note = [&order](HttpClient*, HttpResponse* r) {
        order.emplace_back(r->getResponseData().begin(), r->getResponseData().end());
    };
    RefPtr<HttpRequest> slow = HttpRequest::create();
    slow->setUrl(url("/slow"));
    slow->setResponseCallback(note);
    RefPtr<HttpRequest> fast = HttpRequest::create();
    fast->setUrl(url("/fast"));
    fast->setResponseCallback(note);
    client->send(slow);
    client->send(fast);
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    // The slow request was sent first, so this order can only come about if the two transfers
    // overlap.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, RequestSurvivesTheEndOfTheFrameItWasMadeIn) {
    server.setRoute("/a", 200, {}, "a");
    Reply reply;
    {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url("/a"));
        request->setTag("kept");
        request->setResponseCallback([&](HttpClient*, HttpResponse* r) {
            reply.called = true;
            reply.tag = r->getHttpRequest()->getTag();
        });
        client->send(request);
    }
    // This drops the pool's reference. With no RefPtr in the test, the client's own hold is all
    // that keeps the request alive for the callback, which reads the tag through it.
    AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(pumpUntil([&] { return reply.called; }));
    EXPECT_EQ(reply.tag, "kept");
}

// Covers both stages at which a reply can be lost: one transfer has finished and waits in the
// queue, the other is still running.
TEST_F(HttpClientTest, DestroyingTheClientDropsUndeliveredReplies) {
    server.setRoute("/a", 200, {}, "a");
    Reply delivered, stalled;
    auto first = makeRequest(url("/a"), delivered);
    client->send(first);
    ASSERT_TRUE(waitFor([] { return MainThreadQueue::instance().pending() > 0; }));

    // A second transfer is still running when the client goes away.
    server.setRoute("/hang", 200, {}, "late", 60'000);
    auto second = makeRequest(url("/hang"), stalled);
    client->send(second);
    // Once the server has seen the request, the transfer is certain to be under way when the
    // client is destroyed.
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/hang") == 1; }));

    HttpClient::destroyInstance();
    // Draining afterwards shows that an entry left over from the destroyed client does not reach a
    // callback.
    MainThreadQueue::instance().drain();
    EXPECT_FALSE(delivered.called);
    EXPECT_FALSE(stalled.called);
    // Counts of 1 show that neither the client nor an undelivered response still holds a request.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

TEST_F(HttpClientTest, SingletonTeardownGoesThroughSingletons) {
    EXPECT_TRUE(Singletons::isRegistered("HttpClient"));
    EXPECT_EQ(client->getTimeoutSeconds(), 10);
    // The default cap is 1024 × 1024 = 1,048,576 bytes.
    EXPECT_EQ(client->getMaxBodyBytes(), 1024u * 1024u);
}

TEST_F(HttpClientTest, ReplacingTheBackendFailsItsRunningTransfers) {
    server.setRoute("/hang", 200, {}, "late", 60'000);
    Reply reply;
    client->send(makeRequest(url("/hang"), reply));
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/hang") == 1; }));
    // Unlike destroying the client, replacing the backend still delivers a reply for each running
    // transfer, marked as failed, so callers are not left waiting.
    client->setBackend(std::make_unique<ScriptedHttpBackend>());
    // The limit of 5 seconds is below the default timeout of 10, so a timeout cannot be what ends
    // this transfer.
    ASSERT_TRUE(pumpUntil([&] { return reply.called; }, 5s));
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.error, "cancelled");
}

// Runs the client without a server: a reply exists only once the test calls answer or fail, so
// order and timing are fully under its control.
class ScriptedHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpClient::destroyInstance();
        MainThreadQueue::instance().discardAll();
        client = HttpClient::getInstance();
        auto owned = std::make_unique<ScriptedHttpBackend>();
        // The pointer is taken before ownership moves to the client. It is valid only until the
        // client is destroyed or given another backend.
        backend = owned.get();
        client->setBackend(std::move(owned));
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        MainThreadQueue::instance().discardAll();
    }
    HttpClient* client = nullptr;
    ScriptedHttpBackend* backend = nullptr;
};

TEST_F(ScriptedHttpTest, RequestsWaitUntilAnsweredInAnyOrder) {
    Reply first, second, third;
    client->send(makeRequest("http://config.test/one", first, "one"));
    client->send(makeRequest("http://config.test/two", second, "two"));
    client->send(makeRequest("http://config.test/three", third, "three"));
    MainThreadQueue::instance().drain();
    ASSERT_EQ(backend->pendingCount(), 3u);
    auto pending = backend->pending();
    EXPECT_EQ(pending[1].url, "http://config.test/two");
    EXPECT_EQ(pending[1].tag, "two");
    EXPECT_FALSE(first.called || second.called || third.called);

    EXPECT_TRUE(backend->answer(1, 200, {"QVX: 250\r"}, "body two"));
    EXPECT_TRUE(backend->fail(1));  // "three" moved up to index 1
    // One request is left at this point, so index 5 matches nothing, and the call returns false
    // instead of answering another request.
    EXPECT_FALSE(backend->answer(5, 200, {}, ""));
    EXPECT_FALSE(second.called);  // not before the queue drains
    MainThreadQueue::instance().drain();

    EXPECT_TRUE(second.succeed);
    EXPECT_EQ(second.body, "body two");
    // Scripted header lines are passed on as given and then ended with \r\n, so a line that
    // already ends in \r arrives with two of them.
    EXPECT_NE(second.header.find("QVX: 250\r\r\n"), std::string::npos);
    EXPECT_TRUE(third.called);
    EXPECT_FALSE(third.succeed);
    // A scripted failure looks like a transport failure: there is no status, hence 0.
    EXPECT_EQ(third.code, 0);
    EXPECT_FALSE(first.called);
    EXPECT_EQ(backend->pending().front().tag, "one");
}

TEST_F(ScriptedHttpTest, CapAndStatusRulesApplyToScriptedReplies) {
    client->setMaxBodyBytes(4);
    Reply big, notFound;
    client->send(makeRequest("http://config.test/big", big));
    client->send(makeRequest("http://config.test/missing", notFound));
    // Five bytes against a cap of 4: the reply fails although its status is 200, and that status
    // is still reported.
    backend->answer(0, 200, {}, "12345");
    // Index 0 again, because the answered request has left the list and the second one has moved
    // up.
    backend->answer(0, 404, {}, "no");
    MainThreadQueue::instance().drain();
    EXPECT_FALSE(big.succeed);
    EXPECT_EQ(big.code, 200);
    EXPECT_FALSE(notFound.succeed);
    EXPECT_EQ(notFound.code, 404);
    EXPECT_EQ(notFound.body, "no");
}

} // namespace

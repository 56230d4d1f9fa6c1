// Notifications: every observer of the name at once, in registration order,
// with removals and additions made during a post.
#include "platform/AutoreleasePool.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/NotificationCenter.h"
#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override { center = NotificationCenter::getInstance(); }
    // The queue is emptied last, so work queued while the singletons go down is dropped as well
    // and cannot run in the next test.
    void TearDown() override {
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    NotificationCenter* center = nullptr;
    std::vector<std::string> journal;
};

// A selector-style observer, as game classes register themselves.
class Listener : public Node {
public:
    // The listener is autoreleased, so a caller that keeps only the raw pointer may use it until
    // the pool is cleared. The journal is borrowed and has to outlive the listener.
    static Listener* create(std::vector<std::string>* journal, const std::string& name) {
        auto* listener = createAutoreleased<Listener>();
        listener->journal = journal;
        listener->setName(name);
        return listener;
    }
    // The suffix lets a test tell from the journal alone whether an object came with the post. The
    // object is kept as a bare pointer, without a reference, so it is fit for comparing but not
    // for later use.
    void onNotice(Ref* object) {
        journal->push_back(getName() + (object ? " with object" : ""));
        last = object;
    }
    std::vector<std::string>* journal = nullptr;
    Ref* last = nullptr;
};

TEST_F(NotificationTest, PostCallsObserversOfTheNameInRegistrationOrder) {
    Listener* one = Listener::create(&journal, "one");
    Listener* two = Listener::create(&journal, "two");
    // Only the address of this integer matters: it is the target under which the lambda is
    // registered, so a function observer needs no Node.
    int owner = 0;
    // Registration runs two, lambda, one, while the listeners were created one, two. The expected
    // journal can therefore come only from the order of registration.
    center->addObserver(two, callfuncO_selector(Listener::onNotice), "ScoreChanged", nullptr);
    center->addObserver(&owner, "ScoreChanged", [&](Ref*) { journal.push_back("lambda"); });
    center->addObserver(one, callfuncO_selector(Listener::onNotice), "ScoreChanged", nullptr);
    // Were names not told apart, this registration would add another "one" entry to the journal.
    center->addObserver(one, callfuncO_selector(Listener::onNotice), "Other", nullptr);
    // A second registration of the same pair is ignored.
    center->addObserver(two, callfuncO_selector(Listener::onNotice), "ScoreChanged", nullptr);

    Node* payload = Node::create();
    center->postNotification("ScoreChanged", payload);
    EXPECT_EQ(journal, (std::vector<std::string>{"two with object", "lambda", "one with object"}));
    EXPECT_EQ(one->last, payload);

    journal.clear();
    center->postNotification("Nobody");
    EXPECT_TRUE(journal.empty());
}

TEST_F(NotificationTest, SenderFilterLimitsAnObserverToOneObject) {
    Listener* one = Listener::create(&journal, "one");
    Node* mine = Node::create();
    Node* theirs = Node::create();
    // With a sender given, only posts carrying that same object get through; the null sender in
    // the test above accepted any payload.
    center->addObserver(one, callfuncO_selector(Listener::onNotice), "Ping", mine);
    center->postNotification("Ping", theirs);
    // A post without an object does not count as a match for every filter, so it has to stay
    // silent too.
    center->postNotification("Ping");
    EXPECT_TRUE(journal.empty());
    center->postNotification("Ping", mine);
    EXPECT_EQ(journal, (std::vector<std::string>{"one with object"}));
}

TEST_F(NotificationTest, ObserversRemovedDuringAPostAreNotCalledAndAddedOnesWait) {
    int a = 0, b = 0, c = 0, late = 0;
    std::vector<std::string> calls;
    // On the first post a runs first, takes b out before its turn and adds late, which must wait.
    // Then c runs and removes itself, leaving "a", "c".
    center->addObserver(&a, "N", [&](Ref*) {
        calls.push_back("a");
        center->removeObserver(&b, "N");
        center->addObserver(&late, "N", [&](Ref*) { calls.push_back("late"); });
    });
    center->addObserver(&b, "N", [&](Ref*) { calls.push_back("b"); });
    center->addObserver(&c, "N", [&](Ref*) {
        calls.push_back("c");
        center->removeAllObservers(&c);  // itself, mid-post
    });
    center->postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

    calls.clear();
    center->postNotification("N");
    // a registers `late` again: ignored, it is already there.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    // Left are a and late, since b and c are gone. A duplicate of late would make this 3.
    EXPECT_EQ(center->observerCount(), 2u);
}

TEST_F(NotificationTest, RemovingAllObserversOfATarget) {
    Listener* one = Listener::create(&journal, "one");
    center->addObserver(one, callfuncO_selector(Listener::onNotice), "A", nullptr);
    center->addObserver(one, callfuncO_selector(Listener::onNotice), "B", nullptr);
    // The result counts registrations, not targets: one listener under "A" and "B" gives 2.
    EXPECT_EQ(center->removeAllObservers(one), 2);
    center->postNotification("A");
    center->postNotification("B");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(center->hasObserver(one, "A"));
}

TEST_F(NotificationTest, ANodeDestroyedWhileObservingIsNoLongerCalled) {
    {
        // Both the RefPtr and the autorelease pool hold the listener. Clearing the pool inside the
        // block leaves the RefPtr as the last holder, so the closing brace destroys the node
        // before the post.
        RefPtr<Listener> gone = Listener::create(&journal, "gone");
        center->addObserver(gone.get(), callfuncO_selector(Listener::onNotice), "N", nullptr);
        // A lambda under the node's address has to go with the node as well, although the call
        // itself would not touch the node.
        center->addObserver(gone.get(), "N", [&](Ref*) { journal.push_back("lambda"); });
        AutoreleasePool::getInstance()->clear();
    }
    center->postNotification("N");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(center->observerCount(), 0u);
}

} // namespace

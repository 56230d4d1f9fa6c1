// Timers: order, intervals under long steps, one-shot delays, schedules and
// cancellations made from inside call-backs, pausing.
#include "platform/Director.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives the engine's timers by hand: nodes go into a running scene, get selectors or lambdas
// scheduled on them, and time advances by the steps passed to director->tick. Call-backs append to
// the fired journal or bump local counters, and the assertions read these between steps. The scene
// has to be running before a node's timers can fire, so SetUp starts it first. TearDown destroys
// the singletons and empties the main-thread queue, so nothing scheduled in one test reaches the
// next.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // Adds a fresh node to the running scene.
    Node* stageNode() {
        // The scene keeps the node alive once it is added, so the raw pointer is good for as long
        // as the node stays a child.
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    // Plain pointers, set again by SetUp for each test; the fixture does not release them itself.
    Director* director = nullptr;
    Scene* scene = nullptr;
    // Timer nodes keep the address of this vector, so clear() resets the count without detaching
    // them.
    std::vector<std::string> fired;
};

// A node whose selector timers write into a journal.
class TimerNode : public Node {
public:
    // The journal is borrowed and must outlive the node's timers; the tests pass the fixture's
    // fired.
    static TimerNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = createAutoreleased<TimerNode>();
        node->journal = journal;
        node->setName(name);
        return node;
    }
    void onTick(float dt) {
        journal->push_back(getName());
        lastDt = dt;
    }
    void onOnce(float) { journal->push_back(getName() + " once"); }
    void update(float dt) override { journal->push_back(getName() + " update"); lastDt = dt; }

    std::vector<std::string>* journal = nullptr;
    // No test steps by a negative time, so -1 means that neither onTick nor update has run.
    float lastDt = -1;
};

TEST_F(SchedulerTest, IntervalTimersFireOncePerFittingIntervalAndCarryTheRest) {
    struct Case {
        const char* what;
        std::vector<float> steps;
        std::size_t expected;
    };
    // With a 0.1 s interval the uneven steps fire 3, 1, 2 and 4 times, because 0.05 is carried out
    // of the first step and 0.09 out of the third. Sums of rounded floats can end a hair below a
    // multiple of 0.1 and must still count, while 0.099 must not.
    const Case cases[] = {
        {"one long step", {1.0f}, 10},
        {"sixty short steps", std::vector<float>(60, 1.0f / 60), 10},
        {"uneven steps carry their remainders", {0.35f, 0.05f, 0.29f, 0.31f}, 10},
        {"just short of the interval", {0.099f}, 0},
    };
    for (const Case& c : cases) {
        fired.clear();
        TimerNode* node = TimerNode::create(&fired, "t");
        scene->addChild(node);
        node->schedule(schedule_selector(TimerNode::onTick), 0.1f);
        for (float step : c.steps) director->tick(step);
        EXPECT_EQ(fired.size(), c.expected) << c.what;
        // The next case shares the journal, so this node's timer must be off the stage before
        // then.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, TimersFireInSchedulingOrderAcrossNodes) {
    TimerNode* a = TimerNode::create(&fired, "a");
    TimerNode* b = TimerNode::create(&fired, "b");
    scene->addChild(a);
    scene->addChild(b);
    // Scheduled in the opposite order to the addChild calls, so the result tells scheduling order
    // from child order.
    b->schedule(schedule_selector(TimerNode::onTick), 0.1f);
    a->schedule(schedule_selector(TimerNode::onTick), 0.1f);
    b->scheduleUpdate();
    // 0.25 s holds two intervals of 0.1 s. All of b's firings come before a's instead of
    // alternating.
    director->tick(0.25f);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "b", "a", "a", "b update"}));
    // Both onTick and update write lastDt; update runs last here, so this is the value it
    // received.
    EXPECT_FLOAT_EQ(b->lastDt, 0.25f) << "update gets the frame's dt";
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceOnTheFirstFrameAtOrAfterTheDelay) {
    TimerNode* node = TimerNode::create(&fired, "n");
    scene->addChild(node);
    node->scheduleOnce(schedule_selector(TimerNode::onOnce), 0.5f);
    director->tick(0.2f);
    director->tick(0.2f);
    EXPECT_TRUE(fired.empty());
    // The total goes from 0.4 to 0.6 s and so passes the 0.5 s delay.
    director->tick(0.2f);
    EXPECT_EQ(fired.size(), 1u);
    // Long enough for ten more firings if the timer were still alive.
    director->tick(5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(node->isScheduled(schedule_selector(TimerNode::onOnce)));

    // Exactly at the delay counts, despite float steps.
    fired.clear();
    node->scheduleOnce(schedule_selector(TimerNode::onOnce), 0.1f);
    for (int i = 0; i < 6; ++i) director->tick(1.0f / 60);
    EXPECT_EQ(fired.size(), 1u);

    // A zero delay means the next frame.
    fired.clear();
    node->scheduleOnce(schedule_selector(TimerNode::onOnce), 0);
    director->tick(0.001f);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, RepeatCountAndDelayHoldUnderALongStep) {
    TimerNode* node = TimerNode::create(&fired, "r");
    scene->addChild(node);
    // First firing after 1 s, then two more every 0.5 s.
    node->schedule(schedule_selector(TimerNode::onTick), 0.5f, 2, 1.0f);
    director->tick(0.9f);
    EXPECT_TRUE(fired.empty());
    // The total reaches 10.9 s, far past the firings due at 1.0, 1.5 and 2.0 s. The repeat count
    // of 2 comes on top of the first firing, which gives three and then ends the timer.
    director->tick(10);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(node->isScheduled(schedule_selector(TimerNode::onTick)));
}

TEST_F(SchedulerTest, SchedulesMadeDuringAFrameStartOnTheNextFrame) {
    Node* node = stageNode();
    node->scheduleOnce(
        [&, node](float) {
            fired.push_back("first");
            // An interval of 0 fires once in each frame, whatever the step.
            node->schedule([&](float) { fired.push_back("every frame"); }, 0, "late");
            node->scheduleOnce([&](float) { fired.push_back("late once"); }, 0, "late once");
        },
        0, "first");
    // Both new timers have a zero delay and would be due at once, yet they must not join the frame
    // that is already running.
    director->tick(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    director->tick(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "every frame", "late once"}));
}

TEST_F(SchedulerTest, CancellingFromInsideCallbacksIsImmediate) {
    Node* node = stageNode();
    int selfCount = 0;
    int victimCount = 0;
    // Cancels itself on its second firing, in the middle of a long step.
    node->schedule(
        [&, node](float) {
            // A step of 1.0 s holds ten intervals, so the firings still owed have to be dropped
            // once the timer is gone.
            if (++selfCount == 2) node->unschedule("self");
        },
        0.1f, "self");
    // Cancels a timer that comes later in the same frame.
    node->schedule([&, node](float) { node->unschedule("victim"); }, 0, "killer");
    node->schedule([&](float) { ++victimCount; }, 0, "victim");
    director->tick(1.0f);
    // On this second frame the killer cancels a key that no longer exists, which must do no harm.
    director->tick(1.0f);
    EXPECT_EQ(selfCount, 2);
    EXPECT_EQ(victimCount, 0);
}

TEST_F(SchedulerTest, ANodeMayBeDestroyedByItsOwnTimer) {
    Node* node = stageNode();
    int count = 0;
    node->schedule(
        [&, node](float) {
            // The node goes away while its own call-back is still running, and the rest of the 1.0
            // s step must not fire it again.
            ++count;
            node->removeFromParent();  // the scene held the last reference
        },
        0.1f, "suicide");
    director->tick(0);  // drain the pool: only the scene keeps the node now
    director->tick(1.0f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, PausedAndOffStageNodesWaitKeepingTheirProgress) {
    // Nothing on the stage holds the node yet, so the RefPtr keeps it alive when a tick drains the
    // pool.
    RefPtr<TimerNode> node = TimerNode::create(&fired, "p");
    node->schedule(schedule_selector(TimerNode::onTick), 0.1f);
    director->tick(1.0f);
    EXPECT_TRUE(fired.empty()) << "not on stage yet";

    scene->addChild(node.get());
    // One firing with 0.05 left over. Had the earlier 1.0 s off stage been counted, there would be
    // about ten more.
    director->tick(0.15f);
    EXPECT_EQ(fired.size(), 1u);
    node->pause();
    director->tick(1.0f);
    EXPECT_EQ(fired.size(), 1u);
    node->resume();
    director->tick(0.05f);  // 0.05 carried from before the pause + 0.05
    EXPECT_EQ(fired.size(), 2u);

    director->pause();
    director->tick(1.0f);
    EXPECT_EQ(fired.size(), 2u);
    director->resume();
    // The second spent under the director's pause is lost too, so 0.1 s brings one firing.
    director->tick(0.1f);
    EXPECT_EQ(fired.size(), 3u);

    // A paused node that enters the stage stays paused.
    TimerNode* pausedFirst = TimerNode::create(&fired, "q");
    pausedFirst->pause();
    pausedFirst->scheduleUpdate();
    scene->addChild(pausedFirst);
    // The fourth entry comes from p, whose interval is complete again; q adds nothing.
    director->tick(0.1f);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(SchedulerTest, ReschedulingUpdatesTheIntervalAndKeepsProgress) {
    TimerNode* node = TimerNode::create(&fired, "s");
    scene->addChild(node);
    node->schedule(schedule_selector(TimerNode::onTick), 1.0f);
    director->tick(0.6f);
    node->schedule(schedule_selector(TimerNode::onTick), 0.5f);
    // A zero step adds no time, so the firing comes from the progress made under the old interval.
    director->tick(0.0f);
    EXPECT_EQ(fired.size(), 1u) << "0.6 s already passed the new 0.5 s interval";
    // The same node and selector update the existing timer; a second one would make this 2.
    EXPECT_EQ(director->getScheduler()->timerCount(node), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllSelectorsStopsEveryKindOfTimer) {
    TimerNode* node = TimerNode::create(&fired, "u");
    scene->addChild(node);
    node->schedule(schedule_selector(TimerNode::onTick), 0);
    node->scheduleUpdate();
    node->schedule([&](float) { fired.push_back("lambda"); }, 0, "k");
    // The selector, the update and the keyed lambda each fire once in a frame, which makes three.
    director->tick(0.1f);
    EXPECT_EQ(fired.size(), 3u);
    node->unscheduleAllSelectors();
    director->tick(0.1f);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(director->getScheduler()->timerCount(node), 0u);
}

} // namespace

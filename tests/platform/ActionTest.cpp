/*
 * Pins down how actions behave over time: a node is given an action, the clock is stepped by hand,
 * and the node's state is read between steps. The first tests fix the timing rules, such as
 * clamping, order within a frame and pausing, and the later ones build on them. Sequences and
 * repeats run under several cuttings of the same time, because the result must not depend on the
 * frame rate. The rest covers stopping and ownership, then the single kinds of action with values
 * worked out by hand.
 */
#include "ActionTestSupport.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ActionManager.h"
#include "platform/Animation.h"
#include "platform/AutoreleasePool.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrame.h"
#include "platform/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/CaseNames.h"

using namespace engine;
using actiontest::ActionFixture;
using actiontest::advance;
using actiontest::tick;

namespace {

// For values half-way through an action, where float steps add up with small errors. End values
// are mostly checked more tightly, because an action must finish on its target.
constexpr float kTol = 1e-3f;

// Frame cuttings of the same stretch of time: one long step, even steps,
// steps that overshoot the end, a display-rate step, and float steps whose
// sum lands a hair short of the end (25 x 0.04f < 1).
struct Cutting {
    const char* name;
    // One step lasts total / steps. The overshoot case takes steps of 0.4 s, so its third step
    // goes from 0.8 s to 1.2 s, across the end of a 1 s action.
    float total;
    int steps;
};

const Cutting kCuttings[] = {
    {"one step", 1.0f, 1}, {"ten steps", 1.0f, 10}, {"sixty per second", 1.0f, 60}, {"overshoot", 1.2f, 3},
    {"short float sum", 1.0f, 25},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of a Cutting. It must stay in the same namespace as the struct.
void PrintTo(const Cutting& c, std::ostream* os) { *os << c.name; }

} // namespace

// --- timing -------------------------------------------------------------------

TEST_F(ActionFixture, IntervalProgressFollowsElapsedTimeAndClampsAtTheEnd)
{
    node->runAction(MoveBy::create(2, Vec2(100, 0)));
    // A quarter of the 2 s, so a quarter of the 100 units.
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 25, kTol);
    tick(1.0f);
    EXPECT_NEAR(node->getPositionX(), 75, kTol);
    // Far more time than is left: the surplus must be dropped, not turned into distance, and the
    // finished action must leave the node's list.
    tick(5.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ZeroDurationCompletesInItsFirstStep)
{
    // With no duration there is no elapsed share to work out, so the first step has to go straight
    // to the end, even a step of 0 s.
    node->runAction(MoveTo::create(0, Vec2(40, 50)));
    node->runAction(ScaleTo::create(0, 3));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "nothing happens before the first frame";
    tick(0);
    EXPECT_EQ(node->getPosition(), Vec2(40, 50));
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ActionsOfOneFrameRunInTheOrderTheyWereStarted)
{
    RefPtr<Node> other = actiontest::stagedNode();
    std::vector<std::string> calls;
    other->runAction(CallFunc::create([&] { calls.push_back("other 1"); }));
    node->runAction(CallFunc::create([&] { calls.push_back("node"); }));
    // Started after the other node's action on purpose: running node by node would give "other 1",
    // "other 2", "node" and fail.
    other->runAction(CallFunc::create([&] { calls.push_back("other 2"); }));
    tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"other 1", "node", "other 2"}));
    // This node is not the fixture's, so the test clears its actions before letting go of it.
    other->cleanup();
}

TEST_F(ActionFixture, ActionStartedDuringAFrameWaitsForTheNextFrame)
{
    // The inner move is added while the manager is in the middle of its frame. If it took part at
    // once, the node would already stand at 5 after the first tick.
    node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(1, Vec2(10, 0))); }));
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, kTol);
}

TEST_F(ActionFixture, PausedNodeKeepsItsActionsWaiting)
{
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    tick(0.25f);
    node->pause();
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 25, kTol);
    // Added during the pause, so it has to take over the paused state of the node instead of
    // starting at once.
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0) << "an action given to a paused node waits too";
    node->resume();
    // The two half seconds of the pause do not count: the first move reaches 0.25 + 0.25 = 0.5 s
    // and the second 0.25 s.
    tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, kTol);
    EXPECT_NEAR(node->getPositionY(), 25, kTol);
}

TEST_F(ActionFixture, NodeOffStageStartsItsActionsWhenItEnters)
{
    RefPtr<Node> offStage = Node::create();
    // A node that is not on stage counts as paused, so the half second that follows is not charged
    // to the move.
    offStage->runAction(MoveBy::create(1, Vec2(100, 0)));
    tick(0.5f);
    EXPECT_FLOAT_EQ(offStage->getPositionX(), 0);
    // Called by hand, as the node has no parent that would bring it on stage.
    offStage->onEnter();
    tick(0.5f);
    EXPECT_NEAR(offStage->getPositionX(), 50, kTol);
    offStage->cleanup();
}

// --- sequences and repeats: one long step equals many short ones ----------------

class SequenceCuttingTest : public ActionFixture, public ::testing::WithParamInterface<Cutting> {};

TEST_P(SequenceCuttingTest, MovesScalesAndCallsBackInOrderWhateverTheSteps)
{
    std::vector<std::string> calls;
    // The call-backs note the node's state at the moment they run. In a single long step the move
    // must be completed before the first call, and the scaling before the second, or the texts
    // would show other numbers.
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(100, 0)),
        CallFunc::create([&] { calls.push_back("moved to " + std::to_string(int(node->getPositionX()))); }),
        ScaleTo::create(0.5f, 2),
        CallFunc::create([&] { calls.push_back("scaled to " + std::to_string(int(node->getScale()))); }),
        nullptr));
    advance(GetParam().total, GetParam().steps);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    // Comparing the whole list checks the order and also that no call-back ran twice or was
    // skipped.
    EXPECT_EQ(calls, (std::vector<std::string>{"moved to 100", "scaled to 2"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_P(SequenceCuttingTest, RepeatRunsEveryLoopAndItsCallBacks)
{
    int loops = 0;
    // Four loops of 0.25 s fill the second exactly, so a single step of 1 s has to pass through
    // all of them and run the call-back at the end of each.
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++loops; })), 4));
    advance(GetParam().total, GetParam().steps);
    EXPECT_EQ(loops, 4);
    EXPECT_NEAR(node->getPositionX(), 40, kTol);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_P(SequenceCuttingTest, RepeatForeverCarriesTheRemainderIntoTheNextLoop)
{
    int loops = 0;
    // The loop of 0.4 s does not divide 1 s evenly: two loops finish and the third is half done,
    // which gives 2 calls and position 25.
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.4f, Vec2(10, 0)), CallFunc::create([&] { ++loops; }))));
    advance(GetParam().total, GetParam().steps);
    const float total = GetParam().total;
    // The small addition keeps 1.2 / 0.4 from being cut down to 2 when the float quotient falls
    // just below 3.
    EXPECT_EQ(loops, int(total / 0.4f + 1e-4f));
    EXPECT_NEAR(node->getPositionX(), total / 0.4f * 10, kTol);
    // Still running after any number of loops; only stopping it from outside ends it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cuttings, SequenceCuttingTest, ::testing::ValuesIn(kCuttings),
                         case_names::ByName());

TEST_F(ActionFixture, SequenceRunsEveryInstantPartReachedInOneStepInOrder)
{
    std::string calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls += 'a'; }), Place::create(Vec2(5, 5)),
                                     CallFunc::create([&] { calls += 'b'; }), DelayTime::create(1),
                                     CallFunc::create([&] { calls += 'c'; }), Hide::create(),
                                     CallFunc::create([&] { calls += 'd'; })));
    // A step of 0 s still reaches every part that lies before the delay, as those parts take no
    // time.
    tick(0);
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    tick(0.99f);
    EXPECT_EQ(calls, "ab");
    // The total is now 1.01 s, so the delay is over and all parts behind it run in this one step.
    tick(0.02f);
    EXPECT_EQ(calls, "abcd");
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionFixture, SequencePartsReadTheNodeWhenTheyAreReached)
{
    // The MoveTo starts where the MoveBy left the node, not where it was at first.
    node->runAction(Sequence::create(MoveBy::create(1, Vec2(100, 0)), MoveTo::create(1, Vec2(0, 0))));
    // One second for the first move, then half of the way back from 100. Had the MoveTo read its
    // start when the sequence began, it would go from 0 to 0 and show 0 here.
    tick(1.5f);
    EXPECT_NEAR(node->getPositionX(), 50, kTol);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionFixture, SpawnRunsTogetherAndLastsAsLongAsItsLongestPart)
{
    int calls = 0;
    // The parts last 1 s, 0.5 s and 0.25 s, so the longest sets the duration.
    auto* spawn = Spawn::create(MoveBy::create(1, Vec2(100, 0)), ScaleTo::create(0.5f, 3),
                                Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(spawn);
    // The scaling has just finished and the call-back fired at 0.25 s, while the move is only half
    // done.
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, kTol);
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_EQ(calls, 1);
    // At 0.99 s the spawn must still be listed, although two of its three parts ended long ago.
    tick(0.49f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    tick(0.02f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // Parts that have ended must not run again while the longest one goes on.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// --- stopping and removal ---------------------------------------------------------

TEST_F(ActionFixture, StoppingCancelsPendingCallBacks)
{
    // Three ways to stop the same action; each has to cancel the part that is still to come.
    struct Case {
        const char* name;
        std::function<void(Node*)> stop;
    };
    const Case cases[] = {
        {"by tag", [](Node* n) { n->stopActionByTag(7); }},
        {"all", [](Node* n) { n->stopAllActions(); }},
        {"by action", [](Node* n) { n->stopAction(n->getActionByTag(7)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // The call-backs are due at 1 s and at 2 s. Stopping at 1.5 s falls between them, so the
        // count must stay at 1.
        Action* action = Sequence::create(MoveBy::create(1, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                          DelayTime::create(1), CallFunc::create([&] { ++calls; }));
        // The tag belongs to the sequence as a whole; its parts are not found or stopped on their
        // own.
        action->setTag(7);
        node->runAction(action);
        tick(1.5f);
        EXPECT_EQ(calls, 1);
        c.stop(node.get());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Well past the time when the second call-back would have run.
        tick(5);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ActionFixture, StopByTagStopsOnlyTheEarliestWithThatTag)
{
    auto* first = MoveBy::create(1, Vec2(10, 0));
    auto* second = MoveBy::create(1, Vec2(0, 10));
    first->setTag(3);
    second->setTag(3);
    node->runAction(first);
    node->runAction(second);
    // The lookup and the stop must agree on which of two equal tags is meant: the one started
    // first.
    EXPECT_EQ(node->getActionByTag(3), first);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), second);
    tick(1);
    // Only the second move ran, which is why x is still 0.
    EXPECT_EQ(node->getPosition(), Vec2(0, 10));
}

TEST_F(ActionFixture, CallBackThatStopsItsOwnSequenceEndsIt)
{
    int after = 0;
    // The sequence is stopped from inside its own step. The next call-back takes no time and would
    // be reached in the same step, so the sequence has to notice the stop between two parts.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; }), MoveBy::create(1, Vec2(10, 0))));
    tick(2);
    EXPECT_EQ(after, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ActionRemovedByAnEarlierCallBackDoesNotRunLaterInTheFrame)
{
    RefPtr<Node> other = actiontest::stagedNode();
    int otherCalls = 0;
    // Started first, so it runs first in the frame. The other node's actions are still in the list
    // the manager is walking through and must be skipped, not run once more.
    node->runAction(CallFunc::create([&] { other->stopAllActions(); }));
    other->runAction(CallFunc::create([&] { ++otherCalls; }));
    other->runAction(MoveBy::create(1, Vec2(10, 0)));
    tick(1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
    other->cleanup();
}

TEST_F(ActionFixture, RemoveSelfFreesTheNodeAndCancelsWhatFollows)
{
    bool followed = false;
    // A plain pointer: the parent holds the child, so the child may be freed when it removes
    // itself. The checks after that look only at the parent and at the flag.
    Node* child = Node::create();
    node->addChild(child);
    child->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { followed = true; })));
    tick(0.1f);
    // A second frame gives the call-back another chance to run, in case it had merely been put
    // off.
    tick(0.1f);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_FALSE(followed);
}

TEST_F(ActionFixture, RemovingAParentWithCleanupStopsItsChildrensActions)
{
    RefPtr<Node> parent = Node::create();
    // The test keeps its own hold on the child, so it outlives the removal. Its actions must
    // therefore end through the cleanup that passes down from the parent, not through its
    // destruction.
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    node->addChild(parent);
    int calls = 0;
    child->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] { ++calls; })));
    tick(0.5f);
    // Removed half a second before the call-back is due.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    tick(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionFixture, DestroyedNodeLeavesNoActionBehind)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    // Holding the action lets the test look at it after its node is gone; a RepeatForever would
    // not end by itself.
    RefPtr<Action> held = RepeatForever::create(MoveBy::create(1, Vec2(1, 0)));
    {
        RefPtr<Node> doomed = actiontest::stagedNode();
        doomed->runAction(held);
        EXPECT_EQ(held->getTarget(), doomed.get());
        // Takes the node off stage before the last reference to it is dropped, without stopping
        // its actions by hand.
        doomed->onExit();
    }
    tick(0);  // the autorelease pool lets go of the node
    EXPECT_EQ(held->getTarget(), nullptr) << "the action was stopped with its node";
    EXPECT_EQ(held->getReferenceCount(), 1u) << "the manager let go of it";
    tick(1);  // would touch freed memory if the action were still listed
    (void)manager;
}

TEST(ActionManagerTest, ManagerOfItsOwnRunsPausesAndReleases)
{
    // A manager that no director updates, so time passes here only through the calls to update.
    ActionManager manager;
    RefPtr<Node> target = Node::create();
    RefPtr<Action> move = MoveBy::create(1, Vec2(100, 0));
    RefPtr<Action> again = MoveBy::create(1, Vec2(1, 0));
    AutoreleasePool::getInstance()->clear();  // only our references remain
    manager.addAction(move, target, false);
    // One reference is the test's and the other is the manager's, which keeps a running action
    // alive.
    EXPECT_EQ(move->getReferenceCount(), 2u);
    manager.update(0.5f);
    manager.pauseTarget(target);
    EXPECT_TRUE(manager.isTargetPaused(target));
    // This half second falls into the pause and is ignored: 0.5 s before it and 0.5 s after it
    // make up the full move.
    manager.update(0.5f);
    EXPECT_NEAR(target->getPositionX(), 50, kTol);
    manager.resumeTarget(target);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(target->getPositionX(), 100);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(target), 0u);
    EXPECT_EQ(move->getReferenceCount(), 1u) << "a finished action is released";

    // Adding the same running action twice is refused.
    manager.addAction(again, target, false);
    // A double entry would advance the action twice in each frame.
    manager.addAction(again, target, false);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(target), 1u);
    manager.removeAllActions();
    EXPECT_EQ(again->getReferenceCount(), 1u);
}

// --- movement ---------------------------------------------------------------------

TEST_F(ActionFixture, ConcurrentRelativeMovementsAddUp)
{
    node->setPosition(10, 10);
    // Each relative action adds its own change to wherever the node is. If one wrote start plus
    // offset instead, it would wipe out what the others had done in the same frame.
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    node->runAction(JumpBy::create(1, Vec2(0, 0), 30, 1));
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 60, kTol);
    // The start at 10, the finished move of 50, and the top of the jump at 30.
    EXPECT_NEAR(node->getPositionY(), 10 + 50 + 30, kTol);
    tick(0.5f);
    EXPECT_NEAR(node->getPositionX(), 110, kTol);
    // The jump is back on the ground and leaves nothing behind, so only the 50 of the move remain.
    EXPECT_NEAR(node->getPositionY(), 60, kTol);
}

TEST_F(ActionFixture, MoveToEndsExactlyOnItsPoint)
{
    // Fractions that floats cannot hold exactly, so a target reached by adding up small changes
    // could miss by a rounding error. The check below asks for exact equality.
    node->setPosition(0.1f, 0.7f);
    node->runAction(MoveTo::create(0.3f, Vec2(123.456f, -7.3f)));
    advance(0.3f, 7);
    // Seven float steps may add up to slightly less than 0.3 s; this makes sure the action has
    // finished.
    tick(0.01f);
    EXPECT_EQ(node->getPosition(), Vec2(123.456f, -7.3f));
}

TEST_F(ActionFixture, JumpByHopsToTheHeightOnEveryJump)
{
    struct Sample {
        // A step from the previous sample, while the offset is counted from the start of the jump.
        // The third row is at 0.625 s, a quarter into the second hop: x is 62.5, the slope gives
        // 12.5 and the hop three quarters of its 50, which is 37.5.
        float time;
        Vec2 offset;
    };
    // JumpBy(1 s, (100, 20), height 50, 2 jumps): the top of each hop is at
    // a quarter of each jump, the ground at its end.
    const Sample samples[] = {
        {0.25f, {25, 5 + 50}}, {0.25f, {50, 10}}, {0.125f, {62.5f, 12.5f + 37.5f}}, {0.375f, {100, 20}},
    };
    node->setPosition(10, 10);
    node->runAction(JumpBy::create(1, Vec2(100, 20), 50, 2));
    for (const Sample& s : samples) {
        tick(s.time);
        EXPECT_NEAR(node->getPositionX(), 10 + s.offset.x, kTol);
        EXPECT_NEAR(node->getPositionY(), 10 + s.offset.y, kTol);
    }
}

TEST_F(ActionFixture, JumpToLandsOnItsPoint)
{
    node->setPosition(10, 10);
    node->runAction(JumpTo::create(1, Vec2(50, 10), 20, 3));
    tick(0.5f);
    // Half-way through the second of three hops: its top.
    EXPECT_NEAR(node->getPositionX(), 30, kTol);
    // Ground level 10 plus the height of 20; the target lies at the same level as the start, so
    // there is no slope to add.
    EXPECT_NEAR(node->getPositionY(), 30, kTol);
    tick(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 10));
}

TEST_F(ActionFixture, BezierFollowsTheCubicCurve)
{
    // Mid-point of the curve: 0.375 c1 + 0.375 c2 + 0.125 end (relative).
    const BezierConfig relative{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)};
    node->setPosition(10, 10);
    node->runAction(BezierBy::create(2, relative));
    tick(1);
    // At half time x = 0.375 * 0 + 0.375 * 100 + 0.125 * 100 = 50 and y = 0.375 * 100 + 0.375 *
    // 100 + 0 = 75.
    EXPECT_NEAR(node->getPositionX(), 10 + 50, kTol);
    EXPECT_NEAR(node->getPositionY(), 10 + 75, kTol);
    tick(0.5f);
    // t = 0.75: 3 * 0.0625 * 0.75 * c1 + 3 * 0.25 * 0.5625 * c2 + 0.421875 * end
    EXPECT_NEAR(node->getPositionX(), 10 + 0.421875f * 100 + 0.421875f * 100, kTol);
    // The end point has y = 0, so only the two control points count here.
    EXPECT_NEAR(node->getPositionY(), 10 + 0.140625f * 100 + 0.421875f * 100, kTol);
    tick(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 10));

    RefPtr<Node> other = actiontest::stagedNode();
    other->setPosition(10, 10);
    // All three points are absolute: the earlier ones moved by the start of (10, 10). The path is
    // therefore the same, and so is its middle at (60, 85).
    other->runAction(BezierTo::create(2, BezierConfig{Vec2(10, 110), Vec2(110, 110), Vec2(110, 10)}));
    tick(1);
    EXPECT_NEAR(other->getPositionX(), 60, kTol);
    EXPECT_NEAR(other->getPositionY(), 85, kTol);
    tick(1);
    EXPECT_EQ(other->getPosition(), Vec2(110, 10));
    other->cleanup();
}

// --- scale, rotation, appearance --------------------------------------------------

TEST_F(ActionFixture, RotateToTurnsTheShortWayAndEndsOnTheAngle)
{
    struct Case {
        // The angle at half time shows which way the node turned, which the end angle alone would
        // not tell.
        float from, to, halfWay;
    };
    // From 350 to 10 the short way is +20, so half-way is 360. The target 765 is the same
    // direction as 45, so from 90 the turn is -45 and half-way is 67.5. For exactly half a turn
    // both ways are equally long, and 180 and -180 both go up through 90.
    const Case cases[] = {
        {350, 10, 360}, {10, 350, 0}, {0, 180, 90}, {0, -180, 90}, {90, 720 + 45, 67.5f}, {-170, 170, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        tick(0.5f);
        EXPECT_NEAR(node->getRotation(), c.halfWay, kTol);
        tick(0.5f);
        // The node must hold the angle as it was asked for: 10 and not 370, 765 and not 45.
        EXPECT_FLOAT_EQ(node->getRotation(), c.to);
    }
}

TEST_F(ActionFixture, ByActionsBuildOnTheStartingValue)
{
    node->setScale(2);
    node->setRotation(30);
    node->setSkewX(5);
    // ScaleBy multiplies: from 2 it goes to 3 across and 1 up, passing 2.5 and 1.5 at half time.
    // RotateBy and SkewBy add to the value they find: 30 - 90 = -60 and 5 + 10 = 15.
    node->runAction(ScaleBy::create(1, 1.5f, 0.5f));
    node->runAction(RotateBy::create(1, -90));
    node->runAction(SkewBy::create(1, 10, 20));
    tick(0.5f);
    EXPECT_NEAR(node->getScaleX(), 2.5f, kTol);
    EXPECT_NEAR(node->getScaleY(), 1.5f, kTol);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), -60);
    EXPECT_FLOAT_EQ(node->getSkewX(), 15);
    EXPECT_FLOAT_EQ(node->getSkewY(), 20);
}

TEST_F(ActionFixture, FadesAndTintsBlendFromTheCurrentValue)
{
    // FadeIn must start from here and not from 0: half-way between 55 and 255 is 155.
    node->setOpacity(55);
    node->setColor(Color3B(0, 100, 200));
    node->runAction(FadeIn::create(1));
    node->runAction(TintTo::create(1, 200, 100, 0));
    tick(0.5f);
    EXPECT_EQ(node->getOpacity(), 155);
    // Each channel blends separately, and the green one stays at 100 because start and target are
    // equal.
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
    tick(0.5f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 0));
    node->runAction(FadeOut::create(0.5f));
    tick(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    // The fade starts at the 0 left by the FadeOut and ends at 100, not at full opacity.
    node->runAction(FadeTo::create(1, 100));
    tick(1);
    EXPECT_EQ(node->getOpacity(), 100);
}

// --- call-backs -------------------------------------------------------------------

namespace {

// Writes down each call in order, with enough of its arguments to see that the right ones arrived.
class Listener : public Node {
public:
    ENGINE_CREATE_FUNC(Listener)
    void onCall() { calls.push_back("call"); }
    void onNode(Node* n) { calls.push_back(n ? n->getName() : "null"); }
    // The pointer comes without a type, so the sender has to pass a std::string that is still
    // alive when the action runs.
    void onData(Node* n, void* data) { calls.push_back(n->getName() + ":" + *static_cast<std::string*>(data)); }
    void onObject(Ref* object) { calls.push_back(object ? "object" : "null"); }
    std::vector<std::string> calls;
};

} // namespace

TEST_F(ActionFixture, MethodCallBacksReachTheirObjectWithTheirArguments)
{
    RefPtr<Listener> listener = Listener::create();
    std::string data = "data";
    node->setName("piece");
    // One call-back of each kind in one sequence; the listener's list then shows both their order
    // and what each was given. The address of a local string is passed as data, which holds
    // because the step that runs it is in this test.
    node->runAction(Sequence::create(CallFunc::create(listener, callfunc_selector(Listener::onCall)),
                                     CallFuncN::create(listener, callfuncN_selector(Listener::onNode)),
                                     CallFuncND::create(listener, callfuncND_selector(Listener::onData), &data),
                                     CallFuncO::create(listener, callfuncO_selector(Listener::onObject), node),
                                     CallFuncN::create([&](Node* n) { listener->calls.push_back("lambda " + n->getName()); }),
                                     nullptr));
    // All parts are instant, so a single step of 0 s runs the whole chain.
    tick(0);
    EXPECT_EQ(listener->calls,
              (std::vector<std::string>{"call", "piece", "piece:data", "object", "lambda piece"}));
}

TEST_F(ActionFixture, CallFuncOHoldsItsObjectUntilDestroyed)
{
    RefPtr<Listener> listener = Listener::create();
    RefPtr<Node> object = Node::create();
    tick(0);  // drop the pool's hold so only our references count
    const unsigned before = object->getReferenceCount();
    {
        RefPtr<CallFuncO> action = CallFuncO::create(listener, callfuncO_selector(Listener::onObject), object);
        // Empties the pool again, so the action is held by its RefPtr alone and dies at the end of
        // the block.
        tick(0);
        EXPECT_EQ(object->getReferenceCount(), before + 1);
        RefPtr<CallFuncO> copy = action->clone();
        tick(0);
        // The clone takes its own hold on the object; otherwise destroying one of the two actions
        // would leave the other with a dangling pointer.
        EXPECT_EQ(object->getReferenceCount(), before + 2);
    }
    // Both actions went at the closing brace and each gave back its reference.
    EXPECT_EQ(object->getReferenceCount(), before);
}

// --- clones -----------------------------------------------------------------------

TEST_F(ActionFixture, CloneIsAFreshCopyWithTheSameParameters)
{
    int calls = 0;
    auto* original = Sequence::create(MoveBy::create(1, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                      RotateTo::create(1, 90));
    node->runAction(original);
    // Brings the original into its rotation, with its call-back already used, before it is cloned.
    tick(1.5f);

    RefPtr<Node> other = actiontest::stagedNode();
    other->setPosition(100, 0);
    Action* copy = original->clone();
    EXPECT_NE(copy, original);
    // The clone must not inherit the running state, neither the node nor the elapsed time.
    EXPECT_EQ(copy->getTarget(), nullptr);
    // The move and the rotation take 1 s each and the call-back takes none.
    EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(copy)->getDuration(), 2);
    other->runAction(copy);
    // Runs the clone in full and also the remaining half second of the original.
    tick(2);
    EXPECT_EQ(other->getPosition(), Vec2(110, 0));
    EXPECT_FLOAT_EQ(other->getRotation(), 90);
    // One call from each action: the clone calls the same function, so both raise the same
    // counter.
    EXPECT_EQ(calls, 2);
    other->cleanup();
}

// --- frame animation --------------------------------------------------------------

TEST_F(ActionFixture, AnimateShowsEachFrameForItsDelayAndCanRestoreThePicture)
{
    RefPtr<Texture2D> texture = Texture2D::create("animate-test.png", 64, 16);
    std::vector<RefPtr<SpriteFrame>> frames;
    std::vector<SpriteFrame*> raw;
    // Four cells of 16 units side by side fill the texture of 64.
    for (int i = 0; i < 4; ++i) {
        frames.emplace_back(SpriteFrame::create(texture, Rect(16.0f * i, 0, 16, 16)));
        // The animation takes plain pointers, so the RefPtr list next to it keeps the frames alive
        // for both rounds.
        raw.push_back(frames.back());
    }
    // Its rectangle of 8 by 8 differs from all four animation frames, so a restored picture cannot
    // be mistaken for one of them.
    RefPtr<SpriteFrame> original = SpriteFrame::create(texture, Rect(0, 0, 8, 8));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(original);
    sprite->onEnter();

    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
        // The first round leaves the last frame showing, so the second has to start from the
        // original again; this is the picture it must restore.
        sprite->setSpriteFrame(original);
        Animation* animation = Animation::createWithSpriteFrames(raw, 0.1f);
        animation->setRestoreOriginalFrame(restore);
        auto* animate = Animate::create(animation);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
        sprite->runAction(animate);
        // Pairs of step and expected frame. The steps add up to 0, 0.05, 0.11, 0.21 and 0.31 s,
        // and with 0.1 s per frame that means frames 0, 0, 1, 2 and 3.
        const std::pair<float, int> shown[] = {{0, 0}, {0.05f, 0}, {0.06f, 1}, {0.1f, 2}, {0.1f, 3}};
        for (auto [dt, index] : shown) {
            tick(dt);
            EXPECT_TRUE(sprite->isFrameDisplayed(frames[index])) << "frame " << index;
        }
        // Goes to 0.51 s, past the end at 0.4 s, where the two settings part.
        tick(0.2f);
        EXPECT_TRUE(sprite->isFrameDisplayed(restore ? original.get() : frames[3].get()));
    }
    sprite->cleanup();
}

TEST_F(ActionFixture, ProgressToFillsTheBarFromItsCurrentPercentage)
{
    RefPtr<ProgressTimer> bar = ProgressTimer::create(Sprite::create());
    bar->onEnter();
    bar->setPercentage(20);
    // Only the target is given, so the start is read from the bar: 20 plus a quarter of the
    // remaining 80 makes 40.
    bar->runAction(ProgressTo::create(1, 100));
    tick(0.25f);
    EXPECT_NEAR(bar->getPercentage(), 40, kTol);
    tick(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->cleanup();
}

TEST_F(ActionFixture, InstantsShowHidePlaceAndFlip)
{
    RefPtr<Sprite> sprite = Sprite::create();
    sprite->onEnter();
    // Instant actions do their work in the first step, so one tick of 0 s applies all three.
    sprite->runAction(Sequence::create(Hide::create(), Place::create(Vec2(3, 4)), FlipX::create(true)));
    tick(0);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), Vec2(3, 4));
    EXPECT_TRUE(sprite->isFlipX());
    // Undoes the hiding and the flip on the same sprite, which shows that both directions work and
    // not only the change away from the default.
    sprite->runAction(Sequence::create(Show::create(), FlipX::create(false)));
    tick(0);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FALSE(sprite->isFlipX());
    sprite->cleanup();
}

// Scene-graph nodes: transforms and point conversion, child order, tags,
// lifecycle order, clean-up and cascading appearance.
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

class NodeTest : public ::testing::Test {
protected:
    // The queue is emptied after the singletons are destroyed, so whatever their destruction put
    // there is dropped too.
    void TearDown() override {
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // Outlives TearDown, where the remaining nodes are destroyed.
    std::vector<std::string> journal;
};

// Rotation goes through floating-point trigonometry, so exact equality would fail; a thousandth of
// a unit is allowed on each axis.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Records lifecycle calls into a shared journal.
class JournalNode : public Node {
public:
    // The node keeps the raw journal pointer and writes to it even from its destructor, so the
    // journal has to outlive the node.
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = createAutoreleased<JournalNode>();
        node->_journal = journal;
        node->setName(name);
        return node;
    }
    ~JournalNode() override {
        // The pointer is null until create() fills it in. This body runs before Node's destructor,
        // so the name is still there, and a parent's line comes before those of the children it
        // releases.
        if (_journal) _journal->push_back("~" + getName());
    }
    // The line is written before Node::onEnter passes the call to the children, which puts a
    // parent ahead of its children in the journal.
    void onEnter() override {
        _journal->push_back("enter " + getName());
        Node::onEnter();
    }
    // The reverse of onEnter: the children leave inside Node::onExit, so their lines come first.
    // Swapping the two statements would spoil the order the tests check.
    void onExit() override {
        Node::onExit();
        _journal->push_back("exit " + getName());
    }

private:
    std::vector<std::string>* _journal = nullptr;
};

TEST_F(NodeTest, WorldTransformFollowsPositionRotationScaleAndAnchor) {
    struct Case {
        const char* what;
        Vec2 position;
        Vec2 anchor;
        Size size;
        float rotation;
        Vec2 scale;
        Vec2 local;
        Vec2 world;
    };
    // Points are taken relative to the anchor, scaled, rotated, then moved to the position. In the
    // rotation about the anchor, (20, 10) is (10, 0) from the anchor (10, 10), turns to (0, -10)
    // and lands at (100, 90). In the uneven scale, (10, 10) from the anchor becomes (20, 30) and
    // lands at (120, 130).
    const Case cases[] = {
        {"anchor point sits at the position", {200, 300}, {0.5f, 0.5f}, {100, 50}, 0, {1, 1}, {0, 0}, {150, 275}},
        {"anchor point itself", {200, 300}, {0.5f, 0.5f}, {100, 50}, 0, {1, 1}, {50, 25}, {200, 300}},
        // Positive rotation turns clockwise on screen: +x goes to -y.
        {"rotation 90 is clockwise", {0, 0}, {0, 0}, {10, 10}, 90, {1, 1}, {1, 0}, {0, -1}},
        {"rotation -90 is counter-clockwise", {0, 0}, {0, 0}, {10, 10}, -90, {1, 1}, {1, 0}, {0, 1}},
        {"rotation about the anchor", {100, 100}, {0.5f, 0.5f}, {20, 20}, 90, {1, 1}, {20, 10}, {100, 90}},
        {"uneven scale about the anchor", {100, 100}, {0.5f, 0.5f}, {20, 20}, 0, {2, 3}, {20, 20}, {120, 130}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scale.x, c.scale.y);
        expectNear(node->convertToWorldSpace(c.local), c.world, c.what);
        // The same pair is checked backwards, which needs an invertible transform: a case with a
        // zero scale could not pass.
        expectNear(node->convertToNodeSpace(c.world), c.local, c.what);
    }
}

TEST_F(NodeTest, ParentTransformsComposeAndConvertBack) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(50, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);
    parent->addChild(child);

    // The child's centre is at (10,10) in the parent, so (120,220) on screen.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), {120, 220}, "centre");
    // Its local +x (towards its right edge) turns clockwise: downwards, doubled.
    expectNear(child->convertToWorldSpaceAR(Vec2(25, 0)), {120, 170}, "right edge");
    // The AR variants measure from the anchor point. Plain convertToNodeSpace measures from the
    // lower left corner and would give (50, 10) for this point.
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 170)), {25, 0}, "back to the node");

    // The bounding box in the parent's space is the rotated rectangle.
    Rect box = child->getBoundingBox();
    // The 50 x 20 child turned by 90 degrees measures 20 x 50. The parent's scale of 2 is not
    // included, since the box is in the parent's own units.
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    EXPECT_NEAR(box.size.height, 50, 1e-3f);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3f);
    EXPECT_NEAR(box.getMidY(), 10, 1e-3f);
}

TEST_F(NodeTest, LayersAndScenesPutTheirLowerLeftCornerAtThePosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1136));
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2::ZERO), {10, 20}, "layer corner");
    // ...but they still scale about their centre.
    layer->setScale(0.5f);
    // The centre does not move when scaling about it, so it stays at (10 + 384, 20 + 568) = (394,
    // 588), whatever the scale.
    expectNear(layer->convertToWorldSpace(Vec2(384, 568)), {394, 588}, "layer centre");

    Scene* scene = Scene::create();
    scene->setPosition(-5, 7);
    expectNear(scene->convertToWorldSpace(Vec2::ZERO), {-5, 7}, "scene corner");
}

TEST_F(NodeTest, ChildrenSortByZOrderKeepingArrivalOrderAmongEquals) {
    Node* parent = Node::create();
    std::vector<Node*> made;
    // Indices double as tags. Sorted by z, the -1 pair gives 1, 4, the zeros give 0, 2, 5 and the
    // 2 gives 3, which is the first expected list.
    const int zs[] = {0, -1, 0, 2, -1, 0};
    for (int i = 0; i < 6; ++i) {
        Node* child = Node::create();
        child->setTag(i);
        parent->addChild(child, zs[i]);
        made.push_back(child);
    }
    // Reads the children afresh on each call. No frame is run in between, so the list has to be in
    // order as soon as a child is added or moved.
    auto tags = [&] {
        std::vector<int> out;
        for (Node* child : parent->getChildren()) out.push_back(child->getTag());
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 2, 5, 3}));

    // Reordering to the same z puts the child after its equals.
    parent->reorderChild(made[0], 0);
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 2, 5, 0, 3}));
    // Changing z on the child itself re-sorts the parent's list as well: -5 is below the others,
    // so tag 3 moves from last to first.
    made[3]->setLocalZOrder(-5);
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 4, 2, 5, 0}));
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // The second argument is the z-order and the third the tag.
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, 8);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(8), b);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnterRunsParentFirstAndExitChildrenFirst) {
    Scene* scene = Scene::create();
    JournalNode* parent = JournalNode::create(&journal, "parent");
    JournalNode* child = JournalNode::create(&journal, "child");
    JournalNode* grandchild = JournalNode::create(&journal, "grandchild");
    // The branch is built from the bottom up before it joins the scene, so the expected order
    // comes from the walk down the tree and not from the order of the addChild calls.
    child->addChild(grandchild);
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_TRUE(journal.empty()) << "nothing enters before the scene runs";

    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child", "enter grandchild"}));
    EXPECT_TRUE(grandchild->isRunning());

    // A node added to a running parent enters at once.
    journal.clear();
    JournalNode* late = JournalNode::create(&journal, "late");
    parent->addChild(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter late"}));

    journal.clear();
    // The child's whole branch exits while the parent and the late node stay on stage and write
    // nothing.
    parent->removeChild(child);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit grandchild", "exit child"}));
    EXPECT_FALSE(grandchild->isRunning());
    Director::getInstance()->tick(0);  // the pool lets go of the removed nodes
    EXPECT_EQ(journal, (std::vector<std::string>{"exit grandchild", "exit child", "~child", "~grandchild"}));
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTimersOfTheWholeBranch) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    struct Ticker : Node {
        int fired = 0;
        void onTick(float) { ++fired; }
    };
    // The references keep both nodes alive: after removal the parent is out of the scene, and the
    // ticks drain the autorelease pool.
    RefPtr<Node> keptParent = Node::create();
    RefPtr<Ticker> keptChild = createAutoreleased<Ticker>();
    keptParent->addChild(keptChild.get());
    scene->addChild(keptParent.get());
    // An interval of 0 fires on each tick, so one tick gives one call.
    keptChild->schedule(schedule_selector(Ticker::onTick), 0);
    keptChild->runAction(MoveBy::create(1, Vec2(100, 0)));
    director->tick(0.1f);
    // An assertion that stops the test, because the later check for an unchanged count means
    // nothing unless the timer ran first.
    ASSERT_EQ(keptChild->fired, 1);

    // Removal cleans up by default and works down the branch: the timer and the move belong to the
    // child, though the parent is what gets removed.
    keptParent->removeFromParent();
    EXPECT_EQ(keptChild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(keptChild->isScheduled(schedule_selector(Ticker::onTick)));
    // Back on stage nothing resumes: it was cleaned up.
    scene->addChild(keptParent.get());
    // Had the move survived, this half second would take the child from 10 to 60.
    director->tick(0.5f);
    EXPECT_EQ(keptChild->fired, 1);
    EXPECT_NEAR(keptChild->getPositionX(), 10, 1e-3f);
}

TEST_F(NodeTest, RemovingWithoutCleanupHoldsWorkUntilTheNodeReturns) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    director->tick(0.25f);

    // Passing false leaves the action on the node, merely paused. The quarter second spent off
    // stage is not made up later: the move goes on from 25 to 50, not to 75.
    node->removeFromParentAndCleanup(false);
    director->tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f) << "off stage the move waits";
    scene->addChild(node.get());
    director->tick(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
}

TEST_F(NodeTest, OpacityAndColourReachChildrenOnlyThroughCascadingParents) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    // Switching the cascade on updates existing children at once, with no need to set the parent's
    // values again.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // Own and inherited opacity multiply: 128 * 128 / 255 is about 64. The child's own value is
    // kept apart and stays 128.
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    // A child added later picks up the cascade too.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    // Without the cascade the child falls back to its own opacity, which is 128 since it was set
    // above, not the initial 255.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, DestroyingAParentReleasesItsChildren) {
    {
        RefPtr<Node> parent = JournalNode::create(&journal, "parent");
        parent->addChild(JournalNode::create(&journal, "child"));
        // The tick drains the autorelease pool, leaving the RefPtr as the parent's last owner and
        // the parent as the child's. Without it the pool would keep both alive past the end of the
        // block.
        Director::getInstance()->tick(0);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"~parent", "~child"}));
}

} // namespace

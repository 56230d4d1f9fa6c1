/*
 * Runs two custom actions on bare nodes and steps time by hand, one counting a label's number
 * towards a target and the other moving a node's anchor while its picture stays put. The nodes
 * belong to no running scene, so the tests call onEnter themselves before time is stepped and
 * cleanup when they are done. Counting is judged by the list of strings the label was given,
 * anchor moves by comparing corners in world space before and after.
 */
#include "elements/AnchorSet.h"
#include "elements/NumberChangeTo.h"

#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/LabelProtocol.h"
#include "platform/Log.h"
#include "platform/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

void tick(float dt) { engine::Director::getInstance()->tick(dt); }

// The smallest text label: a node whose text can be read and written.
class TextNode : public Node, public engine::LabelProtocol {
public:
    ENGINE_CREATE_FUNC(TextNode)
    void setString(const std::string& text) override
    {
        // Writes are kept in order as well as applied, so a test can check the values in between
        // and notice a surplus write.
        _text = text;
        shown.push_back(text);
    }
    const std::string& getString() const override { return _text; }
    std::vector<std::string> shown;

private:
    std::string _text;
};

// The starting text is set before the record is cleared, so the record holds only what the action
// writes. The label has no parent to bring it on stage, hence the direct onEnter call.
RefPtr<TextNode> stagedLabel(const std::string& text)
{
    RefPtr<TextNode> label = TextNode::create();
    label->setString(text);
    label->shown.clear();
    label->onEnter();
    return label;
}

} // namespace

TEST(NumberChangeToTest, CountsFromTheShownNumberToTheTarget)
{
    struct Case {
        const char* shown;
        int target;
        // Texts expected after 0, 0.5 and 1 second of a one second count.
        std::vector<std::string> atStartHalfEnd;
    };
    // The start is the number at the front of the text, or zero if there is none. "42 coins" to 40
    // gives 42 - 2 * 0.5 = 41 at half time, and the trailing word is lost with the first write.
    const Case cases[] = {
        {"980", 1000, {"980", "990", "1000"}},
        {"1000", 980, {"1000", "990", "980"}},
        {"coins", 100, {"0", "50", "100"}},
        {"", 8, {"0", "4", "8"}},
        {"0", -7, {"0", "-3", "-7"}},      // truncated toward zero, not down
        {"-20", 15, {"-20", "-3", "15"}},  // -20 + 17 (17.5 truncated)
        {"42 coins", 40, {"42", "41", "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        RefPtr<TextNode> label = stagedLabel(c.shown);
        label->runAction(NumberChangeTo::create(1, c.target));
        // The zero step makes the action write its starting number, which fills the first entry of
        // the expected list.
        tick(0);
        tick(0.5f);
        tick(0.5f);
        EXPECT_EQ(label->shown, c.atStartHalfEnd);
        EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
        label->cleanup();
    }
}

TEST(NumberChangeToTest, ReachesTheTargetInOneLongStepAndInsideSequences)
{
    RefPtr<TextNode> label = stagedLabel("10");
    bool counted = false;
    // The callback sits between the two counts to prove that the first one has written its final
    // 30 before the sequence moves on.
    label->runAction(engine::Sequence::create(NumberChangeTo::create(0.5f, 30), engine::CallFunc::create([&] {
                                                  counted = label->getString() == "30";
                                              }),
                                              NumberChangeTo::create(0.5f, 0)));
    // This one step crosses the border between the counts: 0.5 s finish the first and 0.25 s go to
    // the second, which is then halfway from 30 to 0.
    tick(0.75f);
    EXPECT_TRUE(counted);
    EXPECT_EQ(label->getString(), "15") << "the second count starts from what the label shows";
    // Far more time than is left, so the count must stop at its target and not run past it.
    tick(10);
    EXPECT_EQ(label->getString(), "0");
    label->cleanup();
}

TEST(NumberChangeToTest, CopyHasTheSameDurationAndTarget)
{
    RefPtr<NumberChangeTo> original = NumberChangeTo::create(2.5f, 77);
    RefPtr<NumberChangeTo> copy = original->clone();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.5f);
    EXPECT_EQ(copy->getTargetValue(), 77);
}

TEST(NumberChangeToTest, NodeWithoutTextIsReportedAndLeftAlone)
{
    // Emptied first, so that a message found later comes from this test.
    engine::Log::clear();
    RefPtr<Node> plain = Node::create();
    plain->onEnter();
    plain->runAction(NumberChangeTo::create(1, 5));
    // Longer than the action's duration, so it has to be finished and gone from the node even
    // though there was no text to change.
    tick(2);
    EXPECT_TRUE(engine::Log::contains("NumberChangeTo"));
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    plain->cleanup();
}

namespace {

// The node's four corners in world space.
std::vector<Vec2> worldCorners(const Node* node)
{
    const engine::Size& s = node->getContentSize();
    // The order matters to callers: bottom left, bottom right, top left, top right. The squash
    // test reads index 0 for the bottom edge and index 2 for the top.
    return {node->convertToWorldSpace(Vec2(0, 0)), node->convertToWorldSpace(Vec2(s.width, 0)),
            node->convertToWorldSpace(Vec2(0, s.height)), node->convertToWorldSpace(Vec2(s.width, s.height))};
}

void expectSameCorners(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    // Stops this helper before the loop could index past the end of the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3f) << "corner " << i;
    }
}

} // namespace

TEST(AnchorSetTest, MovesTheAnchorWithoutMovingThePicture)
{
    // The position has to shift by the anchor change times the size. From (0.5, 0.5) to (0.5, 0)
    // that is -0.5 * 69 = -34.5 in y, so 200 becomes 165.5.
    struct Case {
        Vec2 from, to, expectedPosition;
    };
    // A 69 x 69 piece at (100, 200).
    const Case cases[] = {
        {Vec2(0.5f, 0.5f), Vec2(0.5f, 0), Vec2(100, 200 - 34.5f)},
        {Vec2(0.5f, 0.5f), Vec2(0, 1), Vec2(100 - 34.5f, 200 + 34.5f)},
        {Vec2(0, 0), Vec2(1, 1), Vec2(169, 269)},
    };
    RefPtr<Node> parent = Node::create();
    // An offset parent makes world space differ from the piece's own position values.
    parent->setPosition(30, 40);
    parent->onEnter();
    for (const Case& c : cases) {
        RefPtr<Node> piece = Node::create();
        piece->setContentSize(engine::Size(69, 69));
        piece->setAnchorPoint(c.from);
        piece->setPosition(100, 200);
        parent->addChild(piece);
        const auto before = worldCorners(piece);
        piece->runAction(AnchorSet::create(c.to));
        tick(0.1f);
        EXPECT_EQ(piece->getAnchorPoint(), c.to);
        EXPECT_NEAR(piece->getPositionX(), c.expectedPosition.x, 1e-4f);
        EXPECT_NEAR(piece->getPositionY(), c.expectedPosition.y, 1e-4f);
        expectSameCorners(before, worldCorners(piece));
        piece->removeFromParent();
    }
    parent->cleanup();
}

TEST(AnchorSetTest, LaterSquashHappensRoundTheNewAnchor)
{
    // Squashing against the floor: the bottom edge stays put while the piece
    // flattens, which only works once the anchor sits on that edge.
    RefPtr<Node> piece = Node::create();
    piece->setContentSize(engine::Size(69, 69));
    piece->setAnchorPoint(Vec2(0.5f, 0.5f));
    piece->setPosition(100, 200);
    piece->onEnter();
    const float bottom = worldCorners(piece)[0].y;
    // The anchor has to move first. Scaling to 0.6 round the centre would lift the bottom edge by
    // 69 * 0.4 / 2 = 13.8. With the anchor on the floor, the bottom stays at 165.5 and the top
    // comes down to 206.9.
    piece->runAction(engine::Sequence::create(AnchorSet::create(Vec2(0.5f, 0)),
                                              engine::ScaleTo::create(0.2f, 1.2f, 0.6f)));
    // Exactly the scaling time, so the anchor change must take no time of its own.
    tick(0.2f);
    EXPECT_NEAR(worldCorners(piece)[0].y, bottom, 1e-3f);
    EXPECT_NEAR(worldCorners(piece)[2].y, bottom + 69 * 0.6f, 1e-3f);
    EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0));
    piece->cleanup();
}

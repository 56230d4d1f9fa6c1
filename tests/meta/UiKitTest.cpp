// The shared UI building blocks: counting digit labels, the menu that lets
// drags through, the standard button factories and the drag-and-clip layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessHost.h"
#include "meta/MyScrollLayer.h"
#include "meta/PQLabelAtlas.h"
#include "meta/PQMenu.h"
#include "meta/UIUtils.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/MenuItem.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/Texture2D.h"
#include "platform/render/FrameRenderer.h"
#include "support/SceneTest.h"

using namespace engine;

namespace {

class UiKitTest : public SceneTest {
protected:
    // A digit label on stage; the strip file need not exist for counting.
    PQLabelAtlas* addLabel(const std::string& text) {
        // Glyphs are 20 by 30 and the strip starts at '0'. The label is put on the running scene
        // because its counting depends on a scheduled tick.
        PQLabelAtlas* label = PQLabelAtlas::create(text, "digits_test.png", 20, 30, '0');
        scene->addChild(label);
        return label;
    }
};

// --- PQLabelAtlas -------------------------------------------------------------

struct StepCase {
    // The start value is text because it is what the label is created with. It is not repeated in
    // `shown`, which lists just the values that appear after it.
    const char* start;
    int target;
    std::vector<std::string> shown;
};

TEST_F(UiKitTest, StepModeShowsEveryNumberOnePerTickThenStops) {
    const StepCase cases[] = {
        {"0", 7, {"1", "2", "3", "4", "5", "6", "7"}},
        {"5", 2, {"4", "3", "2"}},
    };
    // Frames of 0.01 s are finer than the 0.04 s tick, so the frame in which each change lands can
    // be checked exactly: 4, 8, 12 and so on.
    host->setStep(0.01);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.start);
        PQLabelAtlas* label = addLabel(c.start);
        label->setNumber(c.target);
        EXPECT_FALSE(label->isIdle());

        std::vector<std::string> shown;
        std::vector<int> changedAtFrame;
        std::string last = label->getString();
        // Sixty frames outlast the longest case, whose seventh and last change falls in frame 28.
        // A count that ran past its target would therefore add extra entries to `shown`.
        for (int frame = 1; frame <= 60; ++frame) {
            host->frame(0.01);
            if (label->getString() != last) {
                last = label->getString();
                shown.push_back(last);
                changedAtFrame.push_back(frame);
            }
        }
        EXPECT_EQ(shown, c.shown);
        // One change every 0.04 s.
        for (std::size_t i = 0; i < changedAtFrame.size(); ++i) EXPECT_EQ(changedAtFrame[i], int(4 * (i + 1)));
        EXPECT_TRUE(label->isIdle());
        // Being idle is not enough: the tick itself must be unscheduled, or a finished label would
        // go on being called.
        EXPECT_FALSE(label->isScheduled(schedule_selector(PQLabelAtlas::onUpdateNumer)));
        EXPECT_EQ(label->getShownNumber(), c.target);
        // Takes the finished label off the stage before the next case adds its own.
        label->removeFromParent();
    }
}

TEST_F(UiKitTest, TimedModeReachesTheTargetExactlyAtTheEndTimeWithoutOvershoot) {
    PQLabelAtlas* label = addLabel("0");
    label->setUpdateType(UpdateTypeTimed);
    label->setUpdateEndTime(3);
    label->setNumber(1000);

    int previous = 0;
    bool sawIntermediate = false;
    // Stop one frame short of the end time.
    while (host->elapsed() + 1.0 / 60 < 2.99) {
        // The loop compares against the host's total elapsed time, so it assumes that the count
        // began at elapsed zero, with no frame run before setNumber.
        host->frame(1.0 / 60);
        int shown = std::stoi(label->getString());
        EXPECT_LE(shown, 1000);
        // Values may repeat from one frame to the next but must not fall while counting up.
        EXPECT_GE(shown, previous);
        if (shown > 0 && shown < 1000) sawIntermediate = true;
        previous = shown;
    }
    EXPECT_TRUE(sawIntermediate);
    EXPECT_LT(label->getShownNumber(), 1000) << "the target came before the end time";
    // Advances by the exact remainder, so the total comes to 3 s and the target is due at that
    // moment.
    host->advance(3.0 - host->elapsed());
    EXPECT_EQ(label->getString(), "1000");
    EXPECT_TRUE(label->isIdle());
}

TEST_F(UiKitTest, TimedModeRestartsItsClockOnANewTargetAndReachesALowerOneOnlyAtTheEnd) {
    PQLabelAtlas* label = addLabel("0");
    label->setUpdateType(UpdateTypeTimed);
    label->setUpdateEndTime(1);
    label->setNumber(100);
    // At 0.6 s of a 1 s count the value lies strictly between start and target, which the two
    // ASSERTs confirm before the rest relies on it.
    host->advance(0.6);
    int midway = label->getShownNumber();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 100);

    // A new, lower target: nothing moves until a full end time has passed
    // from now, then it is shown at once.
    label->setNumber(10);
    // By now 1.54 s have passed since the first setNumber but 0.94 s since the second. An
    // unchanged value shows that the clock restarted, since the first count would have ended at 1
    // s.
    host->advance(0.94);
    EXPECT_EQ(label->getShownNumber(), midway);
    // 0.94 + 0.08 = 1.02 s, just past the new end time.
    host->advance(0.08);
    EXPECT_EQ(label->getString(), "10");
    EXPECT_TRUE(label->isIdle());
}

TEST_F(UiKitTest, SettingTheShownNumberAgainStartsNoTick) {
    PQLabelAtlas* label = addLabel("5");
    label->setNumber(5);
    EXPECT_TRUE(label->isIdle());
    EXPECT_FALSE(label->isScheduled(schedule_selector(PQLabelAtlas::onUpdateNumer)));

    // After a count has finished, the reached value is "shown" too.
    label->setNumber(6);
    // One step from 5 to 6 needs a single 0.04 s tick, so 0.2 s leaves ample room for the count to
    // end and go idle.
    host->advance(0.2);
    ASSERT_TRUE(label->isIdle());
    label->setNumber(6);
    EXPECT_TRUE(label->isIdle());
    EXPECT_FALSE(label->isScheduled(schedule_selector(PQLabelAtlas::onUpdateNumer)));
}

TEST_F(UiKitTest, DigitLabelIsHalvedOnlyAtContentScaleOne) {
    PQLabelAtlas* atOne = PQLabelAtlas::create("42", "digits_test.png", 20, 30, '0');
    EXPECT_FLOAT_EQ(atOne->getScale(), 0.5f);
    EXPECT_EQ(atOne->getShownNumber(), 42);
    // The scale is chosen when the label is created, so the factor has to change before the second
    // create. It belongs to the shared Director and is put back to 1 at the end.
    Director::getInstance()->setContentScaleFactor(2);
    PQLabelAtlas* atTwo = PQLabelAtlas::create("42", "digits_test.png", 20, 30, '0');
    EXPECT_FLOAT_EQ(atTwo->getScale(), 1.0f);
    Director::getInstance()->setContentScaleFactor(1);
}

// --- PQMenu ---------------------------------------------------------------------

struct MenuDragCase {
    // `parentMove` is how far the menu's container shifts between touch down and touch up, while
    // the finger itself stays where it is.
    bool swallows;
    Vec2 parentMove;
    bool activates;
};

// The limit applies to each axis on its own: (-2, 2) still activates although its length is about
// 2.8, while 3 on either axis does not. A swallowing menu ignores the shift and activates even at
// 3.
TEST_F(UiKitTest, NonSwallowingMenuIgnoresTapsWhoseContainerMovedMoreThanTwoUnits) {
    const MenuDragCase cases[] = {
        {false, Vec2(3, 0), false},  {false, Vec2(0, -3), false}, {false, Vec2(2, 0), true},
        {false, Vec2(-2, 2), true},  {false, Vec2(0, 0), true},   {true, Vec2(3, 0), true},
    };
    for (const MenuDragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "swallows " << c.swallows << " move " << c.parentMove.x << ","
                                        << c.parentMove.y);
        Node* container = Node::create();
        scene->addChild(container);
        int activations = 0;
        MenuItem* item = MenuItem::create([&activations](Ref*) { ++activations; });
        // At 100 units wide, the item stays under the finger after a shift of 3. A refused tap is
        // therefore due to the container's movement and not to the finger having left the item.
        item->setContentSize(Size(100, 100));
        item->setPosition(Vec2(384, 568));
        PQMenu* menu = PQMenu::createWithArray({item});
        EXPECT_TRUE(menu->getSwallowsTouches());
        menu->setSwallowsTouches(c.swallows);
        menu->setPosition(Vec2::ZERO);
        // The menu sits at the container's origin, so the item's position is also its touch
        // position until the container moves.
        container->addChild(menu);

        host->touchBegan(384, 568);
        EXPECT_TRUE(item->isSelected());
        container->setPosition(container->getPosition() + c.parentMove);
        host->touchEnded(384, 568);

        EXPECT_EQ(activations, c.activates ? 1 : 0);
        EXPECT_FALSE(item->isSelected());
        // A refused tap must still clean up: the item is deselected and the menu waits for its
        // next touch, as after a tap that activates.
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
        container->removeFromParent();
    }
}

TEST_F(UiKitTest, DragOverAButtonOnAScrollLayerScrollsAndOpensNothing) {
    MyScrollLayer* scroll = MyScrollLayer::create(768, 1136);
    scroll->setPosition(Vec2::ZERO);
    scroll->setHornMovable(true);
    int activations = 0;
    MenuItem* item = MenuItem::create([&activations](Ref*) { ++activations; });
    item->setContentSize(Size(120, 120));
    item->setPosition(Vec2(384, 568));
    PQMenu* menu = PQMenu::createWithArray({item});
    // The menu has to let the touch through, or the scroll layer beneath it would not receive the
    // drag.
    menu->setSwallowsTouches(false);
    menu->setPosition(Vec2::ZERO);
    scroll->addContentChild(menu);
    scene->addChild(scroll);

    host->touchBegan(384, 568);
    host->touchMoved(374, 568);
    host->touchMoved(364, 568);
    host->touchEnded(364, 568);
    // Two moves of -10 carry the content, and the button with it, to -20. The button then spans x
    // 304 to 424, so the finger lifts at 364 still over it, and it is the scrolling that prevents
    // the activation.
    EXPECT_FLOAT_EQ(scroll->getContentLayer()->getPositionX(), -20);
    EXPECT_EQ(activations, 0);

    // A plain tap still opens it.
    host->tap(364, 568);
    // The tap lands on the button's new centre, 384 - 20 = 364.
    EXPECT_EQ(activations, 1);
}

// --- UIUtils --------------------------------------------------------------------

class TapTarget : public Ref {
public:
    void onTap(Ref*) { ++taps; }
    int taps = 0;
};

// Adds two 80 by 40 frames, cut from the left and right halves of one texture, so the factories
// can look their pictures up by name.
class UIUtilsTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        Texture2D* texture = Texture2D::create("", 160, 40);
        frames->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 80, 40)), "button.png");
        frames->addSpriteFrame(SpriteFrame::create(texture, Rect(80, 0, 80, 40)), "button_down.png");
    }
    static SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->findSpriteFrame(name); }
    // Gives null for a node that is not a sprite, so the callers' ASSERT_TRUE covers a wrong type
    // as well as a missing image.
    static Sprite* picture(Node* node) { return dynamic_cast<Sprite*>(node); }
};

TEST_F(UIUtilsTest, CentredButtonPressesLargerAroundTheSameCentre) {
    for (bool grey : {true, false}) {
        SCOPED_TRACE(grey);
        MenuItemSprite* item = UIUtils::createMenuItemSpriteCenter("button.png", nullptr, nullptr, grey);
        Sprite* normal = picture(item->getNormalImage());
        Sprite* pressed = picture(item->getSelectedImage());
        ASSERT_TRUE(normal && pressed);
        EXPECT_TRUE(pressed->isFrameDisplayed(frame("button.png")));
        EXPECT_FLOAT_EQ(pressed->getScale(), 1.05f);
        EXPECT_EQ(pressed->getColor(), grey ? Color3B(166, 166, 166) : Color3B(255, 255, 255));
        // The boxes are compared by centre because the larger image must grow evenly: 80 * 1.05 =
        // 84 wide, so about 2 units on the left and 2 on the right.
        Rect a = normal->getBoundingBox(), b = pressed->getBoundingBox();
        EXPECT_NEAR(b.getMidX(), a.getMidX(), 1e-3);
        EXPECT_NEAR(b.getMidY(), a.getMidY(), 1e-3);
        EXPECT_NEAR(b.size.width, 84, 1e-3);
        // The item keeps the normal image's size; the enlarged pressed image must not widen the
        // area that takes touches.
        EXPECT_EQ(item->getContentSize(), Size(80, 40));
    }
}

TEST_F(UIUtilsTest, AnimatedButtonPressesGreyFromItsCorner) {
    MenuItemSprite* item = UIUtils::createMenuItemSpriteWithAnim("button.png", nullptr, nullptr);
    Sprite* pressed = picture(item->getSelectedImage());
    ASSERT_TRUE(pressed);
    EXPECT_FLOAT_EQ(pressed->getScale(), 1.05f);
    EXPECT_EQ(pressed->getColor(), Color3B(166, 166, 166));
    // Unlike the centred form, this one keeps its lower left corner in place, so the growth goes
    // up and to the right.
    EXPECT_EQ(pressed->getBoundingBox().origin, Vec2::ZERO);
}

TEST_F(UIUtilsTest, PlainFormsUseTheFramesAsTheyAreAndWireTheHandlerOnlyWhenGiven) {
    RefPtr<TapTarget> target(new TapTarget());
    // A new Ref starts with a count of one and the RefPtr adds another. This release leaves the
    // RefPtr as the sole owner.
    target->release();
    struct Case {
        const char* name;
        MenuItemSprite* item;
        const char* pressedFrame;
        int taps;
    };
    const Case cases[] = {
        {"two frames, handler",
         UIUtils::createMenuItemSprite("button.png", "button_down.png", target.get(), menu_selector(TapTarget::onTap)),
         "button_down.png", 1},
        {"one frame, handler", UIUtils::createMenuItemSprite("button.png", target.get(), menu_selector(TapTarget::onTap)),
         "button.png", 1},
        {"two frames", UIUtils::createMenuItemSprite("button.png", "button_down.png"), "button_down.png", 0},
        {"one frame", UIUtils::createMenuItemSprite("button.png"), "button.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* normal = picture(c.item->getNormalImage());
        Sprite* pressed = picture(c.item->getSelectedImage());
        ASSERT_TRUE(normal && pressed);
        EXPECT_TRUE(normal->isFrameDisplayed(frame("button.png")));
        EXPECT_TRUE(pressed->isFrameDisplayed(frame(c.pressedFrame)));
        EXPECT_FLOAT_EQ(pressed->getScale(), 1.0f);
        EXPECT_EQ(pressed->getColor(), Color3B(255, 255, 255));
        // All cases share one target, so its count starts from zero for each.
        target->taps = 0;
        // Items made without a handler are activated too, which must do nothing and leave the
        // count at 0.
        c.item->activate();
        EXPECT_EQ(target->taps, c.taps);
    }
}

// --- MyScrollLayer ----------------------------------------------------------------

class ScrollTest : public UiKitTest {
protected:
    // A maximum of 0 means that the axis has no limit. The offset reported by the layer runs
    // opposite to the content's position, so dragging left gives a positive offset.
    MyScrollLayer* addScroll(bool horizontal, bool vertical, float maxX, float maxY) {
        MyScrollLayer* scroll = MyScrollLayer::create(400, 600);
        scroll->setPosition(Vec2::ZERO);
        scroll->setHornMovable(horizontal);
        scroll->setVertMovable(vertical);
        scroll->setMaxDeltaX(maxX);
        scroll->setMaxDeltaY(maxY);
        scene->addChild(scroll);
        return scroll;
    }
    // Begins at `from` and moves in the given steps, without lifting.
    void drag(Vec2 from, const std::vector<Vec2>& steps) {
        // Each step is relative to the one before. The finger stays down and its last position is
        // kept in _finger, so lift() has to follow a drag and ends the touch where the drag
        // stopped.
        host->touchBegan(from.x, from.y);
        for (const Vec2& step : steps) {
            from = from + step;
            host->touchMoved(from.x, from.y);
        }
        _finger = from;
    }
    void lift() { host->touchEnded(_finger.x, _finger.y); }
    static Vec2 content(MyScrollLayer* scroll) { return scroll->getContentLayer()->getPosition(); }

    Vec2 _finger;
};

TEST_F(ScrollTest, StartsStillAndNonSwallowingWithTheVisibleSizeAsItsSize) {
    MyScrollLayer* scroll = addScroll(false, false, 0, 0);
    EXPECT_EQ(scroll->getContentSize(), Size(400, 600));
    EXPECT_FALSE(scroll->getSwallowsTouches());
    EXPECT_EQ(scroll->getTouchPriority(), -10);
    // Moves on both axes at once, so either axis left movable by default would show.
    drag(Vec2(200, 300), {Vec2(-50, 40)});
    lift();
    EXPECT_EQ(content(scroll), Vec2::ZERO);
}

TEST_F(ScrollTest, DragsOnlyTheMovableAxesAndWithoutLimitWhenTheMaximumIsZero) {
    MyScrollLayer* scroll = addScroll(true, false, 0, 0);
    // The steps add up to -700, which takes the finger off the left edge to x = -200; the touch is
    // still followed there. The vertical part of 40 is dropped.
    drag(Vec2(500, 500), {Vec2(-300, 20), Vec2(-400, 20)});
    EXPECT_EQ(content(scroll), Vec2(-700, 0));
    // Without a maximum the content moves but the offset stays 0, so the layer's position has to
    // be read from the content.
    EXPECT_FLOAT_EQ(scroll->getOffsetX(), 0);
    lift();
    host->advance(1);
    EXPECT_EQ(content(scroll), Vec2(-700, 0)) << "an unbounded axis has nothing to spring back to";
}

struct PullCase {
    const char* name;
    float maximum;
    std::vector<float> fingerSteps;  // x moves of the finger
    // Both offsets have the opposite sign to the finger: moves of -100 and -50 give 150.
    float offsetAfterDrag;
    float offsetAtRest;
};

// A move that would go too far is dropped whole, not cut short: after 150 a further 100 would give
// -250, so the offset stays at -150. With a maximum of -500 the range runs from -500 to 0; seven
// moves of 100 reach -700 and the eighth is refused. Together the cases put the allowed overshoot
// at 200 or more, but below 250.
TEST_F(ScrollTest, PullsWithinTheOvershootAndSpringsBackIntoRange) {
    const PullCase cases[] = {
        {"inside the range stays", 500, {-100, -50}, 150, 150},
        {"before the start springs back", 500, {150}, -150, 0},
        {"past the end springs back", 500, {-300, -300}, 600, 500},
        {"a move beyond the overshoot is refused", 500, {150, 100}, -150, 0},
        {"negative maximum", -500, {100, 100, 100, 100, 100, 100, 100, 100}, -700, -500},
        {"negative maximum, past zero", -500, {-150, -100}, 150, 0},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyScrollLayer* scroll = addScroll(true, false, c.maximum, 0);
        std::vector<Vec2> steps;
        for (float x : c.fingerSteps) steps.push_back(Vec2(x, 0));
        drag(Vec2(384, 500), steps);
        EXPECT_FLOAT_EQ(scroll->getOffsetX(), c.offsetAfterDrag);
        EXPECT_FLOAT_EQ(content(scroll).x, -c.offsetAfterDrag);
        // No spring while the finger is down.
        host->advance(0.5);
        EXPECT_FLOAT_EQ(scroll->getOffsetX(), c.offsetAfterDrag);
        lift();
        // Each frame closes a fifth of the gap, so 200 units shrink to under 0.001 in about 55
        // frames; two seconds is ample at 60 frames a second.
        host->advance(2);
        EXPECT_NEAR(scroll->getOffsetX(), c.offsetAtRest, 1e-3);
        EXPECT_NEAR(content(scroll).x, -c.offsetAtRest, 1e-3);
        // Removes the layer so that the next case's touches do not drive this one as well.
        scroll->removeFromParent();
    }
}

TEST_F(ScrollTest, SpringsBackAFifthOfTheRemainingDistancePerFrame) {
    MyScrollLayer* scroll = addScroll(false, true, 0, 300);
    drag(Vec2(384, 500), {Vec2(0, 100)});
    // Dragging up by 100 pulls the content past its start, so the nearest point in range is 0 and
    // the spring works towards that.
    ASSERT_FLOAT_EQ(scroll->getOffsetY(), -100);
    lift();
    host->frame(1.0 / 60);
    // Each frame keeps four fifths of the distance: -100, then -80, then -64. The step depends on
    // the number of frames.
    EXPECT_FLOAT_EQ(scroll->getOffsetY(), -80);
    host->frame(1.0 / 60);
    EXPECT_FLOAT_EQ(scroll->getOffsetY(), -64);
    EXPECT_FLOAT_EQ(content(scroll).y, 64);
}

TEST_F(ScrollTest, FollowsOnlyTheFirstFingerUntilItLifts) {
    MyScrollLayer* scroll = addScroll(true, false, 0, 0);
    host->touchBegan(400, 500, 0);
    host->touchBegan(200, 500, 1);
    host->touchMoved(380, 500, 0);
    host->touchMoved(260, 500, 1);
    EXPECT_FLOAT_EQ(content(scroll).x, -20) << "the second finger must not move the content";
    // The second finger stays down while the first lifts. It must not take over the drag, so its
    // further move to 300 changes nothing.
    host->touchEnded(380, 500, 0);
    host->touchMoved(300, 500, 1);
    host->touchEnded(300, 500, 1);
    EXPECT_FLOAT_EQ(content(scroll).x, -20);

    // Once the first finger is up, a new one drives it.
    drag(Vec2(300, 500), {Vec2(-10, 0)});
    lift();
    // The new drag continues from where the content was left: -20 - 10 = -30.
    EXPECT_FLOAT_EQ(content(scroll).x, -30);
}

TEST_F(ScrollTest, TakesEveryTouchAndLetsItThroughUnlessSwallowing) {
    class Counter : public Layer {
    public:
        bool ccTouchBegan(Touch*, Event*) override {
            // Returns true to claim each touch it is offered, so `began` counts exactly the
            // touches the scroll layer let through.
            ++began;
            return true;
        }
        int began = 0;
    };
    RefPtr<Counter> below(new Counter());
    below->release();
    // The object is made with plain new, so init has to be called by hand before the layer is
    // used.
    below->init();
    below->setTouchMode(TouchMode::OneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below.get());
    MyScrollLayer* scroll = addScroll(false, false, 0, 0);

    // Outside the layer's rectangle too.
    host->tap(700, 1000);
    // The point lies outside the 400 by 600 layer. While it does not swallow, the layer below
    // still gets the touch.
    EXPECT_EQ(below->began, 1);
    scroll->setSwallowsTouches(true);
    host->tap(700, 1000);
    // The count stays at 1: the scroll layer is asked first and now keeps the touch, although the
    // point is outside its rectangle.
    EXPECT_EQ(below->began, 1);
}

TEST_F(ScrollTest, ClipRectangleFollowsTheWorldPositionAndTheParentsScale) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(10, 20));
    parent->setScale(0.5f);
    scene->addChild(parent);
    MyScrollLayer* scroll = MyScrollLayer::create(400, 600);
    scroll->setPosition(Vec2(100, 200));
    parent->addChild(scroll);
    Rect clip = scroll->getClipRect();
    // The parent's scale applies to the offset and the size but not to the parent's own position:
    // 10 + 0.5 * 100 = 60 and 20 + 0.5 * 200 = 120, with a size of 400 by 600 halved.
    EXPECT_EQ(clip.origin, Vec2(60, 120));
    EXPECT_EQ(clip.size, Size(200, 300));
}

TEST_F(ScrollTest, DrawsItsContentOnlyInsideItsRectangle) {
    FrameRenderer frame;
    std::string error;
    if (!frame.initHeadless(768, 1136, error)) GTEST_SKIP() << "no GL here: " << error;

    // The rectangle covers x 100 to 300 and y 300 to 400. The red content is created without a
    // size of its own, so it is the clip that has to keep it inside those bounds.
    MyScrollLayer* scroll = MyScrollLayer::create(200, 100);
    scroll->setPosition(Vec2(100, 300));
    scroll->addContentChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(scroll);
    frame.setClearColor(Color4B(0, 0, 255, 255));
    frame.drawFrame();
    std::vector<uint8_t> pixels = frame.readFrame();
    ASSERT_EQ(pixels.size(), std::size_t(768 * 1136 * 4));
    // Design y is up; the frame's rows run from the top.
    auto at = [&](int x, int y) {
        // Four bytes per pixel, with the row flipped: design y = 350 is found in row 1136 - 1 -
        // 350 = 785.
        const uint8_t* p = &pixels[(std::size_t(1136 - 1 - y) * 768 + x) * 4];
        return Color3B(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(150, 350), Color3B(255, 0, 0));
    // The probes near an edge stay 2 units away from it: (298, 398) is just inside the upper right
    // corner, while x = 302 and y = 298 are just outside. Rounding at the border itself cannot
    // change the result.
    EXPECT_EQ(at(298, 398), Color3B(255, 0, 0));
    EXPECT_EQ(at(50, 350), Color3B(0, 0, 255));
    EXPECT_EQ(at(150, 450), Color3B(0, 0, 255));
    EXPECT_EQ(at(302, 350), Color3B(0, 0, 255));
    EXPECT_EQ(at(150, 298), Color3B(0, 0, 255));
}

} // namespace

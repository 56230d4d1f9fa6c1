// Touch delivery: asking order, claiming, swallowing, touch sets, changes
// made while a touch is being delivered, coordinates, and the back key.
#include "platform/Director.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Layer.h"
#include "platform/LayerColor.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/MainThreadQueue.h"
#include "platform/Scene.h"
#include "platform/Singletons.h"
#include "platform/Touch.h"
#include "platform/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A targeted handler that claims touches inside a rectangle (everywhere by
// default) and writes what it receives into a journal.
struct Handler : TargetedTouchDelegate {
    Handler(std::vector<std::string>* journal, std::string name) : journal(journal), name(std::move(name)) {}
    bool ccTouchBegan(Touch* touch, Event*) override {
        // Written before the area is checked, so a "began" entry means the handler was asked, not
        // that it claimed the touch.
        journal->push_back(name + " began");
        if (onBegan) onBegan();
        return area.containsPoint(touch->getLocation());
    }
    void ccTouchMoved(Touch*, Event*) override { journal->push_back(name + " moved"); }
    void ccTouchEnded(Touch*, Event*) override { journal->push_back(name + " ended"); }
    void ccTouchCancelled(Touch*, Event*) override { journal->push_back(name + " cancelled"); }

    // One journal, owned by the fixture, is shared by the handlers of a test, so its entries also
    // show the order between handlers.
    std::vector<std::string>* journal;
    std::string name;
    Rect area{-1e6f, -1e6f, 2e6f, 2e6f};
    // Optional hook that runs in the middle of ccTouchBegan, which lets a test change the
    // dispatcher while it is still delivering a touch.
    std::function<void()> onBegan;
};

// Records touch ids only, one entry for each touch in a set, so a test sees which fingers got
// through and not how they were grouped into calls.
struct SetHandler : StandardTouchDelegate {
    void ccTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        for (Touch* t : touches) began.push_back(t->getID());
    }
    void ccTouchesEnded(const std::vector<Touch*>& touches, Event*) override {
        for (Touch* t : touches) ended.push_back(t->getID());
    }
    std::vector<int> began, ended;
};

class TouchTest : public ::testing::Test {
protected:
    // The dispatcher belongs to the Director and is only borrowed here, so it is fetched for each
    // test and not carried across a teardown.
    void SetUp() override { dispatcher = Director::getInstance()->getTouchDispatcher(); }
    void TearDown() override {
        // The queue is emptied second, so that work posted while the singletons are destroyed is
        // dropped as well and cannot run in the next test.
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // Window pixels: y down, 768 x 1136 at scale 1.
    void tap(float x, float y, int id = 0) {
        // Press and release at the same point with no move between. Handlers see design
        // coordinates with y up: tap(10, 10) reaches them as (10, 1126).
        dispatcher->handleTouchesBegan({{id, x, y}});
        dispatcher->handleTouchesEnded({{id, x, y}});
    }

    TouchDispatcher* dispatcher = nullptr;
    std::vector<std::string> journal;
};

TEST_F(TouchTest, LowerPriorityIsAskedFirstAndASwallowingClaimEndsTheSearch) {
    Handler a(&journal, "a"), b(&journal, "b"), c(&journal, "c");
    // Registered in the order 5, -10, 0, so the journal can only come out as b, c, a if the
    // dispatcher sorts by priority.
    dispatcher->addTargetedDelegate(&a, 5, true);
    dispatcher->addTargetedDelegate(&b, -10, false);
    dispatcher->addTargetedDelegate(&c, 0, true);
    tap(10, 10);
    // b claims without swallowing, c claims and swallows: a never hears of it.
    EXPECT_EQ(journal, (std::vector<std::string>{"b began", "c began", "b ended", "c ended"}));

    journal.clear();
    c.area = Rect(0, 0, 1, 1);  // c no longer claims at this point
    tap(10, 10);
    // c is asked and refuses, so the search goes on to a. The end goes to the claimers alone, in
    // the order they were asked: b, then a.
    EXPECT_EQ(journal, (std::vector<std::string>{"b began", "c began", "a began", "b ended", "a ended"}));

    journal.clear();
    // At -20, a comes before b at -10, and because it swallows, neither b nor c is asked.
    dispatcher->setPriority(-20, &a);
    tap(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(TouchTest, OnlyTheClaimerGetsMovesAndEnds) {
    Handler a(&journal, "a"), b(&journal, "b");
    a.area = Rect(0, 0, 100, 100);
    dispatcher->addTargetedDelegate(&a, 0, true);
    dispatcher->addTargetedDelegate(&b, 1, true);
    // Window (50, 1086) is design (50, 50): inside a.
    dispatcher->handleTouchesBegan({{0, 50, 1086}});
    // Window (500, 500) is design (500, 636), well outside a. The claim was settled when the touch
    // began, so a still gets the move and the cancel.
    dispatcher->handleTouchesMoved({{0, 500, 500}});
    dispatcher->handleTouchesCancelled({{0, 500, 500}});
    EXPECT_EQ(journal, (std::vector<std::string>{"a began", "a moved", "a cancelled"}));

    journal.clear();
    dispatcher->handleTouchesBegan({{0, 500, 500}});  // outside a: b claims
    // The reverse case: this touch moves into a's rectangle yet stays with b, because a refusal at
    // the start holds for the whole touch.
    dispatcher->handleTouchesMoved({{0, 50, 1086}});
    dispatcher->handleTouchesEnded({{0, 50, 1086}});
    EXPECT_EQ(journal, (std::vector<std::string>{"a began", "b began", "b moved", "b ended"}));
}

TEST_F(TouchTest, EqualPrioritiesAskTheNewestFirstSoADialogsOwnMenuWorks) {
    // A dialog layer swallows everything at -128; its menu, a child entered
    // after it at the same priority, must still get its button's touches.
    struct ClaimingLayer : Layer {
        std::vector<std::string>* journal = nullptr;
        Rect area{-1e6f, -1e6f, 2e6f, 2e6f};
        bool ccTouchBegan(Touch* touch, Event*) override {
            journal->push_back(getName() + " began");
            return area.containsPoint(touch->getLocation());
        }
        void ccTouchEnded(Touch*, Event*) override { journal->push_back(getName() + " ended"); }
    };
    auto makeLayer = [&](const std::string& name) {
        auto* layer = createAutoreleased<ClaimingLayer>();
        layer->journal = &journal;
        layer->setName(name);
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(-128);
        layer->setTouchEnabled(true);
        return layer;
    };
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ClaimingLayer* dialog = makeLayer("dialog");
    ClaimingLayer* menu = makeLayer("menu");
    menu->area = Rect(300, 500, 100, 100);  // the button
    dialog->addChild(menu);
    // The menu is already attached to the dialog, so this one call brings both on stage, the
    // parent first. That order makes the menu the newer of the two.
    scene->addChild(dialog);

    // Window y 586 is design y 550, so the point (350, 550) lies inside the button, which covers
    // 300 to 400 by 500 to 600.
    tap(350, 1136 - 550);  // on the button
    EXPECT_EQ(journal, (std::vector<std::string>{"menu began", "menu ended"}));
    journal.clear();
    tap(10, 10);  // elsewhere: the dialog swallows it
    EXPECT_EQ(journal, (std::vector<std::string>{"menu began", "dialog began", "dialog ended"}));

    // A newer dialog at the same priority sits above the older one.
    journal.clear();
    ClaimingLayer* newer = makeLayer("newer");
    scene->addChild(newer);
    tap(350, 1136 - 550);
    // The newer layer claims everywhere, so even the older dialog's button under this point is not
    // asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"newer began", "newer ended"}));

    // Leaving the stage unregisters.
    journal.clear();
    newer->removeFromParent();
    // The menu is not removed by name. The empty journal shows that it stopped listening together
    // with its parent.
    dialog->removeFromParent();
    tap(350, 1136 - 550);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchTest, AModalDialogsOwnMenuButtonWorksWhileTheSceneBelowGetsNothing) {
    // The game's dialog shape: a colour layer taking every touch at -128 and
    // swallowing, with its buttons in a menu (also -128) inside it.
    struct Dialog : LayerColor {
        int swallowed = 0;
        bool ccTouchBegan(Touch*, Event*) override {
            // Counts the touches that got as far as the dialog; one that the menu takes first
            // leaves it unchanged.
            ++swallowed;
            return true;
        }
    };
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Handler below(&journal, "board");
    // This handler claims everywhere and is asked after -128, so a touch that the dialog let
    // through would show up in the journal.
    dispatcher->addTargetedDelegate(&below, 0, true);

    auto* dialog = createAutoreleased<Dialog>();
    dialog->setTouchMode(TouchMode::OneByOne);
    dialog->setTouchPriority(-128);
    dialog->setTouchEnabled(true);
    int pressed = 0;
    Node* normal = Node::create();
    normal->setContentSize(Size(120, 60));
    Node* selected = Node::create();
    selected->setContentSize(Size(120, 60));
    MenuItemSprite* button = MenuItemSprite::create(normal, selected, [&](Ref*) { ++pressed; });
    button->setPosition(100, -200);
    Menu* menu = Menu::create(button, nullptr);
    dialog->addChild(menu);
    scene->addChild(dialog, 25);

    // The tap point is derived from the button itself: its anchor point in world space, turned
    // into the window pixels that tap expects. The test therefore does not depend on where the
    // menu places its origin.
    Vec2 centre = Director::getInstance()->convertToUI(button->convertToWorldSpaceAR(Vec2::ZERO));
    tap(centre.x, centre.y);
    EXPECT_EQ(pressed, 1);
    // Zero here proves that the menu was asked before the dialog although both have priority -128.
    EXPECT_EQ(dialog->swallowed, 0);
    tap(5, 5);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(dialog->swallowed, 1);
    EXPECT_TRUE(journal.empty()) << "the scene below the dialog gets nothing";
}

TEST_F(TouchTest, TouchSetHandlersGetWhatNoTargetedHandlerSwallowed) {
    Handler left(&journal, "left");
    left.area = Rect(0, 0, 384, 1136);
    SetHandler sets;
    dispatcher->addTargetedDelegate(&left, 0, true);
    dispatcher->addStandardDelegate(&sets, 0);
    // Two fingers at once: id 1 on the left half (swallowed), id 2 on the right.
    dispatcher->handleTouchesBegan({{1, 100, 100}, {2, 600, 100}});
    EXPECT_EQ(sets.began, (std::vector<int>{2}));
    // A swallowed touch is still active, so id 1 counts along with id 2.
    EXPECT_EQ(dispatcher->activeTouchCount(), 2u);
    dispatcher->handleTouchesEnded({{2, 600, 100}});
    dispatcher->handleTouchesEnded({{1, 100, 100}});
    EXPECT_EQ(sets.ended, (std::vector<int>{2}));
    // left was asked about both fingers but claimed only the one at x 100, since x 600 is beyond
    // its width of 384. Hence two begans and a single end.
    EXPECT_EQ(journal, (std::vector<std::string>{"left began", "left began", "left ended"}));
    EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchTest, ChangesDuringDeliveryWaitButARemovedHandlerHearsNothingMore) {
    Handler first(&journal, "first"), second(&journal, "second"), added(&journal, "added");
    first.area = Rect::ZERO;  // asks, never claims
    dispatcher->addTargetedDelegate(&first, 0, true);
    dispatcher->addTargetedDelegate(&second, 1, true);
    first.onBegan = [&] {
        dispatcher->removeDelegate(&second);
        dispatcher->addTargetedDelegate(&added, -1, true);
        // Makes the hook run once. It has to come last, because it destroys the closure that is
        // running, and no captured variable may be used after that.
        first.onBegan = nullptr;
    };
    tap(10, 10);
    // second was due to be asked after first refused, but its removal counts at once. added has
    // the lower priority -1, yet has to wait for the next touch.
    EXPECT_EQ(journal, (std::vector<std::string>{"first began"}));
    EXPECT_FALSE(dispatcher->isRegistered(&second));
    journal.clear();
    tap(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"added began", "added ended"}));

    // A claimer removed in the middle of its touch gets no end.
    journal.clear();
    dispatcher->handleTouchesBegan({{0, 10, 10}});
    dispatcher->removeDelegate(&added);
    dispatcher->handleTouchesEnded({{0, 10, 10}});
    EXPECT_EQ(journal, (std::vector<std::string>{"added began"}));
}

TEST_F(TouchTest, TouchesArriveInDesignSpaceWhateverTheWindow) {
    Director::getInstance()->setFrameSize(1536, 1536);  // scale 2, 184 cut top and bottom
    struct Where : TargetedTouchDelegate {
        Vec2 start, location, delta;
        bool ccTouchBegan(Touch* touch, Event*) override {
            start = touch->getLocation();
            return true;
        }
        void ccTouchMoved(Touch* touch, Event*) override {
            location = touch->getLocation();
            delta = touch->getDelta();
        }
    } where;
    dispatcher->addTargetedDelegate(&where, 0, true);
    // The window's bottom left corner is design (0, 184), because the lowest 184 units are cut
    // off. The move to window (200, 1336) is 200 pixels right and 200 up, which is 100 units each
    // at scale 2: (100, 284), with a delta of (100, 100).
    dispatcher->handleTouchesBegan({{0, 0, 1536}});
    dispatcher->handleTouchesMoved({{0, 200, 1336}});
    EXPECT_NEAR(where.start.x, 0, 1e-3f);
    EXPECT_NEAR(where.start.y, 184, 1e-3f);
    EXPECT_NEAR(where.location.x, 100, 1e-3f);
    EXPECT_NEAR(where.location.y, 284, 1e-3f);
    EXPECT_NEAR(where.delta.x, 100, 1e-3f);
    EXPECT_NEAR(where.delta.y, 100, 1e-3f);
}

TEST_F(TouchTest, TurningDispatchOffCancelsTouchesInProgressAndIgnoresNewOnes) {
    Handler a(&journal, "a");
    dispatcher->addTargetedDelegate(&a, 0, true);
    dispatcher->handleTouchesBegan({{0, 10, 10}});
    // The cancel is sent by this call. The end that follows belongs to a touch that is already
    // finished, and the tap arrives while dispatch is off, so neither adds an entry.
    dispatcher->setDispatchEvents(false);
    dispatcher->handleTouchesEnded({{0, 10, 10}});
    tap(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"a began", "a cancelled"}));
    dispatcher->setDispatchEvents(true);
    tap(10, 10);
    // Two entries from before plus a new began and ended: the handler stayed registered while
    // dispatch was off.
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(TouchTest, BackKeyGoesToTheNewestListeningLayerOnStage) {
    struct BackLayer : Layer {
        std::vector<std::string>* journal = nullptr;
        void keyBackClicked() override { journal->push_back(getName()); }
    };
    auto makeLayer = [&](const std::string& name) {
        auto* layer = createAutoreleased<BackLayer>();
        layer->journal = &journal;
        layer->setName(name);
        layer->setKeypadEnabled(true);
        return layer;
    };
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    BackLayer* map = makeLayer("map");
    scene->addChild(map);
    BackLayer* dialog = makeLayer("dialog");
    // dialog was created later and has its keypad enabled, but it is not on stage yet, so map gets
    // the key.
    EXPECT_TRUE(keypad->dispatchBackClicked());
    scene->addChild(dialog);
    EXPECT_TRUE(keypad->dispatchBackClicked());
    dialog->removeFromParent();
    EXPECT_TRUE(keypad->dispatchBackClicked());
    map->setKeypadEnabled(false);
    // With map switched off no listener is left on stage, and the false result tells the caller
    // that nobody took the key.
    EXPECT_FALSE(keypad->dispatchBackClicked());
    EXPECT_EQ(journal, (std::vector<std::string>{"map", "dialog", "map"}));
}

} // namespace

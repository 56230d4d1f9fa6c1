// Menus driven through the touch dispatcher: which touches a menu claims,
// how the highlight follows the finger, activation, and the button kinds.
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Menu.h"
#include "platform/MenuItemLabel.h"
#include "platform/MenuItemSprite.h"
#include "platform/MenuItemToggle.h"
#include "platform/Scene.h"
#include "platform/Singletons.h"
#include "platform/Sprite.h"
#include "platform/Texture2D.h"
#include "platform/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A layer that claims every touch it is offered, to see what a menu let through.
class Catcher : public Layer {
public:
    // OneByOne mode gets each touch delivered through ccTouchBegan. A lower priority number is
    // asked earlier: a catcher at 0 comes after a menu at its default -128, and one at -128 comes
    // before a menu moved to -100.
    static Catcher* create(int priority) {
        auto* layer = createAutoreleased<Catcher>();
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    // Returning true claims the touch, which also keeps it from handlers further down the order.
    // The count therefore tells how many touches got past whatever was asked first.
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The texture size becomes the sprite's content size, and that size is what the tests build their
// hit areas on. Fractions are cut off by the int conversion, so pass whole numbers.
Sprite* picture(float w, float h) { return Sprite::createWithTexture(Texture2D::create("", int(w), int(h))); }

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The toggle test searches the log for a message; starting empty keeps a line left by an
        // earlier test from satisfying it.
        Log::clear();
        director = Director::getInstance();
        // Fixes the window at 768 x 1136 before the scene is made. The centre test depends on it:
        // half of that is (384, 568).
        director->setFrameSize(768, 1136);
        scene = Scene::create();
        director->runWithScene(scene);
        // Priority 0 puts this layer behind menus at -128, so below->began counts the touches a
        // menu declined.
        below = Catcher::create(0);
        scene->addChild(below);
    }
    void TearDown() override {
        // The singletons go first and the queue is emptied after them, so work queued during their
        // destruction is dropped too and cannot run in the next test. The fixture's raw pointers
        // are stale from here on; SetUp fetches fresh ones.
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }

    // Tests speak in design coordinates, but the dispatcher's handlers take view points, hence the
    // conversion. The touch id is fixed at 1, so successive began, moved and ended calls belong to
    // the same finger.
    void send(void (TouchDispatcher::*phase)(const std::vector<TouchPoint>&), const Vec2& designPoint) {
        Vec2 view = director->convertToUI(designPoint);
        (director->getTouchDispatcher()->*phase)({TouchPoint{1, view.x, view.y}});
    }
    void began(const Vec2& p) { send(&TouchDispatcher::handleTouchesBegan, p); }
    void moved(const Vec2& p) { send(&TouchDispatcher::handleTouchesMoved, p); }
    void ended(const Vec2& p) { send(&TouchDispatcher::handleTouchesEnded, p); }
    void cancelled(const Vec2& p) { send(&TouchDispatcher::handleTouchesCancelled, p); }
    // Both phases are needed: a menu claims and highlights on began, but activates on ended.
    void tap(const Vec2& p) {
        began(p);
        ended(p);
    }

    // A 100 x 50 button at `position` counting its activations.
    MenuItemSprite* button(const Vec2& position, int* activations) {
        // The callback keeps the raw counter pointer, so the counter has to live as long as the
        // item can still be activated. The item is anchored at its centre: at (200, 300) it covers
        // x from 150 to 250 and y from 275 to 325.
        auto* item = MenuItemSprite::create(picture(100, 50), picture(100, 50),
                                            [activations](Ref*) { ++*activations; });
        item->setPosition(position);
        return item;
    }
    // A menu at (0, 0) so items sit at screen coordinates.
    Menu* screenMenu(const std::vector<MenuItem*>& items, Node* parent = nullptr) {
        Menu* menu = Menu::createWithArray(items);
        // A new menu starts at the window centre. Left there, an item placed at (200, 300) would
        // appear at (584, 868) and the tests' taps would miss it.
        menu->setPosition(Vec2::ZERO);
        (parent ? parent : scene)->addChild(menu);
        return menu;
    }

    // These are borrowed pointers: the director holds the running scene, and the scene holds the
    // catcher as its child.
    Director* director = nullptr;
    Scene* scene = nullptr;
    Catcher* below = nullptr;
};

TEST_F(MenuTest, TapOnAnItemActivatesItAndNothingBelowSeesIt) {
    int a = 0;
    MenuItem* sender = nullptr;
    MenuItemSprite* item = button(Vec2(200, 300), &a);
    // This replaces the callback that button() installed, so the lambda has to count for itself;
    // one tap still adds one, not two.
    item->setCallback([&](Ref* s) {
        ++a;
        sender = dynamic_cast<MenuItem*>(s);
    });
    Menu* menu = screenMenu({item});
    EXPECT_EQ(menu->getHandlerPriority(), -128);

    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(sender, item);
    EXPECT_EQ(below->began, 0);
    tap(Vec2(249, 324));  // just inside the corner
    EXPECT_EQ(a, 2);

    tap(Vec2(260, 300));  // outside: the touch goes on to the layer below
    EXPECT_EQ(a, 2);
    EXPECT_EQ(below->began, 1);

    // The hit area follows the item's scale.
    item->setScale(2);
    // At scale 2 the half width grows from 50 to 100, so the button now reaches x = 300. At scale
    // 1 this point would lie 40 past its right edge.
    tap(Vec2(290, 300));
    EXPECT_EQ(a, 3);
}

TEST_F(MenuTest, NewMenuSitsAtTheWindowCentre) {
    int a = 0;
    MenuItemSprite* item = button(Vec2::ZERO, &a);
    // The closing nullptr is accepted but not required: the alignment test calls the same create
    // without one. With the item at the menu's origin, a tap on the menu's position hits it.
    Menu* menu = Menu::create(item, nullptr);
    scene->addChild(menu);
    EXPECT_EQ(menu->getPosition(), Vec2(384, 568));
    tap(Vec2(384, 568));
    EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, HighlightFollowsTheFingerAndOnlyTheItemUnderItActivates) {
    int a = 0, b = 0;
    MenuItemSprite* itemA = button(Vec2(200, 300), &a);
    MenuItemSprite* itemB = button(Vec2(400, 300), &b);
    Menu* menu = screenMenu({itemA, itemB});

    began(Vec2(200, 300));
    EXPECT_TRUE(itemA->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::TrackingTouch);
    // The finger is already claimed, so moving onto another item shifts the highlight without a
    // new began. The point is inside itemB, which spans x from 350 to 450 and y from 275 to 325.
    moved(Vec2(400, 310));
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_TRUE(itemB->isSelected());
    // Leaving both items clears the selection but not the claim: the menu goes on tracking until
    // the finger lifts.
    moved(Vec2(600, 900));
    EXPECT_FALSE(itemB->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    ended(Vec2(600, 900));
    EXPECT_EQ(a + b, 0) << "lifting the finger off every item activates nothing";
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);

    // Here the finger goes from A to B and back. What counts is the item under it at the end, so A
    // fires once although the highlight left it in between, and B, merely passed over, does not
    // fire.
    began(Vec2(200, 300));
    moved(Vec2(400, 300));
    moved(Vec2(205, 295));
    ended(Vec2(205, 295));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(itemA->isSelected());
    EXPECT_EQ(below->began, 0);
}

TEST_F(MenuTest, CancelledTouchOnlyRemovesTheHighlight) {
    int a = 0;
    MenuItemSprite* item = button(Vec2(200, 300), &a);
    Menu* menu = screenMenu({item});
    began(Vec2(200, 300));
    cancelled(Vec2(200, 300));
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(a, 0);
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    // A second tap shows that cancelling left the menu ready to claim again, not stuck tracking
    // the old touch.
    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, DisabledOrHiddenMenusAndItemsClaimNothing) {
    struct Case {
        const char* name;
        // Called with block true to put the obstacle in place and with false to lift it, so one
        // lambda serves both halves of a case.
        std::function<void(Node* grandparent, Node* parent, Menu*, MenuItem*, bool block)> set;
    } cases[] = {
        {"menu disabled", [](Node*, Node*, Menu* m, MenuItem*, bool block) { m->setEnabled(!block); }},
        {"item disabled", [](Node*, Node*, Menu*, MenuItem* i, bool block) { i->setEnabled(!block); }},
        {"item hidden", [](Node*, Node*, Menu*, MenuItem* i, bool block) { i->setVisible(!block); }},
        {"menu hidden", [](Node*, Node*, Menu* m, MenuItem*, bool block) { m->setVisible(!block); }},
        {"parent hidden", [](Node*, Node* p, Menu*, MenuItem*, bool block) { p->setVisible(!block); }},
        {"grandparent hidden", [](Node* g, Node*, Menu*, MenuItem*, bool block) { g->setVisible(!block); }},
    };
    // Each case builds its own grandparent, parent and menu. The plain nodes stay at the origin,
    // so the button is still at (200, 300) on screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* grandparent = Node::create();
        Node* parent = Node::create();
        grandparent->addChild(parent);
        scene->addChild(grandparent);
        int a = 0;
        MenuItemSprite* item = button(Vec2(200, 300), &a);
        Menu* menu = screenMenu({item}, parent);

        // The catcher is shared by the cases and its count keeps growing, so each case compares
        // against the value it started with.
        int belowBefore = below->began;
        c.set(grandparent, parent, menu, item, true);
        tap(Vec2(200, 300));
        EXPECT_EQ(a, 0);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(below->began, belowBefore + 1) << "the touch went on";

        c.set(grandparent, parent, menu, item, false);
        tap(Vec2(200, 300));
        EXPECT_EQ(a, 1) << "the same tap works once unblocked";
        // By now this menu is unblocked and would claim the next case's tap at the same spot, so
        // its whole branch has to leave the scene.
        grandparent->removeFromParent();
    }
}

TEST_F(MenuTest, DialogMenuIsAskedBeforeItsDialogAtTheSamePriority) {
    // The dialog gets the menu's own default priority, so the number cannot decide who is asked
    // first. The menu, being the dialog's child, wins the tie.
    Catcher* dialog = Catcher::create(-128);
    scene->addChild(dialog);
    int a = 0;
    Menu* menu = screenMenu({button(Vec2(200, 300), &a)}, dialog);
    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(dialog->began, 0);
    tap(Vec2(500, 500));
    EXPECT_EQ(dialog->began, 1);
    EXPECT_EQ(below->began, 0) << "the dialog swallows what its menu lets through";

    // -100 is a larger number than the dialog's -128, so the dialog is now asked first. It claims
    // whatever it is offered, and the button stays at one activation.
    menu->setHandlerPriority(-100);  // now behind the dialog
    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(dialog->began, 2);
}

TEST_F(MenuTest, ActivationMayCloseTheScreenHoldingTheMenu) {
    Node* panel = Node::create();
    scene->addChild(panel);
    int a = 0;
    MenuItemSprite* item = button(Vec2(200, 300), &a);
    screenMenu({item}, panel);
    // The callback runs while the menu is still handling the end of the touch, so the menu and
    // item are taken off the scene in the middle of their own code. The menu must not depend on
    // still being attached once activate() returns.
    item->setCallback([&](Ref*) {
        ++a;
        panel->removeFromParent();  // the panel, its menu and the item go away
    });
    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1);
    // With the menu gone the same tap falls through to the catcher, whose count goes from 0 to 1.
    tap(Vec2(200, 300));
    EXPECT_EQ(a, 1) << "a removed menu takes no more touches";
    EXPECT_EQ(below->began, 1);
}

class Handler : public Ref {
public:
    // Keeps the sender's address for comparison and takes no reference to it.
    void onPress(Ref* sender) { presses.push_back(sender); }
    std::vector<Ref*> presses;
};

TEST_F(MenuTest, TargetAndSelectorCallbacks) {
    Handler handler;  // the screen owning the menu; items do not retain it
    // The handler lives on the stack, so it must outlast the last activation of the item.
    // activate() is called directly here, with no menu or touch involved.
    auto* item = MenuItemSprite::create(picture(40, 40), nullptr, &handler, menu_selector(Handler::onPress));
    item->activate();
    EXPECT_EQ(handler.presses, std::vector<Ref*>{item});
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(handler.presses.size(), 1u) << "a disabled item does nothing";
}

TEST_F(MenuTest, SpriteButtonShowsThePictureForItsState) {
    Sprite* normal = picture(80, 40);
    // Slightly larger than the normal picture, so the size check below would fail if the pressed
    // picture had a say in the item's size.
    Sprite* pressed = picture(84, 42);
    Sprite* grey = picture(80, 40);
    auto* full = MenuItemSprite::create(normal, pressed, grey);
    EXPECT_EQ(full->getContentSize(), Size(80, 40)) << "sized by the normal picture";
    // Pictures are anchored at their lower left corner so that they fill the item from its own
    // corner, while the item itself is placed by its centre.
    EXPECT_EQ(normal->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(full->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // Writes one character per picture in the order normal, pressed, disabled: 1 for visible, 0
    // for hidden, - for absent. "010" means that just the pressed picture shows.
    auto shown = [](MenuItemSprite* item) {
        std::string s;
        for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            s += image ? (image->isVisible() ? "1" : "0") : "-";
        return s;
    };
    EXPECT_EQ(shown(full), "100");
    full->selected();
    EXPECT_EQ(shown(full), "010");
    full->unselected();
    EXPECT_EQ(shown(full), "100");
    full->setEnabled(false);
    EXPECT_EQ(shown(full), "001");
    full->setEnabled(true);
    EXPECT_EQ(shown(full), "100");

    // Without a pressed or disabled picture the normal one stands in.
    auto* bare = MenuItemSprite::create(picture(10, 10), nullptr);
    bare->selected();
    EXPECT_EQ(shown(bare), "1--");
    bare->setEnabled(false);
    EXPECT_EQ(shown(bare), "1--");

    // Replacing a picture swaps the child.
    Sprite* newNormal = picture(90, 45);
    // Setting a new normal picture also resizes the item, here from 80 x 40 to 90 x 45, so its hit
    // area changes with it.
    full->setNormalImage(newNormal);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(newNormal->getParent(), full);
    EXPECT_EQ(full->getContentSize(), Size(90, 45));
}

TEST_F(MenuTest, ButtonsPassColourAndOpacityToTheirPictures) {
    Sprite* normal = picture(10, 10);
    auto* item = MenuItemSprite::create(normal, picture(10, 10));
    Menu* menu = screenMenu({item});
    item->setColor(Color3B::GRAY);
    EXPECT_EQ(normal->getDisplayedColor(), Color3B::GRAY);
    // The opacity is set on the menu and read two levels down, so both the menu and the item have
    // to cascade it.
    menu->setOpacity(128);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128);
}

TEST_F(MenuTest, ToggleCyclesThenCalls) {
    std::vector<unsigned> seen;
    // Declared before create() because the callback captures the variable by reference and reads
    // it later, once the assignment has been made.
    MenuItemToggle* toggle = nullptr;
    auto* on = MenuItemSprite::create(picture(60, 30), nullptr);
    auto* off = MenuItemSprite::create(picture(64, 32), nullptr);
    auto* muted = MenuItemSprite::create(picture(20, 20), nullptr);
    toggle = MenuItemToggle::create([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); }, {on, off, muted});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(on->getParent(), toggle);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));

    toggle->activate();
    toggle->activate();
    toggle->activate();
    // The index moves on before the callback runs, so the first call already sees 1. After the
    // third item it wraps round to 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0}));
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr) << "only the shown item is a child";
    EXPECT_EQ(toggle->getContentSize(), Size(64, 32));
    // The shown item is centred in the toggle, which has taken its size: half of 64 x 32 is (32,
    // 16).
    EXPECT_EQ(off->getPosition(), Vec2(32, 16));

    // With three items the valid indices are 0 to 2. An index beyond them leaves the selection
    // alone and logs a line.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(Log::contains("no item 7"));

    toggle->setEnabled(false);
    EXPECT_FALSE(off->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "a disabled toggle does not cycle";
    // Four activations, four calls: neither the rejected index nor the disabled activation reached
    // the callback.
    EXPECT_EQ(seen.size(), 4u);

    // Pressing through a menu: the shown item is highlighted with it.
    toggle->setEnabled(true);
    toggle->setPosition(Vec2(300, 300));
    screenMenu({toggle});
    began(Vec2(300, 300));
    EXPECT_TRUE(off->isSelected());
    ended(Vec2(300, 300));
    // Lifting the finger cycles on to the third item, yet the one that was pressed must not keep
    // its highlight, or it would still look pressed when its turn comes again.
    EXPECT_FALSE(off->isSelected());
    EXPECT_EQ(toggle->getSelectedIndex(), 2u);
}

TEST_F(MenuTest, LabelButtonGrowsWhilePressedAndGreysWhenDisabled) {
    Sprite* text = picture(50, 20);
    text->setColor(Color3B(10, 20, 30));
    auto* item = MenuItemLabel::create(text);
    EXPECT_EQ(item->getContentSize(), Size(50, 20));
    // Starts from a scale other than 1 to show that the press multiplies the current scale and
    // that release returns to that value, not to 1.
    item->setScale(0.5f);
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f * MenuItemLabel::kPressedZoom);
    item->unselected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    // Disabling recolours the label itself, so the item has to remember the earlier colour to
    // restore it on enabling.
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B(10, 20, 30));
}

TEST_F(MenuTest, AlignmentStacksItemsAroundTheOrigin) {
    auto* a = MenuItemSprite::create(picture(100, 40), nullptr);
    auto* b = MenuItemSprite::create(picture(60, 20), nullptr);
    b->setScale(2);  // counts as 120 x 40
    Menu* menu = Menu::create(a, b);
    // The stack is 40 + 10 + 40 = 90 high, so it runs from 45 down to -45. The first item takes
    // the top, with its centre at 45 - 20 = 25; the second has its centre at -45 + 20 = -25.
    menu->alignItemsVerticallyWithPadding(10);
    EXPECT_EQ(a->getPosition(), Vec2(0, 25));
    EXPECT_EQ(b->getPosition(), Vec2(0, -25));
    // The row is 100 + 10 + 120 = 230 wide and starts at -115. The centres are -115 + 50 = -65
    // and, after the gap, -5 + 60 = 55. The y values from the vertical pass are reset to 0.
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_EQ(a->getPosition(), Vec2(-65, 0));
    EXPECT_EQ(b->getPosition(), Vec2(55, 0));
}

} // namespace

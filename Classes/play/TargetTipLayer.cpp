/*
 * Turns a level's target list into one sentence and a row of pictures, and shows them on a panel
 * that drops in and leaves again. The targets are first sorted into groups, from which both the
 * wording and the pictures are taken. init builds everything with the panel above the screen, and
 * entering the scene starts the drop and the timer. The timer and a touch both lead to moveAway,
 * which plays the exit and then has onMoveAway run the callback and remove the layer. Two flags
 * keep the exit and the callback from running twice.
 */
#include "play/TargetTipLayer.h"

#include <cstdio>

#include "board/BoardTypes.h"
#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/VisibleScreen.h"

using namespace engine;

namespace {
// How much of the panel's width the message may take.
constexpr float kTextRoom = 0.88f;
struct TargetGroups {
    int groups = 0;
    int customers = 0;
    bool hasCustomers = false;
    bool hasDrops = false;
    bool hasCovers = false;
    bool hasRecipe = false;
    std::vector<std::pair<int, int>> recipe;  // (kind, type) of the recipe's targets
};

// Each entry falls into the first group that fits: an order of 1 or more means a customer,
// whatever its kind. The has flags make a group count once, however many entries it has.
TargetGroups groupTargets(const ValueVector& targets) {
    TargetGroups g;
    int lastOrder = -1;
    for (const Value& value : targets) {
        if (!value.isMap())
            continue;
        const ValueMap& target = value.asValueMap();
        const int order = findInt(target, "order"), kind = findInt(target, "kind"), type = findInt(target, "type");
        if (order >= 1) {
            if (!g.hasCustomers)
                ++g.groups;
            g.hasCustomers = true;
            // A customer may have several targets, so only a change of order counts. Orders 1, 1,
            // 2 give two customers, but 1, 2, 1 would give three: one customer's targets must
            // stand together.
            if (order != lastOrder)
                ++g.customers;
            lastOrder = order;
        } else if (kind == KindTreat && type == CandyDrop) {
            if (!g.hasDrops)
                ++g.groups;
            g.hasDrops = true;
        } else if (kind == KindCover && type == 1) {
            if (!g.hasCovers)
                ++g.groups;
            g.hasCovers = true;
        } else {
            if (!g.hasRecipe)
                ++g.groups;
            g.hasRecipe = true;
            g.recipe.emplace_back(kind, type);
        }
    }
    return g;
}

// The pattern must hold exactly one %s. Text beyond 511 characters is cut off.
std::string format(const char* pattern, const std::string& text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
    return buffer;
}
} // namespace

TargetTipLayer* TargetTipLayer::create(const ValueVector& targets, std::function<void()> callback) {
    return createAutoreleased<TargetTipLayer>(targets, std::move(callback));
}

// The phrases are joined in a fixed order, whatever the order of the list. The count of groups
// tells a phrase whether it stands alone and takes a full stop, or whether another follows.
std::string TargetTipLayer::composeText(const ValueVector& targets) {
    const TargetGroups g = groupTargets(targets);
    std::string text = " ";
    int phrases = 0;
    if (g.hasCustomers) {
        char buffer[64];
        if (g.customers == 1)
            std::snprintf(buffer, sizeof buffer, g.groups == 1 ? "Serve 1 customer." : "Serve 1 customer");
        else
            std::snprintf(buffer, sizeof buffer, g.groups == 1 ? "Serve %d customers." : "Serve %d customers", g.customers);
        text = buffer;
        phrases = 1;
    }
    if (g.hasCovers) {
        text = "Break all of the waffle cones.";
        ++phrases;
    }
    if (g.hasDrops) {
        // Customers and drops alone are joined by "and". With a recipe as a third group a comma is
        // used here, since the recipe phrase brings its own "and".
        if (phrases == 1)
            text = format(g.groups < 3 ? "%s and box the pastries\n for the bake sale" : "%s,box the pastries\n for the bake sale", text);
        else if (phrases == 2)
            text = format("%s and box the pastries\n for the bake sale", text);
        else
            text = g.groups == 1 ? "Box the pastries for the bake sale." : "Box the pastries for the bake sale";
        ++phrases;
    }
    if (g.hasRecipe)
        text = g.groups < 2 ? std::string("Follow the recipe.") : format("%s\n and Follow the recipe.", text);
    return text;
}

// A kind or type without a picture leaves the name empty and gives nullptr, which init skips.
Sprite* TargetTipLayer::getRecipeName(int kind, int type) {
    std::string name;
    switch (kind) {
    case KindTreat:
        // Treat types 12 and 13 use the pictures numbered 7 and 8; other types use their own
        // number. The tag set below keeps the type as given, so 12 stays 12.
        name = "fruit_" + std::to_string(type == 12 ? 7 : type == 13 ? 8 : type) + "_0.png";
        break;
    case KindCover:
        name = type == 1 ? "cover_ice.png" : "";
        break;
    case KindObstacle:
        name = type == ObstructChocolate0 ? "obstruct_chocoolate_0.png"
             : type == ObstructColorIce   ? "obstruct_ice_0.png"
             : type == ObstructCage       ? "obstruct_cage_0.png"
                                          : "";
        break;
    case KindBomb:
        name = type == BombHorn ? "bomb_horn_vert.png" : type == BombRect ? "bomb_rect_collect.png"
             : type == BombColor ? "bomb_color_0.png" : "";
        break;
    default:
        break;
    }
    if (name.empty())
        return nullptr;
    Sprite* picture = Sprite::createWithSpriteFrameName(name);
    if (kind == KindTreat)
        picture->setTag(type);
    return picture;
}

// The text is measured and scaled before the pictures are placed, because their height on the
// panel depends on its scaled height.
bool TargetTipLayer::init(const ValueVector& targets, std::function<void()> callback) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 125)))
        return false;
    _callback = std::move(callback);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    const VisibleScreen screen = VisibleScreen::current();
    _panel = Sprite::createWithSpriteFrameName("level_target_tips.png");
    // The panel waits with its centre half a screen above the top edge: at 1.5 times the height,
    // 1500 on a screen 1000 high.
    _panel->setPosition(screen.at(0.5f, 0).x, screen.origin.y + 1.5f * screen.size.height);
    addChild(_panel);
    const Size panel = _panel->getContentSize();

    _text = Label::createWithTTF(composeText(targets), "DRAgu.ttf", 35);
    _text->setColor(Color3B(100, 100, 100));
    _text->setAnchorPoint(Vec2(0.5f, 0.5f));
    _text->setHorizontalAlignment(TextHAlignment::Center);
    // A message about several kinds of target makes long lines: they shrink
    // to the panel rather than run out of it.
    const float room = panel.width * kTextRoom;
    // On a panel 600 wide the room is 528, so a text 660 wide is scaled to 0.8. Shorter texts keep
    // their size.
    if (_text->getContentSize().width > room)
        _text->setScale(room / _text->getContentSize().width);

    const TargetGroups g = groupTargets(targets);
    for (const auto& [kind, type] : g.recipe)
        if (Sprite* picture = getRecipeName(kind, type))
            _recipes.push_back(picture);
    // Laid out in screen terms, then taken into the panel as it will stand
    // at the centre of the window.
    const float panelLeft = Director::getInstance()->getWinSize().width / 2 - panel.width / 2;
    const size_t n = _recipes.size();
    for (size_t i = 0; i < n; ++i) {
        Sprite* picture = _recipes[i];
        // Several pictures spread evenly from 0.37 to 0.63 of the visible width: three stand at
        // 0.37, 0.5 and 0.63. A single one is centred on its own, which also avoids dividing by n
        // - 1 = 0.
        const float x = n == 1 ? screen.at(0.5f, 0).x
                               : screen.origin.x + 0.37f * screen.size.width + float(i) * 0.26f * screen.size.width / float(n - 1);
        const float y = 0.45f * panel.height - 0.65f * _text->getContentSize().height * _text->getScale() - 0.05f * picture->getContentSize().height;
        picture->setPosition(x - panelLeft, y);
        _panel->addChild(picture);
    }
    // With pictures below it, the text moves up by a little over half the height of the last one;
    // without any it stays at 0.45 of the panel.
    const float lift = n ? 0.55f * _recipes.back()->getContentSize().height : 0;
    _text->setPosition(panel.width / 2, 0.45f * panel.height + lift);
    _panel->addChild(_text);
    return true;
}

void TargetTipLayer::onEnter() {
    LayerColor::onEnter();
    moveToCenter();
}

void TargetTipLayer::moveToCenter() {
    DataManager::getInstance()->playEffect("remind_down.mp3");
    const Size win = Director::getInstance()->getWinSize();
    _panel->runAction(Sequence::create(DelayTime::create(0.1f),
                                       EaseBackOut::create(MoveTo::create(0.4f, Vec2(win.width / 2, win.height / 2))),
                                       nullptr));
    // The time runs from the start of the drop, which takes 0.5 s with its delay, so the panel
    // rests for about 2.5 s.
    runAfter(kShowSeconds, [this] { moveAway(0); });
}

// Returning true claims the touch even when the layer is already closing.
bool TargetTipLayer::ccTouchBegan(Touch*, Event*) {
    moveAway(0);
    return true;
}

void TargetTipLayer::moveAway(float) {
    // A second touch, or the timer running out during the exit, would otherwise restart the
    // movement and the sound.
    if (_closing)
        return;
    _closing = true;
    DataManager::getInstance()->playEffect("remind_up.mp3");
    const Size win = Director::getInstance()->getWinSize();
    // A touch may come while the panel is still dropping; its move must end before the one upwards
    // starts.
    _panel->stopAllActions();
    _panel->runAction(Sequence::create(DelayTime::create(0.1f),
                                       EaseBackIn::create(MoveTo::create(0.4f, Vec2(win.width / 2, 1.5f * win.height))),
                                       nullptr));
    runAction(FadeTo::create(0.5f, 0));
    // This matches the panel's 0.1 s delay plus 0.4 s move, and the fade.
    runAfter(0.5f, [this] { onMoveAway(); });
}

void TargetTipLayer::onMoveAway() {
    if (_finished)
        return;
    // Set before the callback, so a call back into this method from there does nothing.
    _finished = true;
    // Keep ourselves alive while the callback runs and we leave the scene.
    RefPtr<TargetTipLayer> self(this);
    if (_callback)
        _callback();
    removeFromParent();
}

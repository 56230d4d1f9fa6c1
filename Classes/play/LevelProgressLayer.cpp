/*
 * Shows what is still missing when the moves run out and settles the offer to play on. The rows
 * are built once from the level's targets and the counts gathered so far. Playing on takes the
 * coins and resumes the play scene; giving up, which the close button also does, hands over to the
 * failed dialog once the panel has gone. Both share _done, so only one outcome can happen, and
 * both reach the scene through the parent.
 */
#include "play/LevelProgressLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/Box.h"
#include "board/LevelFile.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Sprite.h"
#include "platform/Value.h"
#include "platform/analytics/Analytics.h"
#include "play/LevelFailedLayer.h"
#include "play/LevelHeading.h"
#include "play/LevelTargets.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr float kRowFont = 43.875f;
constexpr int kMaxRows = 4;

// A missing key reads as 0, so a target without an "order" entry is looked up under order 0.
int intOf(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}
} // namespace

bool LevelProgressLayer::init() {
    setInOutMode(InOutModeSlide);
    return initCommon();
}

void LevelProgressLayer::initInner() {
    LevelHeading::add(_layerBG, DataManager::getInstance()->getCurLevel());
    addPanelPicture("level_fail_addmove.png", 0.5f, 0.77f, 2);
    addPanelPicture("level_fail_words.png", 0.5f, 0.63f, 2);
    addRows(addPanelPicture("level_complete_bg2.png", 0.5f, 0.37f, 1));

    auto* giveUp = UIUtils::createButton("quitlayer_quit.png", [this](Ref* sender) { onGiveUp(sender); });
    auto* playOn = UIUtils::createButton("level_fail_play_on.png", [this](Ref* sender) { onPlayOn(sender); });
    addFootButtons(giveUp, playOn, 0.12f, false);
    addCloseButton(_layerBG);
    _playOn = playOn;
    _giveUp = giveUp;
}

void LevelProgressLayer::addRows(Node* inner) {
    DataManager* data = DataManager::getInstance();
    struct Row {
        std::string picture;
        int gathered;
        int required;
    };
    std::vector<Row> rows;
    for (const Value& value : data->getLevelTarget()) {
        if (!value.isMap())
            continue;
        const ValueMap& target = value.asValueMap();
        // The cap holds for treats only; the cover row is added afterwards, so a cover level can
        // show five rows.
        if (intOf(target, "kind") != KindTreat || int(rows.size()) >= kMaxRows)
            continue;
        const int order = intOf(target, "order"), type = intOf(target, "type");
        rows.push_back({LevelTargets::getUpdateSpriteName(KindTreat, type), std::max(data->getLevelGatherNum(order, KindTreat, type), 0), intOf(target, "num")});
    }
    if (LevelFile::isCoverMode(data->getGameMode()))
        rows.push_back({"cover_ice.png", int(data->getCurJerryClear()), int(data->getCurJerryGoal())});
    _rows = int(rows.size());
    const Size box = inner->getContentSize();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The divisor counts at least two rows, so a single row stands at 0.7 of the height
        // instead of sinking towards the middle. Two rows stand at 0.7 and 0.3, four at about
        // 0.83, 0.61, 0.39 and 0.17.
        const float y = box.height * (1 - (float(i) + 0.75f) / float(std::max<size_t>(rows.size(), 2) + 0.5f));
        Sprite* picture = Sprite::createWithSpriteFrameName(rows[i].picture);
        picture->setScale(0.8f);
        picture->setPosition(Vec2(box.width * 0.22f, y));
        inner->addChild(picture);
        char text[32];
        // Two ints of up to 11 characters, the slash and the terminator need 24 bytes, so the
        // buffer holds the longest text.
        std::snprintf(text, sizeof text, "%d/%d", rows[i].gathered, rows[i].required);
        Label* count = Label::createWithTTF(text, "DRAgu.ttf", kRowFont);
        count->setColor(Color3B(120, 70, 40));
        count->setPosition(Vec2(box.width * 0.52f, y));
        inner->addChild(count);
        Sprite* mark = Sprite::createWithSpriteFrameName(rows[i].gathered >= rows[i].required ? "collect_ok.png"
                                                                                              : "collect_fail.png");
        mark->setPosition(Vec2(box.width * 0.8f, y));
        inner->addChild(mark);
    }
}

void LevelProgressLayer::moveToCenter() {
    CommonLayer::moveToCenter();
    runAction(FadeTo::create(0.4f, 125));
}

void LevelProgressLayer::disappear() {
    _layerBG->runAction(EaseBackIn::create(MoveTo::create(0.4f, Vec2(_winSize.width * 1.5f, _layerBG->getPositionY()))));
}

// Null when the parent is not a play scene; the callers test for it.
PlayScene* LevelProgressLayer::play() const { return dynamic_cast<PlayScene*>(getParent()); }

void LevelProgressLayer::onPlayOn(Ref*) {
    if (_done.fired())
        return;
    DialogMotion::playClick();
    DataManager* data = DataManager::getInstance();
    if (int(data->getCurCoins()) < kPlayOnPrice) {
        MessageBox::show(kNotEnoughCoins);
        return;
    }
    // From here on giving up or closing does nothing, so a paid offer cannot also end in the
    // failed dialog.
    _done.fire();
    data->takeCurCoins(kPlayOnPrice);
    analytics::Analytics::getInstance()->use("AddMove", 1, kPlayOnPrice);
    PlayScene* scene = play();
    // The coins are already taken, so the scene redraws the reduced amount.
    if (scene)
        scene->updateCoinUI();
    disappear();
    // The fade lasts as long as the panel's slide, and the layer is removed only after both; the
    // game itself resumes at once below.
    runAction(Sequence::create(FadeTo::create(0.4f, 0), RemoveSelf::create(), nullptr));
    if (scene)
        scene->playOnGame();
}

void LevelProgressLayer::onGiveUp(Ref*) {
    // Unlike onPlayOn, this tests and sets the guard in one step, because giving up has no
    // condition that could still fail.
    if (!_done.fire())
        return;
    DialogMotion::playClick();
    DialogMotion::playCloseSound();
    PlayScene* scene = play();
    if (scene && scene->getBox())
        scene->getBox()->moveToOutside();
    // The coins were shown for the offer; the failed dialog has no use for them.
    if (scene)
        scene->hideCoins();
    disappear();
    // Waits for the 0.4 seconds of the slide before the failed dialog comes in.
    runAfter(0.4f, [this] {
        // Removing the layer from its parent may drop the last reference to it; this one keeps it
        // alive until the callback ends.
        RefPtr<LevelProgressLayer> keep(this);
        if (Node* parent = getParent()) {
            if (LevelFailedLayer* failed = LevelFailedLayer::create(FailGeneral))
                parent->addChild(failed, PlayScene::kDialogDepth, LevelFailedLayer::kTag);
            removeFromParent();
        }
    });
}

/*
 * Tells the player why the level was lost and leads on from there. Retry slides the panel off to
 * the right and puts a goal dialog on the same parent; quitting plays the closing animation.
 * Closing that goal dialog, or the end of this dialog's own animation, leads to onAfterClose and
 * so to the map. _closing, _replayed and the base's isClosing keep the two routes from running
 * together, and appear brings the panel back once the lives dialog has closed.
 */
#include "play/LevelFailedLayer.h"

#include <string>

#include "board/LevelFile.h"
#include "meta/AdUtils.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/LevelLauncher.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "platform/analytics/Analytics.h"
#include "play/LevelGoalLayer.h"
#include "play/LevelHeading.h"
#include "play/PlayScene.h"

using namespace engine;

LevelFailedLayer* LevelFailedLayer::create(FailType reason) { return createAutoreleased<LevelFailedLayer>(reason); }

std::vector<const char*> LevelFailedLayer::reasonPictures(FailType reason, bool timed) {
    switch (reason) {
    case FailTimeBomb: return {"level_fail_time_bomb.png"};
    case FailGingerbread: return {"level_fail_gingerbread.png"};
    case FailScore: return {"level_fail_score_not_enough.png", "level_fail_heart.png"};
    case FailGeneral:
    // A timed level runs out of seconds, not of moves.
    default: return {timed ? "level_fail_out_of_time.png" : "level_fail_tips.png", "level_fail_heart.png"};
    }
}

bool LevelFailedLayer::init(FailType reason) {
    // initInner picks the pictures from _reason, so it is stored before initCommon.
    _reason = reason;
    setInOutMode(InOutModeSlide);
    if (!initCommon())
        return false;
    DataManager::getInstance()->playMusic("lose.mp3", false);
    analytics::Analytics::getInstance()->failLevel(std::to_string(DataManager::getInstance()->getCurLevel()).c_str());
    return true;
}

void LevelFailedLayer::initInner() {
    LevelHeading::add(_layerBG, DataManager::getInstance()->getCurLevel());
    const std::vector<const char*> pictures =
        reasonPictures(_reason, LevelFile::isTimedMode(DataManager::getInstance()->getGameMode()));
    // One picture stands in the middle; a reason with the heart has it under
    // the words.
    const float ys[2] = {pictures.size() == 1 ? 0.55f : 0.68f, 0.45f};
    // ys has two heights, so reasonPictures must not return more than two names.
    for (size_t i = 0; i < pictures.size(); ++i)
        addPanelPicture(pictures[i], 0.5f, ys[i], 2);
    auto* quit = UIUtils::createButton("quitlayer_quit.png", [this](Ref* sender) { onClose(sender); });
    auto* retry = UIUtils::createButton("level_complete_retry.png", [this](Ref* sender) { playAgain(sender); });
    addFootButtons(quit, retry, 0.19f, true);
    addCloseButton(_layerBG);
    _quit = quit;
    _retry = retry;
}

void LevelFailedLayer::moveToCenter() {
    CommonLayer::moveToCenter();
    runAction(FadeTo::create(0.4f, 125));
}

void LevelFailedLayer::appear() {
    _layerBG->stopAllActions();
    // Stopping the old actions keeps an unfinished slide from pulling at the panel, which
    // re-enters from one screen width left of the centre.
    _layerBG->setPosition(centre() - Vec2(_winSize.width, 0));
    _layerBG->runAction(Sequence::create(DelayTime::create(0.1f), EaseBackOut::create(MoveTo::create(0.4f, centre())),
                                         nullptr));
    DialogMotion::playOpenSound();
    _closing = false;
}

void LevelFailedLayer::disappear() {
    const float half = _layerBG->getContentSize().width / 2;
    _layerBG->runAction(DialogMotion::slideOut(Vec2(_winSize.width + half, _winSize.height / 2)));
    _closing = true;
}

void LevelFailedLayer::playAgain(Ref*) {
    // fire() stands last, so a tap refused by the other checks does not use up the one replay.
    if (_closing || isClosing() || !_replayed.fire())
        return;
    DialogMotion::playClick();
    if (Node* parent = getParent()) {
        if (LevelGoalLayer* goal = LevelGoalLayer::create()) {
            // The callback captures this dialog, which therefore stays in the tree: only its panel
            // slides away below.
            goal->setOnCloseSelector([this] { onAfterClose(); });
            parent->addChild(goal, PlayScene::kDialogDepth, LevelGoalLayer::kTag);
        }
    }
    _layerBG->runAction(Sequence::create(
        DelayTime::create(0.1f),
        EaseBackOut::create(MoveTo::create(0.4f, Vec2(_winSize.width * 1.5f, _layerBG->getPositionY()))), nullptr));
}

void LevelFailedLayer::onClose(Ref*) {
    // fired() only looks at the guard, so quitting does not spend it.
    if (_closing || isClosing() || _replayed.fired())
        return;
    AdUtils::showAdmob();
    DialogMotion::playClick();
    leave(InOutModeSlide, DialogMotion::kLongFadeTime);
}

void LevelFailedLayer::onAfterClose() {
    // Both routes can end here; the guard lets the scene change happen once.
    if (!_leftForMap.fire())
        return;
    // The new map takes over the scene; the dialog goes with the play scene.
    LevelLauncher::returnToMap();
}

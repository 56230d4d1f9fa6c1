/*
 * Stores the result of a won level, then plays it back and offers the ways on. init calls record
 * before building anything, and the level, states, score and reward it fills in are what the
 * panel, stars and counters read later. moveToCenter brings the panel in and then starts the stars
 * and numbers. The buttons share the one-shot _chosen, so one accepted choice shuts out the rest,
 * and each way on ends in a goal dialog under the same parent or in goToMap.
 */
#include "play/LevelCompleteLayer.h"

#include <string>

#include "elements/Person.h"
#include "elements/VisibleArea.h"
#include "meta/AdUtils.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/LevelLauncher.h"
#include "meta/PQLabelAtlas.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/VisibleScreen.h"
#include "platform/Sprite.h"
#include "platform/analytics/Analytics.h"
#include "play/LevelGoalLayer.h"
#include "play/LevelHeading.h"
#include "play/LevelResult.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
// Starts are 0.3 seconds apart but a flight takes 0.42, so the stars overlap: the second sets off
// at 0.6, before the first lands at 0.72. The table is indexed by star, so it must hold as many
// entries as starsOf can return.
constexpr float kStarDelays[3] = {0.3f, 0.6f, 0.9f};
constexpr float kStarFlyTime = 0.42f;
constexpr float kScoreCountTime = 3;
// The panel covers the shop's counter, so the characters celebrate on the
// panel's top edge instead: their feet this far down in its frame, and as
// much room kept above their heads.
constexpr float kFeetInFrame = 8;
constexpr float kHeadRoom = 6;
// Must match the switch in addPersonEffect, where the last show is the default case.
constexpr int kShows = 3;
} // namespace

int LevelCompleteLayer::getCoinByState(LevelState state) { return LevelResult::getCoinByState(state); }

bool LevelCompleteLayer::init() {
    record();
    setInOutMode(InOutModeSlide);
    if (!initCommon())
        return false;
    analytics::Analytics::getInstance()->finishLevel(std::to_string(_level).c_str());
    AdUtils::showRaterOrAdmob(_level);
    return true;
}

void LevelCompleteLayer::record() {
    DataManager* data = DataManager::getInstance();
    _level = data->getCurLevel();
    // Read before the state is raised below, since the reward depends on the step from the old
    // state to the new.
    _oldState = data->getCurLevelState();
    _score = int(data->getCurLevelScore());
    _newState = LevelResult::stateForScore(_score, data->getTargetScore(LevelStateGood),
                                           data->getTargetScore(LevelStatePerfect));
    // A weaker replay never lowers the stored state, but _newState keeps this run's result, and
    // the stars shown follow that.
    if (_newState > _oldState)
        data->setCurLevelState(_newState);
    _reward = LevelResult::rewardFor(_oldState, _newState);
    // The test also keeps a negative amount from turning into a huge unsigned one.
    if (_reward > 0)
        data->giveCurCoins(unsigned(_reward));
    // The life taken at the start comes back with a win.
    data->giveLife(1);
}

void LevelCompleteLayer::initInner() {
    LevelHeading::add(_layerBG, _level);

    Sprite* inner = addPanelPicture("level_complete_bg2.png", 0.5f, 0.395f, 1, kInnerTag);
    const Size box = inner->getContentSize();
    // The digit cells below are given as 70 by 92 and divided by this factor, so at a factor of 2
    // they become 35 by 46; any fraction is dropped by the cast.
    const float csf = Director::getInstance()->getContentScaleFactor();
    // Adds one line to the inner box, a word picture and its number at the same height, with y as
    // a share of the box's height. It returns the number's label, which starts at 0 until
    // rewardCoins sets it.
    auto row = [&](const char* word, float y) {
        Sprite* title = Sprite::createWithSpriteFrameName(word);
        title->setPosition(Vec2(box.width * 0.3f, box.height * y));
        inner->addChild(title);
        PQLabelAtlas* digits =
            PQLabelAtlas::create("0", "complete_score_number.png", unsigned(70 / csf), unsigned(92 / csf), '0');
        digits->setAnchorPoint(Vec2(0.5f, 0.5f));
        digits->setScale(0.5f);
        digits->setPosition(Vec2(box.width * 0.68f, box.height * y));
        inner->addChild(digits, 2);
        return digits;
    };
    _rewardLabel = row("level_complete_reward.png", 0.7f);
    Sprite* coin = Sprite::createWithSpriteFrameName("map_coin.png");
    coin->setPosition(Vec2(box.width * 0.88f, box.height * 0.7f));
    inner->addChild(coin);
    _scoreLabel = row("level_complete_score.png", 0.32f);
    // The timing is set here, ahead of the setNumber call in rewardCoins. The reward label gets no
    // such setting and is stressed by its scaling instead.
    _scoreLabel->setUpdateType(UpdateTypeTimed);
    _scoreLabel->setUpdateEndTime(kScoreCountTime);

    LevelHeading::addEmptyStars(_layerBG, kEmptyStarTag);

    auto* retry = UIUtils::createButton("level_complete_retry.png", [this](Ref* sender) { playAgain(sender); });
    auto* next = UIUtils::createButton("level_complete_next.png", [this](Ref* sender) { onNextLevel(sender); });
    addFootButtons(retry, next, 0.155f, true, kMenuTag);
    _close = addCloseButton(_layerBG);
    _next = next;
    _retry = retry;
}

void LevelCompleteLayer::moveToCenter() {
    DataManager* data = DataManager::getInstance();
    if (!data->getLastPlayedBg().empty())
        data->playMusic(data->getLastPlayedBg().c_str(), true);
    DialogMotion::playOpenSound();
    // The wobble starts at 0.35 seconds, while the 0.5 second slide is still running, so the two
    // movements blend.
    _layerBG->runAction(Spawn::create(EaseBackInOut::create(MoveTo::create(0.5f, centre())),
                                      Sequence::create(DelayTime::create(0.35f), DialogMotion::wobble(), nullptr),
                                      nullptr));
    // The darkening lasts as long as the slide, so the stars set off just as the panel arrives.
    runAction(Sequence::create(FadeTo::create(0.5f, 125), CallFunc::create([this] { addStarAnimation(); }), nullptr));
}

void LevelCompleteLayer::addStarAnimation() {
    const int stars = LevelResult::starsOf(_newState);
    for (int i = 0; i < stars; ++i) {
        Sprite* star = Sprite::createWithSpriteFrameName(LevelHeading::kFullStars[i]);
        const Vec2 place = LevelHeading::starPlace(_layerBG, i);
        const Size size = star->getContentSize();
        // Starts half a star to the left and half a star up: a star 100 by 100 begins 50 left of
        // and 50 above its place. The turn from -220 by 220 ends upright, and the scale comes down
        // from 1.5 to 1.
        star->setPosition(place + Vec2(-size.width / 2, size.height / 2));
        star->setOpacity(0);
        star->setRotation(-220);
        star->setScale(1.5f);
        star->setVisible(false);
        _layerBG->addChild(star, 3, kReachedStarTag + i);
        // Counted from 1 because it goes into the sound's name, so the first star plays
        // star_1.mp3. The callback copies it, as the loop's variable is gone by then.
        const int number = i + 1;
        star->runAction(Sequence::create(
            DelayTime::create(kStarDelays[i]), Show::create(),
            EaseOut::create(Spawn::create(MoveTo::create(kStarFlyTime, place), RotateBy::create(kStarFlyTime, 220),
                                          FadeIn::create(kStarFlyTime), ScaleTo::create(kStarFlyTime, 1), nullptr),
                            2),
            CallFuncN::create([this, number](Node* node) { starAppearAnimation(node, number); }), nullptr));
    }
    // Called once, outside the loop, so the numbers start without waiting for the stars to land.
    rewardCoins();
}

void LevelCompleteLayer::starAppearAnimation(Node* star, int number) {
    DataManager::getInstance()->playEffect(("star_" + std::to_string(number) + ".mp3").c_str());
    LevelHeading::starBurst(_layerBG, star->getPosition(), true);
}

void LevelCompleteLayer::rewardCoins() {
    _scoreLabel->setNumber(_score);
    // With no improvement the reward label keeps its 0 and does not grow; the score has been set
    // already.
    if (_reward < 1)
        return;
    _rewardLabel->setNumber(_reward);
    // 0.5 is the resting scale given in initInner, so the number swells to 0.65 in one second and
    // returns in half a second. A change to one has to be made in both.
    _rewardLabel->runAction(
        Sequence::create(ScaleTo::create(1, 0.5f * 1.3f), ScaleTo::create(0.5f, 0.5f), nullptr));
}

void LevelCompleteLayer::onNextLevel(Ref*) {
    DialogMotion::playClick();
    DataManager* data = DataManager::getInstance();
    // After the last level there is no goal dialog to open, so the current level stays as it is
    // and the player goes to the map with a message.
    if (_level >= kLastLevel) {
        if (!_chosen.fire())
            return;
        data->setIsReadyToNextLevel(false);
        goToMap();
        MessageBox::show(kYouWinMessage, kYouWinTitle);
        return;
    }
    // The state is tested before fire, so a refused press does not use up the one choice and the
    // other buttons still work.
    if (data->getCurLevelState() < LevelStatePassed || !_chosen.fire())
        return;
    // Done before showLevelGoal, so the goal dialog is created with the next level already
    // current.
    data->setCurLevel(_level + 1);
    // The farthest level only moves up: replaying level 10 with 40 reached leaves it at 40.
    if (data->getFarthest() < _level + 1)
        data->setFarthest(_level + 1);
    DialogMotion::playCloseSound();
    _layerBG->runAction(EaseBackInOut::create(
        MoveTo::create(0.4f, Vec2(_winSize.width * 1.5f, _layerBG->getPositionY()))));
    showLevelGoal();
}

void LevelCompleteLayer::playAgain(Ref*) {
    // The current level is left alone, so the goal dialog opens for the same level again. Firing
    // first also keeps repeated presses silent.
    if (!_chosen.fire())
        return;
    DialogMotion::playClick();
    DialogMotion::playCloseSound();
    _layerBG->runAction(EaseBackIn::create(MoveBy::create(0.4f, Vec2(_winSize.width, 0))));
    showLevelGoal();
}

void LevelCompleteLayer::showLevelGoal() {
    Node* parent = getParent();
    LevelGoalLayer* goal = parent ? LevelGoalLayer::create() : nullptr;
    if (!goal)
        return;
    goal->setPosition(Vec2::ZERO);
    // The handler captures this layer, so the layer has to stay alive while the goal dialog can
    // still be closed. Only its panel has slid away; the layer itself is not removed here.
    goal->setOnCloseSelector([this] { goToMap(); });
    parent->addChild(goal, PlayScene::kDialogDepth, LevelGoalLayer::kTag);
}

void LevelCompleteLayer::onClose(Ref*) {
    if (!_chosen.fire())
        return;
    DialogMotion::playClick();
    goToMap();
}

void LevelCompleteLayer::goToMap() {
    // _chosen cannot guard this step: it is already spent when the goal dialog's close handler
    // arrives here. The separate flag keeps the return to the map from starting twice.
    if (_leftForMap)
        return;
    _leftForMap = true;
    LevelLauncher::returnToMap();
}

void LevelCompleteLayer::onEnter() {
    CommonLayer::onEnter();
    // Done on entering rather than in init, because the visible area is worked out from the
    // layer's place in the scene.
    addPersonEffect();
}

void LevelCompleteLayer::addPersonEffect() {
    // The screen as this dialog sees it: the play scene may show it smaller.
    const VisibleScreen screen = VisibleArea::in(this);
    // Where the panel's top edge stands once it has slid in.
    const float panelTop = centre().y + getLayerBG()->getContentSize().height / 2;
    // With the centre at 480 and a panel 600 high, the top edge is at 780 and the feet stand at
    // 772.
    const float feet = panelTop - kFeetInFrame;
    const float roof = screen.origin.y + screen.size.height - kHeadRoom;
    // The 80 beyond each side lets a character start and finish outside the visible screen.
    const float left = screen.origin.x - 80, right = screen.origin.x + screen.size.width + 80;
    auto dancer = [this, feet, roof](int order) -> Person* {
        Person* person = Person::create();
        if (!person)
            return nullptr;
        person->changeSkin(1 + int(Random::next32() % 5), true);
        // Under the panel, over the darkened scene.
        addChild(person, -1, kDancerTag + order);
        // A short screen leaves less room above the panel: the character
        // is made smaller rather than losing its head.
        person->setPosition(Vec2(0, feet));
        // Measured after the feet are in place, so the box's top less the feet is the figure's
        // height. With feet at 772 and the roof at 954 there is room for 182, and a figure 260
        // high is scaled by 182 / 260 = 0.7. A roof below the feet gives 0 rather than a negative
        // scale that would flip it.
        const float height = person->getFigureBox().getMaxY() - feet;
        if (height > 0 && feet + height > roof)
            person->setScale(person->getScale() * std::max(roof - feet, 0.0f) / height);
        return person;
    };
    DataManager::getInstance()->playEffect("fireworks.mp3");
    switch (Random::next32() % kShows) {
    case 0:
        // Two dancers cross the counter one after the other.
        for (int i = 0; i < 2; ++i) {
            if (Person* person = dancer(i)) {
                person->setPosition(Vec2(left, feet));
                const float across = right - left;
                // The two distances, 0.45 and 0.55 of the way, add up to the full crossing, and
                // the first argument is 0.4 for one dancer and 1.6 for the other.
                person->dance(0.4f + 1.2f * float(i), across * 0.45f, across * 0.55f);
            }
        }
        break;
    case 1:
        // A tumbler springs across from the right.
        if (Person* person = dancer(0)) {
            person->setPosition(Vec2(right, feet));
            // left - right is negative, since this one travels from the right edge to the left.
            person->backHandspring(0.3f, 4, left - right);
        }
        break;
    default:
        // Two customers wave from either side of the counter.
        for (int i = 0; i < 2; ++i) {
            if (Person* person = dancer(i)) {
                // They stand 12 percent in from either edge, and the right-hand one is turned to
                // face the other way.
                person->setPosition(Vec2(screen.origin.x + screen.size.width * (i == 0 ? 0.12f : 0.88f), feet));
                if (i == 1)
                    person->turnAround();
                person->hi(0.4f + 0.3f * float(i));
            }
        }
        break;
    }
}

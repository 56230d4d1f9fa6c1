// The score bar with its stars, the points rising from cleared cells, the
// praise after a move, and the coin panel.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/LevelFile.h"
#include "elements/NumberChangeTo.h"
#include "meta/DataManager.h"
#include "meta/PQLabelAtlas.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/ProgressTimer.h"
#include "platform/Random.h"
#include "platform/VisibleScreen.h"
#include "play/CompleteStar.h"
#include "play/LevelTargets.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr int kStarEffectDepth = 24;
constexpr int kStarBurstDepth = 14;
constexpr int kPointsDepth = 13;
constexpr int kPraiseDepth = 24;
// The tag lets a running count be stopped without touching the label's other actions.
constexpr int kCoinTickTag = 7;
} // namespace

// Needs the goal board and the level to be in place, since the parts hang on the one and the star
// scores come from the other.
void PlayScene::initLevelProgress() {
    const VisibleScreen screen = goalScreen();
    const Size board = _goalBoard->getContentSize();
    _progressBg = Sprite::createWithSpriteFrameName("progress_bg.png");
    _progressBg->setAnchorPoint(Vec2(0, 0));
    _progressBg->setPosition(screen.origin.x + screen.size.width * 0.02f, board.height * 0.15f);
    _goalBoard->addChild(_progressBg, 10);

    // The level's record (LevelTargets::startLevelRecord) already holds
    // these scores and a score of 0.
    const std::array<int, 3> stars = LevelTargets::starScores(*_level);
    // Kept as floats so that the shares worked out from them are not cut to whole numbers.
    for (size_t i = 0; i < 3; ++i)
        _scoreThresholds[i] = float(stars[i]);

    // The digit sizes are given in texture pixels and divided by the content scale: at a factor of
    // 2, a digit of 38 by 42 becomes 19 by 21.
    const float scale = Director::getInstance()->getContentScaleFactor();
    _scoreLabel = PQLabelAtlas::create("0", "play_scene_score_number.png", unsigned(38 / scale), unsigned(42 / scale), '0');
    _scoreLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _scoreLabel->setUpdateType(UpdateTypeStep);
    _scoreLabel->setUpdateDelta(0);
    _scoreLabel->setPosition(_progressBg->getPositionX() + _progressBg->getContentSize().width / 2, board.height * 0.75f);
    _goalBoard->addChild(_scoreLabel, 10);

    _progressBar = ProgressTimer::create(Sprite::createWithSpriteFrameName("progress_bar.png"));
    _progressBar->setType(ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate in x alone make the bar fill from left to
    // right at full height.
    _progressBar->setMidpoint(Vec2(0, 0.5f));
    _progressBar->setBarChangeRate(Vec2(1, 0));
    _progressBar->setPercentage(0);
    _progressBar->setPosition(_progressBg->getContentSize().width / 2, _progressBg->getContentSize().height / 2);
    _progressBg->addChild(_progressBar);

    const Size bar = _progressBar->getContentSize();
    for (size_t i = 0; i < 3; ++i) {
        Sprite* star = Sprite::createWithSpriteFrameName("progress_star_unreached.png");
        // Tag 0 marks a star not yet earned; updateProgressBar sets it to 1.
        star->setTag(0);
        // The same mapping as in updateProgressBar, so the bar's edge meets a star exactly at its
        // score. If the start were 10, the end 90, the scores 1000, 2000 and 4000 and the bar 200
        // wide, the stars would stand at 60, 100 and 180. Change both formulas together.
        const float x = (_progressStart / 100 + (_progressEnd - _progressStart) * _scoreThresholds[i] / _scoreThresholds[2] / 100) * bar.width;
        star->setPosition(x, bar.height / 2);
        _progressBar->addChild(star);
        _stars[i] = star;
    }
}

// The event supplies the place and the points for the rising number only. The bar reads the
// level's total from DataManager, so that total has to be up to date before this runs. Any other
// payload is ignored.
void PlayScene::updateScore(Ref* payload) {
    const auto* event = dynamic_cast<const BoxEvent*>(payload);
    if (!event)
        return;
    // The board reports where on screen the points were made.
    const Vec2 at = convertToNodeSpace(Vec2(event->getFloat("collectionPositionX"), event->getFloat("collectionPositionY")));
    const int score = event->getInt("score");

    const float scale = Director::getInstance()->getContentScaleFactor();
    auto* points = LabelAtlas::create(std::to_string(score), "collect_number.png", unsigned(32 / scale), unsigned(38 / scale), '0');
    points->setAnchorPoint(Vec2(0.5f, 0.5f));
    points->setScale(1.3f);
    points->setPosition(at);
    addChild(points, kPointsDepth);
    // Three actions run side by side and each lasts 0.7 seconds: the rise, the swell and shrink,
    // and the fade. The rise also removes the label, so a change to one length has to be made in
    // the others.
    points->runAction(Sequence::create(MoveBy::create(0.7f, Vec2(0, 55.2f)), RemoveSelf::create(), nullptr));
    points->runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f * 1.2f), ScaleTo::create(0.1f, 1.3f),
                                       DelayTime::create(0.15f), ScaleTo::create(0.35f, 0), nullptr));
    points->runAction(Sequence::create(DelayTime::create(0.35f), FadeTo::create(0.35f, 0), nullptr));
    updateProgressBar();
}

void PlayScene::updateProgressBar() {
    const float score = DataManager::getInstance()->getCurLevelScore();
    _scoreLabel->setNumber(int(score));
    // Once the bar is full, later calls update the number and stop here.
    if (_progressBar->getPercentage() >= _progressFull)
        return;
    const float target = std::min(_progressStart + score * (_progressEnd - _progressStart) / _scoreThresholds[2], 100.0f);
    // Scores can follow each other faster than the 0.2 second slide. The old slide is stopped, and
    // the new one goes on from where the bar stands.
    _progressBar->stopAllActions();
    _progressBar->runAction(ProgressTo::create(0.2f, target));
    // The bar stops at 100 %, and so do the star checks: set the percentage
    // now so the next score sees it.
    if (target >= _progressFull)
        _progressBar->setPercentage(target);
    // One big score can pass several stars at once, so each of them is checked. The tag makes sure
    // that a star's effect starts only once.
    for (int i = 3; i >= 1; --i) {
        Sprite* star = _stars[size_t(i - 1)];
        if (score >= _scoreThresholds[size_t(i - 1)] && star->getTag() == 0) {
            star->setTag(1);
            showProgressStarEffect(i);
        }
    }
}

// i runs from 1 to 3, while the arrays count from 0. The star on the bar keeps its old picture
// until the flying one lands, although its tag is already set.
void PlayScene::showProgressStarEffect(int i) {
    _starEffectsShown.push_back(i);
    const VisibleScreen screen = PlayScene::screen();
    const Vec2 start(screen.at(0.5f, 0.3f));

    Sprite* glow = Sprite::createWithSpriteFrameName("play_scene_star_fly.png");
    glow->setPosition(start);
    glow->setScale(0);
    addChild(glow, kStarEffectDepth);
    // The glow grows, settles and is gone after 0.8 seconds. Its endless spin ends with the node.
    glow->runAction(Sequence::create(ScaleTo::create(0.4f, 1.65f), ScaleTo::create(0.2f, 1.35f),
                                     ScaleTo::create(0.2f, 1.5f), RemoveSelf::create(), nullptr));
    glow->runAction(RepeatForever::create(RotateBy::create(0.8f, 180)));

    static const char* const kPictures[3] = {"progress_star_left.png", "progress_star.png", "progress_star_right.png"};
    const char* picture = kPictures[i - 1];
    Sprite* star = Sprite::createWithSpriteFrameName(picture);
    star->setPosition(start);
    star->setScale(0);
    addChild(star, kStarEffectDepth);
    Sprite* onBar = _stars[size_t(i - 1)];
    const Vec2 landing = convertToNodeSpace(worldPositionOf(onBar));
    // Everything is captured by value because this runs long after the method has returned. The
    // landing point is the one the flight uses, so the burst opens where the star arrives.
    auto land = [this, onBar, picture, landing] {
        onBar->setSpriteFrame(picture);
        onBar->setScale(1.5f);
        onBar->runAction(ScaleTo::create(0.5f, 1));
        CompleteStar* burst = CompleteStar::create();
        burst->setPosition(landing);
        burst->setScale(0.5f);
        addChild(burst, kStarBurstDepth);
        burst->startFly();
        DataManager::getInstance()->playEffect("getstar.mp3");
    };
    // The star swells and settles for 1.4 seconds, waits 0.2 and flies for 0.8, so it lands after
    // 2.4 seconds. RemoveSelf comes last, once the landing has been played.
    star->runAction(Sequence::create(
        ScaleTo::create(0.6f, 3.75f), ScaleTo::create(0.5f, 1.5f), ScaleTo::create(0.3f, 2), DelayTime::create(0.2f),
        Spawn::create(EaseBackIn::create(MoveTo::create(0.8f, landing)), RotateBy::create(0.8f, 1260), nullptr),
        CallFunc::create(land), RemoveSelf::create(), nullptr));
}

// Praise starts at a combo of 4. Combos of 4 and 5 draw one of two pictures, each with its own
// sound; 6 has its own pair, and 7 or more share the last.
void PlayScene::comboEffect(int combo) {
    if (!_playComboEffect || combo <= 3)
        return;
    const char* picture = nullptr;
    const char* sound = nullptr;
    if (combo <= 5) {
        const bool first = (Random::next32() & 1) == 0;
        picture = first ? "combo_tip_0.png" : "combo_tip_1.png";
        sound = first ? "praise_1.mp3" : "praise_2.mp3";
    } else if (combo == 6) {
        picture = "combo_tip_2.png";
        sound = "praise_3.mp3";
    } else {
        picture = "combo_tip_3.png";
        sound = "praise_4.mp3";
    }
    const VisibleScreen screen = PlayScene::screen();
    Sprite* praise = Sprite::createWithSpriteFrameName(picture);
    praise->setPosition(screen.at(0.5f, 0.4f));
    praise->setScale(0);
    addChild(praise, kPraiseDepth);
    // The picture pops up within half a second, then slides one screen width to the right while
    // fading.
    praise->runAction(Sequence::create(
        ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1),
        Spawn::create(MoveBy::create(0.2f, Vec2(screen.size.width, 0)), FadeTo::create(0.2f, 50), nullptr),
        RemoveSelf::create(), nullptr));
    DataManager::getInstance()->playEffect(sound);
}

// A higher balance is counted up, while a lower or equal one is shown at once.
void PlayScene::updateCoinUI() {
    const int balance = int(DataManager::getInstance()->getCurCoins());
    Node* button = _menu->getChildByTag(kCoinButtonTag);
    if (balance > _coinsOnShow) {
        // The button grows for 0.5 seconds, stays large for the one second the number counts, then
        // shrinks back. The count's own delay of 0.5 matches the growing.
        button->runAction(Sequence::create(ScaleTo::create(0.5f, 1.25f), DelayTime::create(1), ScaleTo::create(0.5f, 1), nullptr));
        _coinLabel->stopActionByTag(kCoinTickTag);
        Action* count = Sequence::create(DelayTime::create(0.5f), NumberChangeTo::create(1, balance), nullptr);
        count->setTag(kCoinTickTag);
        _coinLabel->runAction(count);
    } else {
        // Without this, a count still running from an earlier gain would go on to write over the
        // new balance.
        _coinLabel->stopActionByTag(kCoinTickTag);
        _coinLabel->setString(std::to_string(balance));
    }
    // This holds the balance the label is heading for, not the figure it shows during a count, so
    // the next change is compared with the true amount.
    _coinsOnShow = balance;
}

// The move is relative, so a second call would push the button down twice as far. The flag
// prevents that and lets hideCoins undo exactly one move.
void PlayScene::showCoins() {
    if (_coinsShown)
        return;
    _coinsShown = true;
    Node* button = _menu->getChildByTag(kCoinButtonTag);
    button->runAction(MoveBy::create(0.3f, Vec2(0, -2 * button->getContentSize().height)));
}

void PlayScene::hideCoins() {
    if (!_coinsShown)
        return;
    _coinsShown = false;
    Node* button = _menu->getChildByTag(kCoinButtonTag);
    // The distance has to match the one in showCoins, or the button would drift with each showing.
    button->runAction(MoveBy::create(0.3f, Vec2(0, 2 * button->getContentSize().height)));
}

void PlayScene::playOnGame() {
    // The level goes on: it has not ended after all.
    _ending.clear();
    // This does nothing if the coin button is already away, so it can be called whether or not the
    // coins were shown.
    hideCoins();
    _moveLimit += 5;
    // The display is refreshed after the limit has changed, in the same order as when the booster
    // adds its moves.
    updateMoveStep();
    _box->setGameState(GameStatePlaying);
    if (_box->isHaveAnyMatched())
        _box->unlock();
}

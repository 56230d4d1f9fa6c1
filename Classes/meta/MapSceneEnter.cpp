// What the map does each time it comes on screen, and its counters and
// dialogs.
#include "meta/MapScene.h"

#include "elements/NumberChangeTo.h"
#include "meta/AdUtils.h"
#include "meta/BuyLife.h"
#include "meta/DailyBonusLayer.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/FreeCoinsLayer.h"
#include "meta/LifeCountdown.h"
#include "meta/PQJniUtils.h"
#include "meta/PQMenu.h"
#include "meta/SettingLayer.h"
#include "meta/TextureHelper.h"
#include "photo/HeadPhotoLayer.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MenuItemSprite.h"
#include "platform/NotificationCenter.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TransitionFade.h"
#include "play/LevelGoalLayer.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {
// onEnter and onExit must use the same name: the observer captures this, so it has to be gone once
// the map leaves the screen.
const char* const kCoinNotification = "CoinNumberChanged";
// Dialog tags that keep a second dialog from opening: the goal dialog, the
// daily bonus, settings, two kept for later dialogs, free coins, lives.
constexpr int kDialogTags[] = {15, 16, 17, 18, 19, 20, 21};
// Caps the flight, not the sum: a gain of 500 still sends 20 coins, while the label counts up to
// the full balance.
constexpr int kMaxFlyingCoins = 20;
constexpr unsigned kEffectParticles = 50;

// Gives nullptr when the system cannot be created, so callers test the result and simply go
// without the effect.
ParticleSystem* effect(const char* file, unsigned particles) {
    ParticleSystem* system = ParticleSystem::create(file);
    if (system) system->setTotalParticles(particles);
    return system;
}
} // namespace

// updateCoinUI has to run before onAddPhotoCoins, which sets the number back by the photo reward
// and replaces the count-up that updateCoinUI may have started.
void MapScene::onEnter() {
    Layer::onEnter();
    for (UIType kind : {UIBonus, UIFruit, UISettingPauseQuit}) TextureHelper::removeTextureByType(kind);
    DataManager* data = DataManager::getInstance();
    if (data->getLifeCount() == 0) AdUtils::showAdmob();
    NotificationCenter::getInstance()->addObserver(this, kCoinNotification, [this](Ref*) { updateCoinUI(); });
    updateLife();
    updateCoinUI();
    onAddPhotoCoins();

    // The scroll jumps to the level last played, while the highlight below goes to the farthest
    // open level; the two differ after an old level is replayed.
    moveMapTo(scrollForLevel(data->getCurLevel()));
    if (MenuItemSprite* button = getLevelButton(data->getFarthest())) showLightEffect(button);
    data->isSendCoins();
    addAmbientEffects();
    scheduleUpdate();
}

void MapScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The new stars and the walk to the next level wait for the fade from
    // the level to end, or they would play out behind the black.
    if (_returnShown) return;
    // Set before anything else so that a later entry of the same map object neither repeats the
    // stars nor opens another level.
    _returnShown = true;
    DataManager* data = DataManager::getInstance();
    unsigned level = data->getCurLevel();
    LevelState state = data->getCurLevelState();
    // Compares against choice() as onPlay left it, so it must run before choice() is overwritten
    // at the end.
    updateLevelState(state, int(level));
    unsigned farthest = data->getFarthest();
    // Only passing the farthest level opens a new one. With farthest at 42, passing 42 opens 43,
    // passing 30 again opens nothing, and passing 150 opens nothing because it is the last.
    if (state >= LevelStatePassed && level == farthest && farthest < kLevelCount) {
        openNextLevel(farthest);
        // getFarthest is read again because openNextLevel has just raised it; the highlight moves
        // on to the new level.
        if (MenuItemSprite* button = getLevelButton(data->getFarthest())) showLightEffect(button);
    }
    // Stars are awarded once: from now on the level's state is what it is.
    choice() = {level, data->getCurLevelState()};
}

// Undoes what onEnter set up for the counters; the next onEnter adds the observer again and
// restarts the life timer through updateLife if lives are still missing.
void MapScene::onExit() {
    NotificationCenter::getInstance()->removeObserver(this, kCoinNotification);
    unschedule(schedule_selector(MapScene::updateLifeUI));
    Layer::onExit();
}

// Puts the button at half the window height, then limits the result to the map's ends. With a
// window of 1000 and a map of 5000, a button at 2000 gives -1500, one at 300 gives 0 instead of
// 200, and one at 4900 gives -4000 instead of -4400. A level without a button gives the bottom of
// the map. The banner's height is added after the limits.
float MapScene::scrollForLevel(unsigned level) const {
    MenuItemSprite* button = getLevelButton(level);
    float y = button ? _winSize.height / 2 - button->getPositionY() : 0;
    y = y > 0 ? 0 : std::max(y, _winSize.height - _mapHeight);
    return y + _bannerHeight;
}

void MapScene::moveMapTo(float y) { _mapLayer->setPositionY(y); }

// --- lives ----------------------------------------------------------------------

void MapScene::updateLife() {
    // Fills both labels at once, so they don't wait a second for the first tick.
    updateLifeUI(0);
    if (!LifeCountdown::read().full) schedule(schedule_selector(MapScene::updateLifeUI), 1.0f);
}

void MapScene::updateLifeUI(float) {
    LifeCountdown shown = LifeCountdown::read();
    _lifeCount->setString(shown.livesText);
    _lifeTime->setString(shown.timeText);
    // The timer ends itself when lives are full; updateLife has to be called to start it again
    // once a life is spent.
    if (shown.full) unschedule(schedule_selector(MapScene::updateLifeUI));
}

// --- coins ------------------------------------------------------------------------

void MapScene::showCoins(int shown) {
    _shownCoins = std::max(0, shown);
    // A count-up still running would write over the number set on the next line.
    _coinCount->stopAllActions();
    _coinCount->setString(std::to_string(_shownCoins));
}

// Starts from the resting scale each time, so a swell that interrupts another one doesn't build on
// a half-grown panel. The whole swell takes two seconds.
void MapScene::swellCoinPanel() {
    const float rest = restingScale(_coinPanel);
    _coinPanel->stopAllActions();
    _coinPanel->setScale(rest);
    _coinPanel->runAction(Sequence::create(ScaleTo::create(0.5f, 1.25f * rest), DelayTime::create(1),
                                           ScaleTo::create(0.5f, rest), nullptr));
}

// Coin i sets off after firstDelay + stagger * i. For the photo reward (5 coins, 0.5, 0.1) the
// last leaves at 0.9 s, flies the curve for 0.5 s and shrinks for 0.25 s, landing at 1.65 s.
// Without the curve a coin goes straight to the counter in 0.25 s.
void MapScene::flyCoins(int count, float firstDelay, float stagger, bool curve) {
    Vec2 centre(_visibleOrigin.x + _visibleSize.width / 2, _visibleOrigin.y + _visibleSize.height / 2);
    // The target is half the drawn panel width to the left of the panel's position, so the scale
    // has to be included.
    Vec2 counter = _coinPanel->getPosition() - Vec2(_coinPanel->getContentSize().width * restingScale(_coinPanel) / 2, 0);
    for (int i = 0; i < count; ++i) {
        Sprite* coin = Sprite::createWithSpriteFrameName("map_coin.png");
        Size size = coin->getContentSize();
        // Maps a fraction from 0 to 1 onto -0.3 to 0.3 of the coin's size, which keeps the coins
        // from lying exactly on top of each other.
        Vec2 offset((float(Random::fraction()) * 2 - 1) * 0.3f * size.width,
                    (float(Random::fraction()) * 2 - 1) * 0.3f * size.height);
        coin->setPosition(centre + offset);
        // Added to this layer and not to _mapLayer, so scrolling the map doesn't carry the coins
        // away from the counter.
        addChild(coin, 8);
        std::vector<FiniteTimeAction*> steps{DelayTime::create(firstDelay + stagger * float(i))};
        if (curve)
            steps.push_back(BezierTo::create(0.5f, {centre + Vec2(-120, 160), counter + Vec2(0, -200), counter}));
        // After a curve the coin is already at the counter, so the move changes nothing and only
        // the shrinking shows.
        steps.push_back(Spawn::create(ScaleTo::create(0.25f, 0.7f), MoveTo::create(0.25f, counter), nullptr));
        steps.push_back(CallFuncN::create([this](Node* node) { onCoinAnimFinished(node); }));
        coin->runAction(Sequence::create(steps));
    }
}

// A lower balance is shown at once, an equal one does nothing, and a higher one is animated. Going
// from 120 to 150 sends 20 coins, the cap, and counts the label up by 30.
void MapScene::updateCoinUI() {
    int balance = int(DataManager::getInstance()->getCurCoins());
    if (_shownCoins > balance) {
        showCoins(balance);
        return;
    }
    if (_shownCoins == balance) return;
    flyCoins(std::min(balance - _shownCoins, kMaxFlyingCoins), 1.3f, 0.05f, false);
    swellCoinPanel();
    // Takes the final value before the label has counted up to it, so another call during the
    // flight finds nothing new and sends no second batch of coins.
    _shownCoins = balance;
    _coinCount->stopAllActions();
    _coinCount->runAction(Sequence::create(DelayTime::create(1.25f), NumberChangeTo::create(1, balance), nullptr));
    // The coin panel is left out because swellCoinPanel is already scaling it, and two scale
    // actions on one node would fight.
    for (MenuItem* button : _topButtons)
        if (button && button != _coinPanel && button->getTag() != kSettingTag)
            button->runAction(ScaleTo::create(0.2f, restingScale(button)));
}

void MapScene::onPlayCoinEffect() { updateCoinUI(); }

void MapScene::onCoinAnimFinished(Node* coin) {
    DataManager::getInstance()->playEffect("coins.mp3");
    coin->removeFromParent();
}

// Replays the photo reward once: the flag is cleared before the animation starts. The label first
// drops to the balance without the reward, then counts up as the coins arrive.
void MapScene::onAddPhotoCoins() {
    DataManager* data = DataManager::getInstance();
    if (!data->getIsShowUpdateCoin()) return;
    data->setIsShowUpdateCoin(false);
    int balance = int(data->getCurCoins());
    // A balance spent below the reward since it was paid still shows no
    // negative number.
    showCoins(balance - int(HeadPhotoLayer::kFirstPhotoCoins));
    flyCoins(5, 0.5f, 0.1f, true);
    swellCoinPanel();
    // showCoins left the reduced number here; without this line the next updateCoinUI would fly
    // the same coins again.
    _shownCoins = balance;
    _coinCount->runAction(Sequence::create(DelayTime::create(1), NumberChangeTo::create(1, balance), nullptr));
}

// --- stars and the next level ---------------------------------------------------------

void MapScene::updateLevelState(LevelState state, int level) {
    // Only the level last chosen is awarded, and only if its state rose. Replaying a level with
    // the same or a lower result leaves its stars alone.
    if (choice().level != unsigned(level) || choice().state >= state) return;
    if (MenuItemSprite* button = getLevelButton(unsigned(level))) {
        placeStars(button, state, 0, true);
        showStarEffectAt(button);
    }
}

void MapScene::showStarEffectAt(Node* button) {
    if (ParticleSystem* stars = effect("starAppear.plist", kEffectParticles)) {
        // The button's position lacks the visible area's left offset, which has to be added for a
        // child of _mapLayer. The other effects placed at a button do the same.
        stars->setPosition(button->getPosition() + Vec2(_visibleOrigin.x, 0));
        stars->setAutoRemoveOnFinish(true);
        _mapLayer->addChild(stars, 14);
    }
}

void MapScene::openNextLevel(unsigned farthest) {
    DataManager* data = DataManager::getInstance();
    unsigned next = farthest + 1;
    // Progress is recorded before the button is looked up, so it holds for a level without a place
    // on the map and doesn't depend on the walk finishing.
    data->setFarthest(next);
    MenuItemSprite* button = getLevelButton(next);
    if (!button) return;
    button->setEnabled(true);
    // Three-digit numbers are drawn smaller: 99 keeps scale 1, 100 gets 0.85.
    numberButton(button, next, next > 99 ? 0.85f : 1);
    // The walk takes one second, then onCookAnimFinished plays the burst and half a second later
    // onCookAnimFinished2 may open the level.
    _marker->runAction(Sequence::create(MoveTo::create(1, markerPlaceFor(button)),
                                        CallFuncN::create([this, button](Node*) { onCookAnimFinished(button); }),
                                        nullptr));
}

void MapScene::onCookAnimFinished(Node* button) {
    DataManager::getInstance()->playEffect("new_stage.mp3");
    for (const char* file : {"levelPassed.plist", "OpenNewLevel.plist"}) {
        if (ParticleSystem* burst = effect(file, kEffectParticles)) {
            burst->setPosition(button->getPosition() + Vec2(_visibleOrigin.x, 0));
            burst->setAutoRemoveOnFinish(true);
            _mapLayer->addChild(burst, 14);
        }
    }
    runAfter(0.5f, [this, button] { onCookAnimFinished2(button); });
}

void MapScene::onCookAnimFinished2(Node* button) {
    DataManager* data = DataManager::getInstance();
    if (!data->getIsReadyToNextLevel()) return;
    // Cleared before onPlay, so the request is used up even if onPlay declines because a dialog is
    // open.
    data->setIsReadyToNextLevel(false);
    onPlay(button);
}

void MapScene::showLightEffect(Node* button) {
    // There is one highlight at a time; the old one goes before the new one is built.
    if (_highlight) _highlight->removeFromParent();
    Node* light = Node::create();
    light->setPosition(button->getPosition() + Vec2(_visibleOrigin.x, 0));
    Sprite* ring = Sprite::createWithSpriteFrameName("map_item_round2.png");
    ring->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(1, 1.1f), ScaleTo::create(1, 1.05f), nullptr)));
    light->addChild(ring, 1);
    Sprite* shine = Sprite::createWithSpriteFrameName("map_item_round.png");
    shine->setScale(0.5f);
    // Growing and turning run side by side: the shine reaches full size in 0.6 s while the
    // rotation goes on, one turn every 4 s.
    shine->runAction(ScaleTo::create(0.6f, 2));
    shine->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    shine->setOpacity(170);
    light->addChild(shine, 0);
    if (ParticleSystem* sparkle = ParticleSystem::create("buttonEf.plist")) light->addChild(sparkle, 2);
    // Behind the level menu (z 3), above the background. The ring, the
    // turning shine and the sparkles loop for as long as the map is shown.
    light->setAmbient(true);
    _mapLayer->addChild(light, 2);
    _highlight = light;
}

void MapScene::addAmbientEffects() {
    for (int i = 1; i <= 4; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "mapEffect%d.plist", i);
        ParticleSystem* ambient = effect(file, kEffectParticles);
        if (!ambient) continue;
        // Spreads the four effects along the bottom edge at 20, 40, 60 and 80 percent of the
        // visible width: 128, 256, 384 and 512 for a width of 640.
        ambient->setPosition(Vec2(_visibleOrigin.x + _visibleSize.width * (0.2f * i), _visibleOrigin.y));
        // Already full when the map appears.
        for (int step = 0; step < 10; ++step) ambient->advance(3);
        ambient->setAmbient(true);
        addChild(ambient, 2);
    }
}

// --- choosing a level and the dialogs ------------------------------------------------

bool MapScene::checkCanShowLayer() const {
    // Dialogs are added to the scene beside the map, not under it, so the tags are looked up on
    // the parent. Without a parent there is no dialog to collide with, and openDialog and onPlay
    // do their own check before adding one.
    Node* scene = getParent();
    if (!scene) return true;
    for (int tag : kDialogTags)
        if (scene->getChildByTag(tag)) return false;
    return true;
}

// Runs both from a tap and from onCookAnimFinished2. The sender must be a level button, as its tag
// is taken as the level number.
void MapScene::onPlay(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || !checkCanShowLayer()) return;
    float barBottom = _visibleOrigin.y + _visibleSize.height - _topBarHeight;
    // The map scrolls beneath the top bar, so the button's place is taken in world coordinates.
    // With a visible area from 0 to 960 and a bar of 100, a button at 870 is ignored, since the
    // tap was over the bar.
    if (button->convertToWorldSpaceAR(Vec2::ZERO).y >= barBottom) return;
    DialogMotion::playClick();
    DataManager* data = DataManager::getInstance();
    unsigned level = unsigned(button->getTag());
    // Has to come before getCurLevelState, which reads the state of the current level. That state,
    // kept in choice(), is what updateLevelState later compares the result with.
    data->setCurLevel(level);
    choice() = {level, data->getCurLevelState()};
    // The goal dialog starts the level, or offers lives when none is left.
    LevelGoalLayer* goal = LevelGoalLayer::create();
    // Leaves before allHide, so the map isn't shrunk away with no dialog to bring it back.
    if (!goal || !getParent()) return;
    allHide();
    goal->setPosition(Vec2::ZERO);
    getParent()->addChild(goal, kDialogZOrder, kGoalDialogTag);
}

// Accepts a dialog that failed to create; the click sounds only when one really opens.
void MapScene::openDialog(Node* dialog, int tag) {
    if (!dialog || !getParent()) return;
    DialogMotion::playClick();
    getParent()->addChild(dialog, kDialogZOrder, tag);
}

void MapScene::showDailyBonus(Ref*) {
    if (checkCanShowLayer()) openDialog(DailyBonusLayer::create(), DailyBonusLayer::kTag);
}

void MapScene::onSetting(Ref*) {
    if (checkCanShowLayer()) openDialog(SettingLayer::create(), SettingLayer::kTag);
}

void MapScene::showFreeCoins(Ref*) {
    if (!checkCanShowLayer()) return;
    AdUtils::showAdmob();
    openDialog(FreeCoinsLayer::create(), FreeCoinsLayer::kTag);
}

void MapScene::onBuyLife(Ref*) {
    if (!checkCanShowLayer()) return;
    BuyLife* dialog = BuyLife::create();
    // The map is the delegate, so the dialog can refresh the life and coin counters through
    // updateLife and updateCoin.
    if (dialog) dialog->setBuyLifeDelegate(this);
    openDialog(dialog, BuyLife::kTag);
}

void MapScene::keyBackClicked() { PQJniUtils::callJava("exit"); }

void MapScene::openPhotoScene() {
    DialogMotion::playClick();
    DataManager::getInstance()->setIsShowedPhotoGuide(true);
    Scene* photo = PQJniUtils::createPhotoScene();
    if (!photo) return;
    Director::getInstance()->replaceScene(TransitionFade::create(1, photo));
}

// --- hiding and showing the map around a dialog --------------------------------------------

void MapScene::allHide() {
    // A short swell, then down to nothing: at a resting scale of 0.8 the node goes to 0.84 and
    // then 0. Nodes stay in place at scale 0, so allAppear must scale them back.
    auto hide = [](Node* node, float scale) {
        node->runAction(Sequence::create(ScaleTo::create(0.05f, 1.05f * scale), ScaleTo::create(0.1f, 0), nullptr));
    };
    for (MenuItemSprite* button : _levelButtons)
        if (button) hide(button, _mapScale);
    for (MenuItem* button : _topButtons) {
        if (!button) continue;
        // The shake has to stop first, or it would go on working on the button while it shrinks.
        DialogMotion::stopShake(button);
        hide(button, restingScale(button));
    }
    // The endless pulse would otherwise keep scaling the marker against the shrink to 0.
    _marker->stopAllActions();
    hide(_marker, markerScale());
    // The photo button sits in the top bar like the buttons above; left alone
    // it would stand bright over the dimmed dialog.
    if (_photo) hide(_photo, restingScale(_photo));
}

// The counterpart of allHide. Each node overshoots to 1.05, dips to 0.95 and settles at its
// resting scale.
void MapScene::allAppear(float delay) {
    auto pop = [](Node* node, float scale) {
        node->runAction(Sequence::create(ScaleTo::create(0.1f, 1.05f * scale), ScaleTo::create(0.05f, 0.95f * scale),
                                         ScaleTo::create(0.05f, scale), nullptr));
    };
    // The resting scales are read when the delay is over, not when it starts, so a window resized
    // in between is taken into account.
    runAfter(delay, [this, pop] {
        for (MenuItemSprite* button : _levelButtons)
            if (button) pop(button, _mapScale);
        for (MenuItem* button : _topButtons)
            if (button) pop(button, restingScale(button));
        if (_photo) pop(_photo, restingScale(_photo));
        // allHide stopped the shake, so it is started again here.
        if (MenuItem* daily = _topButtons[TopDailyBonus]) DialogMotion::shakeEvery(daily, 3, 1.5f, _dailyScale);
        // The marker gets its size directly instead of a pop, because pulseMarker starts scaling
        // it right away.
        _marker->setScale(markerScale());
        pulseMarker();
    });
}

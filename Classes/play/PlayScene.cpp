#include "play/PlayScene.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/Candy.h"
#include "board/LevelFile.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "meta/PQLabelAtlas.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Menu.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/RenderTexture.h"
#include "platform/Singletons.h"
#include "platform/SpriteFrameCache.h"
#include "platform/VisibleScreen.h"
#include "elements/LightRound.h"
#include "play/DialogFit.h"
#include "play/HelpLayer.h"
#include "play/LevelCompleteLayer.h"
#include "play/LevelFailedLayer.h"
#include "play/LevelProgressLayer.h"
#include "play/PauseLayer.h"
#include "play/QuitLayer.h"

using namespace engine;

namespace {
constexpr float kPauseScale = 0.75f;
constexpr float kPausePressedScale = 0.8f;
// The board's mask copies the background over whatever stands outside the
// board while pieces fall in: under the shop's characters (10) and the
// board's exit arrows (9), which stay in view.
constexpr int kShadowDepth = 8;
constexpr int kCounterDepth = 11;
constexpr int kGoalBoardDepth = 13;
// The goal board's targets and score bar stand at this depth on it.
constexpr int kGoalTargetDepth = 10;
constexpr int kMenuDepth = 24;
constexpr int kEffectDepth = 19;
constexpr int kBannerDepth = 100;
constexpr int kLastBgDown = 7;
// The goal board stands whole with this much room at either side.
constexpr float kFitSideRoom = 8;
// Above the goal board the shop needs at least this much of the screen: the
// cook's head and the customers' bubbles over its edge.
constexpr float kFitShopRoom = 180;
// Should the goal board's picture be missing.
constexpr float kFitGoalBoard[2] = {720, 190};
constexpr const char* kClockKey = "play.clock";
constexpr const char* kIdleKey = "play.idle";
constexpr const char* kDialogBandsKey = "play.dialogBands";

PlayDialogs& dialogs() {
    static PlayDialogs instance;
    return instance;
}

void playEffect(const char* file) { DataManager::getInstance()->playEffect(file); }
} // namespace

void PlayScene::setDialogs(PlayDialogs value) { dialogs() = std::move(value); }

Scene* PlayScene::createScene() {
    PlayScene* layer = PlayScene::create();
    if (!layer) {
        DataManager* data = DataManager::getInstance();
        log("PlayScene: level %u cannot be played (%s)", data->getCurLevel(),
            data->getLevelConfigError().empty() ? "its board could not be built" : data->getLevelConfigError().c_str());
        return nullptr;
    }
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

PlayScene::~PlayScene() {
    if (_observing && Singletons::isRegistered("NotificationCenter"))
        NotificationCenter::getInstance()->removeAllObservers(this);
    TextureHelper::removeTextureByType(UIFruit);
    TextureHelper::removeTextureByType(UIPersons);
}

bool PlayScene::init() {
    if (!Layer::init())
        return false;
    TextureHelper::addTextureByType(UIFruit);
    TextureHelper::addTextureByType(UIPersons);

    DataManager* data = DataManager::getInstance();
    _curLevel = int(data->getCurLevel());
    _level = data->getCurLevelConfig();
    if (!_level)
        return false;
    data->setCurOrder(1);
    applyFit(VisibleScreen::current().size);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    _laidOutFor = Rect(screen().origin, screen().size);
    _goalLaidOutFor = Rect(goalScreen().origin, goalScreen().size);
    initBackground();
    // Before the shop takes its places along the counter.
    coverScreen();
    _boxWidth = LevelFile::boxWidth(*_level);
    _boxHeight = LevelFile::boxHeight(*_level);
    _gameMode = LevelFile::gameMode(*_level);
    // In the timed modes the level's limit is the clock's seconds; no move
    // is counted there.
    _moveLimit = isTimedMode() ? 0 : LevelFile::limit(*_level);
    _timeLimit = isTimedMode() ? LevelFile::limit(*_level) : 0;
    initGoalBoard();
    initShop();
    initLevelTargets();
    initLevelProgress();
    initBoosters();
    initButtons();
    openShop();
    initBoard();
    if (!_box)
        return false;
    data->setCurJerryGoal(unsigned(jerryGoal()));
    data->setCurJerryClear(0);

    char music[32];
    std::snprintf(music, sizeof music, "game_bg_%u.mp3", Random::next32() % 3);
    data->playMusic(music, true);
    // The pause and result dialogs start the same tune again.
    data->setLastPlayedBg(music);
    _box->lock();
    schedule([this](float dt) { onIdle(dt); }, 5.0f, kIdleKey);
    // A dialog fading in or out on a screen that shows it smaller takes
    // its bands along.
    schedule(
        [this](float) {
            for (Node* child : getChildren())
                if (child->getLocalZOrder() >= kDialogDepth)
                    if (auto* dialog = dynamic_cast<LayerColor*>(child))
                        DialogFit::followColour(dialog);
        },
        0, kDialogBandsKey);
    initShadowMask();
    addBanner();
    coverScreen();
    return true;
}

float PlayScene::fitScaleFor(const Size& visible, int rows) {
    SpriteFrame* goal = SpriteFrameCache::getInstance()->getSpriteFrameByName("bg_middle.png");
    const Size goalBoard = goal ? goal->getOriginalSize() : Size(kFitGoalBoard[0], kFitGoalBoard[1]);
    const float width = goalBoard.width + 2 * kFitSideRoom;
    const float height = DataManager::getInstance()->getBannerHeight() + itemBarHeight() +
                         float(rows) * BoardGeometry::kCellSize + 2 * BoardGeometry::kMargin + goalBoard.height +
                         kFitShopRoom;
    if (!(visible.width > 0) || !(visible.height > 0))
        return 1;
    return std::min({1.0f, visible.width / width, visible.height / height});
}

void PlayScene::applyFit(const Size& visible, float minHeight) {
    _fitScale = fitScaleFor(visible, _level ? LevelFile::boxHeight(*_level) : _boxHeight);
    if (minHeight > 0 && visible.height > 0)
        _fitScale = std::min(_fitScale, visible.height / minHeight);
    // A layer scales about its centre, which is the screen's centre.
    setPosition(Vec2::ZERO);
    setScale(_fitScale);
    for (Node* child : getChildren())
        fitDialog(child, child->getLocalZOrder());
}

void PlayScene::fitDialog(Node* child, int zOrder) const {
    if (child && zOrder >= kDialogDepth)
        if (auto* dialog = dynamic_cast<LayerColor*>(child))
            DialogFit::fit(dialog, this);
}

// A dialog is fitted before it enters, where it lays itself out.
void PlayScene::addChild(Node* child) {
    if (child)
        fitDialog(child, child->getLocalZOrder());
    Layer::addChild(child);
}

void PlayScene::addChild(Node* child, int zOrder) {
    fitDialog(child, zOrder);
    Layer::addChild(child, zOrder);
}

void PlayScene::addChild(Node* child, int zOrder, int tag) {
    fitDialog(child, zOrder);
    Layer::addChild(child, zOrder, tag);
}

void PlayScene::coverScreen() {
    const VisibleScreen area = screen();
    const Vec2 middle = area.at(0.5f, 0.5f);
    for (Sprite* background : _backgrounds) {
        const Size size = background->getContentSize();
        background->setPosition(middle);
        if (size.width > 0 && size.height > 0)
            background->setScale(std::max({1.0f, area.size.width / size.width, area.size.height / size.height}));
    }
    // The counter and the background's top and bottom reach across however
    // wide the screen is.
    std::vector<Sprite*> across = _counterPictures;
    across.insert(across.end(), _upPictures.begin(), _upPictures.end());
    across.insert(across.end(), _downPictures.begin(), _downPictures.end());
    for (Sprite* picture : across) {
        const float width = picture->getContentSize().width;
        picture->setPositionX(middle.x);
        picture->setScaleX(width > 0 ? std::max(1.0f, area.size.width / width) : 1);
    }
    _dimLayer->setPosition(area.origin);
    _dimLayer->setContentSize(area.size);
}

VisibleScreen PlayScene::goalScreen() const {
    const VisibleScreen area = screen();
    const float width = std::min(area.size.width, Director::kDesignWidth);
    return VisibleScreen{Vec2(area.origin.x + (area.size.width - width) / 2, area.origin.y), Size(width, area.size.height)};
}

void PlayScene::initBackground() {
    const VisibleScreen screen = PlayScene::screen();
    Sprite* background = Sprite::create("game_bg_0.jpg");
    background->setPosition(screen.at(0.5f, 0.5f));
    addChild(background, -5);
    _backgrounds.push_back(background);

    // The counter stands in the shop, in front of the cook (PlaySceneShop).
    const float counterTop = shopCounterTop();
    Sprite* table = Sprite::createWithSpriteFrameName("table.png");
    table->setAnchorPoint(Vec2(0.5f, 1));
    table->setPosition(screen.at(0.5f, 0).x, counterTop);
    table->setName("table");
    addChild(table, kCounterDepth);
    Sprite* bar = Sprite::createWithSpriteFrameName("table_bar.png");
    bar->setPosition(table->getPositionX(), counterTop);
    addChild(bar, kCounterDepth);
    _counterPictures = {table, bar};

    // Darkened while an item is aimed.
    // Above the background's decorations (at -4), below the board (at -2).
    _dimLayer = LayerColor::create(Color4B(0, 0, 0, 0));
    addChild(_dimLayer, -3);
}

void PlayScene::initGoalBoard() {
    const VisibleScreen screen = PlayScene::screen();
    _goalBoard = Sprite::createWithSpriteFrameName("bg_middle.png");
    _goalBoard->setAnchorPoint(Vec2(0.5f, 1));
    _goalBoard->setPosition(screen.at(0.5f, 0).x, goalBoardTop(_goalBoard->getContentSize().height));
    addChild(_goalBoard, kGoalBoardDepth);
    const Size size = _goalBoard->getContentSize();

    // A timed level's counter holds seconds.
    Sprite* moves = Sprite::createWithSpriteFrameName(isTimedMode() ? "time.png" : "moves.png");
    moves->setPosition(size.width / 2, size.height / 2);
    _goalBoard->addChild(moves);
    const float scale = Director::getInstance()->getContentScaleFactor();
    _moveLabel = PQLabelAtlas::create(std::to_string(isTimedMode() ? _timeLimit : _moveLimit), "play_scene_move.png",
                                      unsigned(60 / scale), unsigned(75 / scale), '0');
    _moveLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _moveLabel->setPosition(size.width * 0.5f, size.height * 0.31f);
    _goalBoard->addChild(_moveLabel);
}

void PlayScene::initButtons() {
    const VisibleScreen screen = PlayScene::screen();
    DataManager* data = DataManager::getInstance();
    const float banner = data->getBannerHeight();

    Sprite* pauseNormal = Sprite::createWithSpriteFrameName("button_stop.png");
    pauseNormal->setScale(kPauseScale);
    Sprite* pausePressed = Sprite::createWithSpriteFrameName("button_stop.png");
    pausePressed->setScale(kPausePressedScale);
    pausePressed->setColor(UIUtils::kPressedGrey);
    MenuItemSprite* pause = MenuItemSprite::create(pauseNormal, pausePressed, [this](Ref* sender) { onSetting(sender); });
    const Size pauseSize = pauseNormal->getBoundingBox().size;
    pause->setPosition(screen.origin.x + screen.size.width - pauseSize.width * 0.7f,
                       screen.origin.y + banner + pauseSize.height * 0.7f);

    MenuItemSprite* help = UIUtils::createMenuItemSpriteCenter("help_btn.png", nullptr, nullptr, true);
    help->setCallback([this](Ref* sender) { onHelp(sender); });
    help->setScale(kPauseScale);
    help->setPosition(screen.origin.x + pauseSize.width * 0.7f, pause->getPositionY());

    _bag = Sprite::createWithSpriteFrameName("table_bag.png");
    _bag->setPosition(screen.at(0.5f, 0).x, screen.origin.y + screen.size.height - 60);
    _bag->setVisible(false);
    addChild(_bag, kCounterDepth);

    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this, "CollectionSumChanged", [this](Ref* payload) { updateCollectionSum(payload); });
    center->addObserver(this, "ScoreChanged", [this](Ref* payload) { updateScore(payload); });
    center->addObserver(this, "CoinNumberChanged", [this](Ref*) { updateCoinUI(); });
    _observing = true;

    // The coin panel waits above the top edge until the out-of-moves offer
    // slides it in.
    Sprite* coin = Sprite::createWithSpriteFrameName("play_coin.png");
    Sprite* add = Sprite::createWithSpriteFrameName("play_coin_add.png");
    add->setPosition(coin->getContentSize().width - add->getContentSize().width / 2, coin->getContentSize().height / 2);
    coin->addChild(add);
    _coinsOnShow = int(data->getCurCoins());
    _coinLabel = Label::createWithTTF(std::to_string(_coinsOnShow), "DRAgu.ttf", 25.3125f);
    _coinLabel->setPosition(coin->getContentSize().width * 0.5f, coin->getContentSize().height / 2);
    coin->addChild(_coinLabel);
    MenuItemSprite* coinButton = MenuItemSprite::create(coin, nullptr, [](Ref*) { log("PlayScene: the coin shop opens from the map"); });
    coinButton->setTag(kCoinButtonTag);
    coinButton->setPosition(screen.origin.x + screen.size.width - coin->getContentSize().width * 0.6f,
                            screen.origin.y + screen.size.height + coin->getContentSize().height);

    _pauseButton = pause;
    _helpButton = help;
    _menu = Menu::create(coinButton, pause, help);
    _menu->setPosition(Vec2(0, 0));
    _menu->setTag(kMenuTag);
    addChild(_menu, kMenuDepth);
}

void PlayScene::initBoard() {
    const VisibleScreen screen = PlayScene::screen();
    const float width = _boxWidth * BoardGeometry::kCellSize;
    const float height = _boxHeight * BoardGeometry::kCellSize;
    const float bottom = screen.origin.y + itemBarHeight() + DataManager::getInstance()->getBannerHeight();
    const float top = _goalBoard->getPositionY() - _goalBoard->getContentSize().height;
    const Rect rect(screen.origin.x + (screen.size.width - width) / 2, bottom + (top - bottom - height) / 2, width,
                    height);
    _box = Box::create(rect, this);
    if (_box)
        addChild(_box);
}

void PlayScene::initShadowMask() {
    const VisibleScreen screen = PlayScene::screen();
    const Rect& rect = _box->getRect();
    Node* stencil = Node::create();
    Sprite* boardShape = _box->getBgPicture() ? Sprite::createWithTexture(_box->getBgPicture()->getTexture())
                                              : Sprite::create();
    boardShape->setContentSize(_box->getBoxBg()->getContentSize());
    boardShape->setFlipY(true);
    boardShape->setPosition(rect.getMidX(), rect.getMidY());
    stencil->addChild(boardShape);

    // The scene's own background with the board cut out: pieces falling in
    // from above the board stay hidden until they reach it.
    char down[32];
    // One picture per 25 levels; levels past the map's last (testers' own)
    // keep the last picture rather than a missing one.
    std::snprintf(down, sizeof down, "bg_down_%d.jpg", std::clamp((_curLevel - 1) / 25 + 2, 2, kLastBgDown));
    Node* content = Node::create();
    Sprite* background = Sprite::create("game_bg_0.jpg");
    background->setPosition(screen.at(0.5f, 0.5f));
    content->addChild(background);
    _backgrounds.push_back(background);
    // The top and bottom decorations, stretched up to the goal board.
    auto addDecorations = [&](Node* parent, int depth) {
        Sprite* bottom = Sprite::create(down);
        bottom->setAnchorPoint(Vec2(0.5f, 0));
        bottom->setPosition(screen.at(0.5f, 0));
        stretchToGoalBoard(bottom);
        parent->addChild(bottom, depth);
        _downPictures.push_back(bottom);
        Sprite* up = Sprite::createWithSpriteFrameName("bg_up.png");
        up->setAnchorPoint(Vec2(0.5f, 1));
        up->setPosition(screen.at(0.5f, 1));
        parent->addChild(up, depth);
        _upPictures.push_back(up);
    };
    addDecorations(content, 0);
    addDecorations(this, -4);
    _shadowMask = ClippingNode::create(stencil);
    _shadowMask->setInverted(true);
    _shadowMask->setAlphaThreshold(0.05f);
    _shadowMask->addChild(content);
    _shadowMask->setVisible(false);
    addChild(_shadowMask, kShadowDepth);
}

void PlayScene::stretchToGoalBoard(Sprite* bottom) const {
    const float goalBottom = _goalBoard->getPositionY() - _goalBoard->getContentSize().height;
    const float reach = goalBottom - bottom->getPositionY();
    const float height = bottom->getContentSize().height;
    bottom->setScaleY(height > 0 && reach > height ? reach / height : 1);
}

void PlayScene::onVisibleRectChanged(const Rect& screenRect) {
    Layer::onVisibleRectChanged(screenRect);
    // The board keeps its place while the bars above and below it follow
    // the screen's edges, the same way up as down: the scene is shown small
    // enough that neither bar comes nearer the board than it may.
    const Rect& board = _box->getRect();
    const float above = _goalBoard->getPositionY() - _goalBoard->getContentSize().height -
                        (board.getMaxY() + BoardGeometry::kMargin);
    const float below = board.getMinY() - BoardGeometry::kMargin -
                        (_laidOutFor.getMinY() + DataManager::getInstance()->getBannerHeight() + itemBarHeight());
    applyFit(screenRect.size, _laidOutFor.size.height - 2 * std::max(0.0f, std::min(above, below)));
    const Rect visible(screen().origin, screen().size);
    const Rect before = _laidOutFor;
    _laidOutFor = visible;
    const Rect goalSpan(goalScreen().origin, goalScreen().size);
    const Rect goalBefore = _goalLaidOutFor;
    _goalLaidOutFor = goalSpan;
    const float up = visible.getMaxY() - before.getMaxY();
    const float down = visible.getMinY() - before.getMinY();
    const float left = visible.getMinX() - before.getMinX();
    const float right = visible.getMaxX() - before.getMaxX();
    // The counter with its bag, food and customers and the goal board hang
    // from the top edge.
    for (Node* child : std::vector<Node*>(getChildren().begin(), getChildren().end()))
        if (child->getLocalZOrder() >= kCounterDepth && child->getLocalZOrder() <= kGoalBoardDepth)
            child->setPositionY(child->getPositionY() + up);
    // On the goal board the score bar keeps to the left edge and the targets
    // to the middle of the right half.
    const float goalLeft = goalSpan.getMinX() - goalBefore.getMinX();
    const float wider = goalSpan.size.width - goalBefore.size.width;
    for (Node* child : std::vector<Node*>(_goalBoard->getChildren().begin(), _goalBoard->getChildren().end())) {
        if (child == _progressBg || child == _scoreLabel)
            child->setPositionX(child->getPositionX() + goalLeft + 0.02f * wider);
        else if (child != _moveLabel && child->getLocalZOrder() == kGoalTargetDepth)
            child->setPositionX(child->getPositionX() + goalLeft + 0.75f * wider);
    }
    for (Sprite* picture : _upPictures)
        picture->setPositionY(picture->getPositionY() + up);
    for (Sprite* picture : _downPictures) {
        picture->setPositionY(picture->getPositionY() + down);
        stretchToGoalBoard(picture);
    }
    if (Node* coins = _menu->getChildByTag(kCoinButtonTag))
        coins->setPosition(coins->getPosition() + Vec2(right, up));
    _pauseButton->setPosition(_pauseButton->getPosition() + Vec2(right, down));
    // The item bar and its tips banner stand on the bottom edge.
    for (Node* bottom : {static_cast<Node*>(_boosterBar), _barPrices, getChildByTag(kTipsBarTag), getChildByTag(kTipsMenuTag)})
        if (bottom)
            bottom->setPositionY(bottom->getPositionY() + down);
    _helpButton->setPosition(_helpButton->getPosition() + Vec2(left, down));
    if (_bannerStrip) {
        _bannerStrip->setPositionY(_bannerStrip->getPositionY() + down);
        const float width = _bannerStrip->getContentSize().width;
        _bannerStrip->setScaleX(std::max(_bannerStrip->getScaleY(), visible.size.width / width));
    }
    relayoutShop();
    coverScreen();
}

void PlayScene::addBanner() {
    const float banner = DataManager::getInstance()->getBannerHeight();
    if (banner <= 0)
        return;
    const VisibleScreen screen = PlayScene::screen();
    Sprite* strip = Sprite::create("ad_banner.jpg");
    const Size size = strip->getContentSize();
    if (size.height <= 0)
        return;
    strip->setAnchorPoint(Vec2(0.5f, 0));
    strip->setPosition(screen.at(0.5f, 0));
    strip->setScale(banner / size.height);
    if (size.width * strip->getScaleX() < screen.size.width)
        strip->setScaleX(screen.size.width / size.width);
    addChild(strip, kBannerDepth);
    _bannerStrip = strip;
}

Node* PlayScene::getShadowMask() const { return _shadowMask; }

void PlayScene::onEnter() {
    Layer::onEnter();
    TextureHelper::removeTextureByType(UIMap);
    TextureHelper::removeTextureByType(UISettingPauseQuit);
    // Once the board has come in, the chosen boosters fly onto it and the
    // target message follows them.
    runAfter(_box->getComeEffectDelay(), [this] { addExtraBoosterEffect(); });
    startShop();
    // A treat drawn once early, so its pictures are ready when play starts.
    runAfter(0.5f, [this] {
        Candy* warm = Candy::create(CandyRed);
        if (!warm)
            return;
        addChild(warm, -1);
        warm->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), nullptr));
    });
}

void PlayScene::onExit() {
    closeShop();
    if (_box)
        _box->stopTipsTimer();
    unschedule(kClockKey);
    unschedule(kIdleKey);
    unschedule(kDialogBandsKey);
    _clockRunning = false;
    if (_observing) {
        NotificationCenter::getInstance()->removeAllObservers(this);
        _observing = false;
    }
    // A flight still in the air must not land in a scene that has gone.
    for (Node* child : getChildren())
        child->stopActionByTag(kFlightTag);
    Layer::onExit();
    pause();
}

// --- the board's calls -------------------------------------------------------------------

void PlayScene::onSwapAccepted(int readyToEat) {
    _flightCounter = 0;
    // The board has already stepped the gingerbread.
    _actionsManager->queueEatAfterSwap(readyToEat);
    if (isTimedMode())
        return;
    --_moveLimit;
    updateMoveStep();
}

void PlayScene::setMovesLeft(int moves) {
    _moveLimit = moves;
    updateMoveStep();
}

void PlayScene::setShadowVisible(bool visible) {
    if (_shadowMask)
        _shadowMask->setVisible(visible);
}

void PlayScene::checkOrderComplete() {
    if (_actionsManager->queueOrderServed())
        _curOrder = DataManager::getInstance()->getCurOrder();
}

Vec2 PlayScene::getGoalBoardPosition() const {
    return _moveLabel ? worldPositionOf(_moveLabel) : BoxScene::getGoalBoardPosition();
}

void PlayScene::putItemBack() {
    // A timed level can run out while an item is picked: the item goes back
    // unused, and its tips banner with it, before the dialog opens.
    if (_itemMode || _boosterTipsShown)
        hideBoosterTips();
}

void PlayScene::showLevelComplete() {
    _ending = "complete";
    putItemBack();
    log("PlayScene: level %d complete with %d points", _curLevel, int(DataManager::getInstance()->getCurLevelScore()));
    if (LevelCompleteLayer* dialog = LevelCompleteLayer::create())
        addChild(dialog, kDialogDepth, LevelCompleteLayer::kTag);
}

void PlayScene::showOutOfMoves() {
    _ending = "outOfMoves";
    putItemBack();
    showCoins();
    log("PlayScene: level %d is out of %s", _curLevel, isTimedMode() ? "time" : "moves");
    if (LevelProgressLayer* offer = LevelProgressLayer::create())
        addChild(offer, kDialogDepth, LevelProgressLayer::kTag);
}

void PlayScene::showLevelFailed(FailType reason) {
    _ending = "failed";
    putItemBack();
    log("PlayScene: level %d failed (reason %d)", _curLevel, int(reason));
    if (LevelFailedLayer* dialog = LevelFailedLayer::create(reason))
        addChild(dialog, kDialogDepth, LevelFailedLayer::kTag);
}

void PlayScene::addEffectChild(Node* node) { addChild(node, kEffectDepth); }

void PlayScene::setEffectPos(Node* node) const {
    node->setPosition(node->getPosition() + _box->getRect().origin + Vec2(BoardGeometry::kMargin, BoardGeometry::kMargin));
}

int PlayScene::jerryGoal() const {
    int cells = 0;
    for (const RefPtr<MyTile>& tile : _box->getContent())
        cells += tile->getCoverType() >= CoverIce && tile->getCoverType() <= CoverIceThrice ? 1 : 0;
    return cells;
}

// --- moves and the clock ----------------------------------------------------------------

void PlayScene::updateMoveStep() {
    if (_moveLimit < 0 || isTimedMode())
        return;
    _moveLabel->setString(std::to_string(_moveLimit));
    const GameState state = _box->getGameState();
    auto* ring = dynamic_cast<LightRound*>(_moveLabel->getChildByTag(kRingTag));
    if (state == GameStateBonus && ring)
        ring->stopShine();
    if (_moveLimit <= 5 && _moveLimit > 0 && state != GameStateBonus) {
        if (!ring) {
            ring = LightRound::create("", 2);
            ring->setTag(kRingTag);
            ring->setPosition(_moveLabel->getContentSize().width / 2, _moveLabel->getContentSize().height / 2);
            _moveLabel->addChild(ring, -1);
        }
        if (!ring->getIsShine())
            ring->startShine();
    }
    if (_moveLimit <= 0) {
        if (ring)
            ring->stopShine();
        if (state == GameStatePlaying)
            _box->setGameState(GameStateLastMove);
    }
}

void PlayScene::startClock() {
    if (!isTimedMode() || _clockRunning || _timeLimit <= 0)
        return;
    _clockRunning = true;
    _clockElapsed = 0;
    // Counted frame by frame so that a dialog over the board stops the
    // clock where it stands and closing it carries on from there.
    schedule(
        [this](float dt) {
            if (isDialogOpen())
                return;
            _clockElapsed += dt;
            while (_clockRunning && _clockElapsed >= 1) {
                _clockElapsed -= 1;
                updateTime(1);
            }
        },
        0, kClockKey);
}

void PlayScene::stopClock() {
    _clockRunning = false;
    unschedule(kClockKey);
}

void PlayScene::updateTime(float) {
    if (_timeLimit <= 0)
        return;
    --_timeLimit;
    _moveLabel->setString(std::to_string(std::max(_timeLimit, 0)));
    if (_timeLimit > 0)
        return;
    stopClock();
    if (_box->getGameState() == GameStatePlaying)
        _box->setGameState(GameStateLastMove);
    // While the board is busy its own settle check (or its unlock) ends the
    // level; a swap still animating ends it when it is undone or played.
    if (!isBoardBusy()) {
        _box->stopTipsTimer();
        _box->haveMore();
    }
}

// --- buttons, dialogs, the back key ------------------------------------------------------

bool PlayScene::isBoardBusy() const { return _isSwapping || _box->getIsLocked(); }

bool PlayScene::isDialogOpen() const {
    // The item tips banner stands at a dialog's depth but is no dialog.
    for (Node* child : getChildren())
        if (child->getLocalZOrder() == kDialogDepth && child->getTag() != kTipsBarTag && child->getTag() != kTipsMenuTag)
            return true;
    return false;
}

void PlayScene::openDialog(const std::function<Node*(PlayScene*)>& factory,
                           const std::function<Node*(PlayScene*)>& own, int tag) {
    if (Node* dialog = factory ? factory(this) : own(this)) {
        if (tag)
            dialog->setTag(tag);
        addChild(dialog, kDialogDepth);
    }
}

void PlayScene::keyBackClicked() {
    if (isBoardBusy() || isDialogOpen() || getChildByTag(kQuitDialogTag))
        return;
    openDialog(dialogs().quit, [](PlayScene*) -> Node* { return QuitLayer::create(); }, kQuitDialogTag);
}

void PlayScene::onSetting(Ref*) {
    if (isBoardBusy() || isDialogOpen() || _boosterTipsShown)
        return;
    playEffect("click.mp3");
    openDialog(dialogs().pause, [](PlayScene*) -> Node* { return PauseLayer::create(); }, PauseLayer::kTag);
}

void PlayScene::onHelp(Ref*) {
    if (isBoardBusy() || isDialogOpen() || _boosterTipsShown)
        return;
    playEffect("click.mp3");
    if (isTimedMode())
        stopClock();
    openDialog(dialogs().help,
               [](PlayScene* scene) -> Node* {
                   HelpLayer* help = HelpLayer::create();
                   if (help)
                       help->setDelegate(scene);
                   return help;
               },
               HelpLayer::kTag);
}

void PlayScene::onHelpLayerClosed() {
    if (_playStarted)
        startClock();
}

void PlayScene::onIdle(float) {
    if (_box->getIsLocked())
        return;
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        Candy* piece = tile->getCandy();
        if (tile->getItemType() == ItemCandy && piece && piece->getCandyType() == CandyMouse)
            piece->idle(float(Random::fraction() * 0.5));
    }
}

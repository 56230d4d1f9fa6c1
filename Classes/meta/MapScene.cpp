/*
 * Puts the level map on screen. What scrolls (background, level buttons, sign, marker) hangs on
 * _mapLayer, while the top bar, its menu and the banner hang on the scene's own layer. init()
 * builds in a set order: placeBackground() works out _mapScale, placeLevelButtons() multiplies the
 * file's positions by it, and placeTopBar() then stands the marker on a button already in place.
 * onVisibleRectChanged() runs the same three methods in the same order, so sizes and positions
 * that depend on the screen belong in them.
 */
#include "meta/MapScene.h"

#include "meta/DataManager.h"
#include "meta/DeviceManager.h"
#include "meta/DialogMotion.h"
#include "meta/LevelPositions.h"
#include "meta/PQLabelAtlas.h"
#include "meta/PQMenu.h"
#include "meta/SoundSwitches.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "photo/PhotoFiles.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

using namespace engine;

namespace {
const char* const kFont = "DRAgu.ttf";
// addPhotoTips() finds the earlier dot by this tag when it has to replace it.
constexpr int kPhotoTipTag = 40;
// The digit strip's cells are nearly as large as a level button; at this
// scale two digits fit on the button's face.
constexpr float kNumberScale = 0.55f;
constexpr float kComingSoonScale = 1.5f;
// The share of the cook's hat, from its foot, that covers the face on the marker.
constexpr float kHatBandShare = 0.2f;
// Tells the endless pulse apart from other actions on the marker, so it can be stopped alone.
constexpr int kMarkerPulseTag = 0x3a7;
// How far each background piece rises over the one below, as a share of the
// lower piece's height: the first one only a third, so the cupcake house at
// the bottom stays in view.
float pieceStep(int piece) {
    // Must come before the switch, where piece 1 would match case 1 and rise by 0.84.
    if (piece == 1) return 0.35f;
    switch (piece % 3) {
    case 1: return 0.84f;
    case 2: return 0.83f;
    default: return 0.82f;
    }
}
// Piece 0 has a picture of its own and the others repeat in threes: pieces 1, 2 and 3 use 02, 03
// and 04, and piece 4 uses 02 again.
std::string pieceName(int piece) {
    if (piece == 0) return "map_bg_01.png";
    static const int kinds[3] = {4, 2, 3};  // by piece % 3: 0 -> 4, 1 -> 2, 2 -> 3
    char name[32];
    std::snprintf(name, sizeof name, "map_bg_%02d.png", kinds[piece % 3]);
    return name;
}
} // namespace

constexpr int MapScene::kStarTags[3];

MapScene::Choice& MapScene::choice() {
    // Static, so the remembered level and state outlive the map and are there when the next one is
    // built.
    static Choice remembered;
    return remembered;
}

Scene* MapScene::createScene(bool unused) {
    Scene* scene = Scene::create();
    if (MapScene* map = MapScene::create(unused)) scene->addChild(map);
    return scene;
}

MapScene* MapScene::create(bool) { return createAutoreleased<MapScene>(); }

// The map's sheet goes with the map; sprites still on screen keep their
// picture, and the next map loads it again.
MapScene::~MapScene() { TextureHelper::removeTextureByType(UIMap); }

bool MapScene::init() {
    if (!Layer::init()) return false;
    // The sheet has to be loaded before the build methods below ask for its sprite frames by name.
    TextureHelper::addTextureByType(UIMap);
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleSize = director->getVisibleSize();
    DataManager* data = DataManager::getInstance();
    _bannerHeight = data->getBannerHeight();
    // A map built after a level keeps the state the level had when it was
    // chosen; any other build starts from the current state.
    if (choice().level != data->getCurLevel()) choice() = {data->getCurLevel(), data->getCurLevelState()};

    // Moving this one layer scrolls the road with its buttons and marker, while children of the
    // scene's own layer keep their place.
    _mapLayer = Layer::create();
    _mapLayer->setPosition(Vec2::ZERO);
    addChild(_mapLayer);
    buildBackground();
    buildLevelButtons();
    buildTopBar();
    data->playMusic(SoundSwitches::kMapMusic, true);
    updateLife();
    // Comes after buildTopBar(), because adding the banner calls placeTopBar(), which uses the
    // items of the bar.
    addBanner();

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void MapScene::buildBackground() {
    for (int i = 0; i < kBackgroundPieces; ++i) {
        Sprite* piece = Sprite::createWithSpriteFrameName(pieceName(i));
        // Anchored at the middle of its foot, so a piece's position is its lower edge and scaling
        // makes it grow upwards.
        piece->setAnchorPoint(Vec2(0.5f, 0));
        // Mirrors every second group of three, so the repeat is less plain: pieces 1 to 3 stay as
        // they are, 4 to 6 are flipped, 7 to 9 are not.
        if (i > 0 && ((i - 1) / 3) % 2 == 1) piece->setFlippedX(true);
        _pieces.push_back(piece);
    }
    placeBackground();
    // From the top piece down, so a lower piece covers the one above where
    // they overlap.
    for (auto it = _pieces.rbegin(); it != _pieces.rend(); ++it) _mapLayer->addChild(*it, 0);
}

void MapScene::placeBackground() {
    float y = kBottomOffset;
    // Counted afresh because this method runs again on each change of the visible area. The sum
    // covers the steps between the feet of the pieces and leaves out the top piece's own height.
    _mapHeight = 0;
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Node* piece = _pieces[i];
        if (i == 0) {
            float width = piece->getContentSize().width;
            // The first piece is fitted to the visible width and its scale serves the whole map:
            // 640 units on a 768 wide screen give 1.2. A piece without width falls back to 1 and
            // avoids a division by zero.
            _mapScale = width > 0 ? _visibleSize.width / width : 1;
        } else {
            // The height is that of the piece below. Piece 1 over a 1000 high piece 0 at scale 1.2
            // rises by 0.35 * 1000 * 1.2 = 420.
            float step = pieceStep(int(i)) * _pieces[i - 1]->getContentSize().height * _mapScale;
            y += step;
            _mapHeight += step;
        }
        piece->setScale(_mapScale);
        piece->setPosition(Vec2(_winSize.width / 2, y));
    }
}

void MapScene::numberButton(MenuItemSprite* button, unsigned level, float scale) {
    float csf = Director::getInstance()->getContentScaleFactor();
    // The cell size is divided by the content scale factor and cut to whole units: a factor of 2
    // gives 28 by 30.
    PQLabelAtlas* number = PQLabelAtlas::create(std::to_string(level), "map_number.png", unsigned(56 / csf),
                                                unsigned(61 / csf), '0');
    // Without the digit strip the button stays usable and just shows no number.
    if (!number) return;
    Size size = button->getContentSize();
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(Vec2(size.width * 0.49f, size.height * 0.65f));
    number->setScale(scale * kNumberScale);
    button->addChild(number, 3);
}

void MapScene::placeStars(Node* button, LevelState state, float base, bool award) {
    // Earlier stars are taken off first, so a second call replaces them and does not stack new
    // ones on top.
    for (int tag : kStarTags)
        if (button->getChildByTag(tag)) button->removeChildByTag(tag);
    // Passed (2) gives one star and Perfect (4) gives three. Locked, open and any saved number
    // outside the list give none.
    int stars = state >= LevelStatePassed && state <= LevelStatePerfect ? state - 1 : 0;
    if (stars == 0) return;
    // This sprite is only measured and never added; its size sets the spacing for the left and
    // right stars as well.
    Sprite* probe = Sprite::createWithSpriteFrameName("map_level_star_center.png");
    float sw = probe->getContentSize().width, sh = probe->getContentSize().height;
    float w = button->getContentSize().width;
    // The base line is a share of the star's height, measured from the button's foot. With base
    // 0.18 and a star 50 high it is 9, which puts the outer stars at 5 and the middle one at -3.5,
    // just below the foot.
    float b = base * sh;
    struct Star {
        const char* frame;
        Vec2 at;
        float turn;
        int tag;
    };
    std::vector<Star> placed;
    if (stars == 1) {
        placed.push_back({"map_level_star_left.png", Vec2(w / 2, b - 0.25f * sh), 0, kStarTags[0]});
    } else if (stars == 2) {
        placed.push_back({"map_level_star_left.png", Vec2(w / 2 - 0.55f * sw, b - 0.08f * sh), 30, kStarTags[0]});
        placed.push_back({"map_level_star_center.png", Vec2(w / 2 + 0.55f * sw, b - 0.08f * sh), -30, kStarTags[1]});
    } else {
        placed.push_back({"map_level_star_left.png", Vec2(w / 2 - sw, b - 0.08f * sh), 30, kStarTags[0]});
        placed.push_back({"map_level_star_center.png", Vec2(w / 2, b - 0.25f * sh), 0, kStarTags[1]});
        placed.push_back({"map_level_star_right.png", Vec2(w / 2 + sw, b - 0.08f * sh), -30, kStarTags[2]});
    }
    for (const Star& star : placed) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(star.frame);
        sprite->setPosition(star.at);
        sprite->setRotation(star.turn);
        button->addChild(sprite, 4, star.tag);
        // A newly won star drops from five times its size to normal; stars built with the map
        // appear at once.
        if (award) {
            sprite->setScale(5);
            sprite->runAction(ScaleTo::create(0.2f, 1));
        }
    }
}

void MapScene::buildLevelButtons() {
    DataManager* data = DataManager::getInstance();
    std::vector<Vec2> places = LevelPositions::read(kLevelCount);
    // Kept in unscaled map units, so placeLevelButtons() can work out the positions again for
    // another screen size.
    _places = places;
    // One slot for each level, null where the file has no position. read() returns at most
    // kLevelCount entries, so the index below stays in range.
    _levelButtons.assign(kLevelCount, nullptr);
    std::vector<MenuItem*> items;
    for (unsigned level = 1; level <= places.size(); ++level) {
        LevelState state = data->getLevelState(int(level));
        Sprite* normal = Sprite::createWithSpriteFrameName("map_level_btn.png");
        Sprite* pressed = Sprite::createWithSpriteFrameName("map_level_btn.png");
        Size size = normal->getContentSize();
        pressed->setScale(UIUtils::kPressedScale);
        pressed->setPosition(Vec2(-size.width * 0.025f, -size.height * 0.025f));
        Sprite* disabled = Sprite::createWithSpriteFrameName("map_level_btn_gray.png");
        MenuItemSprite* button =
            MenuItemSprite::create(normal, pressed, disabled, this, menu_selector(MapScene::onPlay));
        // The buttons share one handler, and the tag carries the level number that tells them
        // apart.
        button->setTag(int(level));
        button->setAnchorPoint(Vec2(0.5f, 0.5f));
        // A locked level shows neither number nor stars. A state outside the known list also gets
        // neither, but its button stays enabled.
        if (state == LevelStateLocked) {
            button->setEnabled(false);
        } else if (state >= LevelStateOpen && state <= LevelStatePerfect) {
            // Three digits need more room: 0.8 times kNumberScale makes 0.44 in place of 0.55.
            numberButton(button, level, level > 99 ? 0.8f : 1);
            placeStars(button, state, 0.18f, false);
        }
        _levelButtons[level - 1] = button;
        items.push_back(button);
    }
    _levelMenu = PQMenu::createWithArray(items);
    // A touch on a button is still offered to the listeners after the menu, so a drag may begin on
    // a button.
    _levelMenu->setSwallowsTouches(false);
    _mapLayer->addChild(_levelMenu, 3);
    // The road ends where the file ends: the sign stands by the last button.
    if (!places.empty()) {
        Sprite* sign = Sprite::createWithSpriteFrameName("map_coming_soon.png");
        _mapLayer->addChild(sign, 2);
        _comingSoon = sign;
    }
    placeLevelButtons();
}

void MapScene::placeLevelButtons() {
    for (size_t i = 0; i < _places.size(); ++i) {
        MenuItemSprite* button = _levelButtons[i];
        button->setScale(_mapScale);
        // A place of (300, 500) at scale 1.2 becomes x 360 and a height of 600 above
        // kBottomOffset.
        button->setPosition(Vec2(_places[i].x * _mapScale, kBottomOffset + _places[i].y * _mapScale));
    }
    // The horizontal screen offset sits on the menu and not on the buttons. Whatever stands
    // directly on _mapLayer and follows a button must therefore add _visibleOrigin.x itself, as
    // the sign, the marker and the highlight do.
    _levelMenu->setPosition(Vec2(_visibleOrigin.x, 0));
    // The sign exists only when there is at least one position, so taking the last button below is
    // valid.
    if (_comingSoon) {
        // The sign grows and shrinks with the map like the buttons, and keeps
        // all of its words on screen however near the edge the last button stands.
        MenuItemSprite* last = _levelButtons[_places.size() - 1];
        Size size = last->getContentSize() * _mapScale;
        _comingSoon->setScale(kComingSoonScale * _mapScale);
        Vec2 at = last->getPosition() + Vec2(_visibleOrigin.x - 1.15f * size.width, 1.75f * size.height);
        const float half = _comingSoon->getContentSize().width * _comingSoon->getScaleX() / 2;
        const float left = _visibleOrigin.x + half, right = _visibleOrigin.x + _visibleSize.width - half;
        // std::clamp needs its lower bound not to exceed the upper one. On a 640 wide screen
        // starting at 0, a 200 wide sign is kept between 100 and 540; a 700 wide one would give
        // 350 and 290, so it is centred at 320.
        at.x = left <= right ? std::clamp(at.x, left, right) : _visibleOrigin.x + _visibleSize.width / 2;
        _comingSoon->setPosition(at);
    }
}

MenuItemSprite* MapScene::getLevelButton(unsigned level) const {
    // Levels count from 1 and the list from 0. The result is null outside the list and for a level
    // without a position, so callers must check it.
    return level >= 1 && level <= _levelButtons.size() ? _levelButtons[level - 1] : nullptr;
}

Vec2 MapScene::markerPlaceFor(Node* button) const {
    // The height counts as 0 while there is no marker yet.
    float height = _marker ? _marker->getContentSize().height : 0;
    return Vec2(_visibleOrigin.x + button->getPositionX(), button->getPositionY() + height * markerScale() * 0.9f);
}

Node* MapScene::buildMarker() {
    Sprite* marker = nullptr;
    // A photo flag whose picture has gone (cleared storage) keeps the plain cook.
    if (std::optional<std::string> head = PhotoFiles::savedPicture(PhotoFiles::kHeadPrefix, 0)) {
        Sprite* face = Sprite::create(*head);
        // A picture that cannot be loaded leaves `marker` null, and the plain cook below is used.
        if (face) {
            marker = Sprite::createWithSpriteFrameName("map_cook_without_person.png");
            Size size = marker->getContentSize();
            face->setScale(0.1f * 1.5f);
            face->setPosition(Vec2(size.width / 2, size.height / 2));
            marker->addChild(face, 1);
            Sprite* hat = Sprite::createWithSpriteFrameName("take_photo_hat.png");
            hat->setFlippedX(true);
            // The hat stands on the head: its band on the top of the face,
            // leaving the eyes below it in view.
            hat->setAnchorPoint(Vec2(0.5f, kHatBandShare));
            // Read after setScale(), so this is the size the face has on the marker.
            Size headSize = face->getContentSize() * face->getScale();
            // Vertically the hat's anchor lies at 0.9 of the head's height: for a head 100 high
            // that is 40 above the centre of the marker.
            hat->setPosition(Vec2(size.width / 2 - headSize.width / 2 + 0.455f * hat->getContentSize().width * 0.5f,
                                  size.height / 2 - headSize.height / 2 + 0.9f * headSize.height));
            hat->setScale(0.5f);
            marker->addChild(hat, 2);
        }
    }
    if (!marker) marker = Sprite::createWithSpriteFrameName("map_cook.png");
    return marker;
}

void MapScene::buildTopBar() {
    DataManager* data = DataManager::getInstance();

    _marker = buildMarker();
    _marker->setScale(markerScale());
    // When the farthest level has no button there is nowhere to stand, so the marker is hidden and
    // placeTopBar() leaves its position alone.
    if (!getLevelButton(data->getFarthest())) _marker->setVisible(false);
    _mapLayer->addChild(_marker, 13);
    // Its pulse is a looping look; its walk to the next level is not.
    _marker->setAmbient(true);
    pulseMarker();

    Sprite* bar = Sprite::createWithSpriteFrameName("map_top.png");
    _topBarHeight = bar->getContentSize().height;
    // Anchored at its upper edge, so it hangs from the top of the visible area whatever its
    // height.
    bar->setAnchorPoint(Vec2(0.5f, 1));
    addChild(bar, 5);
    _topBar = bar;

    Sprite* photo = Sprite::createWithSpriteFrameName("map_photo.png");
    addChild(photo, 5);
    _photo = photo;
    addPhotoTips();

    // Lives: the heart with the count, the countdown in the middle, a plus.
    MenuItemSprite* life = UIUtils::createMenuItemSprite("map_coin_heart_bg.png", this, menu_selector(MapScene::onBuyLife));
    Size panel = life->getContentSize();
    Sprite* heart = Sprite::createWithSpriteFrameName("map_heart.png");
    // Centred on the left end of the pill, so half of the heart sticks out; the plus sits on the
    // right end in the same way.
    heart->setPosition(Vec2(0, panel.height / 2));
    life->addChild(heart, 2);
    _lifeCount = Label::createWithTTF("5", kFont, 34);
    _lifeCount->setPosition(Vec2(heart->getContentSize().width / 2, heart->getContentSize().height / 2));
    heart->addChild(_lifeCount);
    _lifeTime = Label::createWithTTF("Full", kFont, 34);
    _lifeTime->setColor(Color3B(255, 255, 255));
    _lifeTime->setPosition(Vec2(panel.width / 2, panel.height / 2));
    life->addChild(_lifeTime, 2);
    Sprite* plus = Sprite::createWithSpriteFrameName("map_add_btn.png");
    plus->setPosition(Vec2(panel.width, panel.height / 2));
    life->addChild(plus, 2);
    _lifePanel = life;

    // Coins: the same pill with the coin and the count.
    MenuItemSprite* coins = UIUtils::createMenuItemSprite("map_coin_heart_bg.png");
    Sprite* coin = Sprite::createWithSpriteFrameName("map_coin.png");
    // Both pills use the same frame, so the size measured on the life panel holds here too.
    coin->setPosition(Vec2(0, panel.height / 2));
    coins->addChild(coin, 2);
    _shownCoins = int(data->getCurCoins());
    _coinCount = Label::createWithTTF(std::to_string(_shownCoins), kFont, 34);
    _coinCount->setColor(Color3B(255, 255, 255));
    _coinCount->setPosition(Vec2(panel.width * 0.48f, panel.height / 2));
    coins->addChild(_coinCount, 2);
    _coinPanel = coins;

    MenuItemSprite* setting = UIUtils::createMenuItemSpriteCenter("map_setting.png", this,
                                                                  menu_selector(MapScene::onSetting), true);
    setting->setTag(kSettingTag);
    MenuItemSprite* free = UIUtils::createMenuItemSpriteCenter("map_free_coins.png", this,
                                                               menu_selector(MapScene::showFreeCoins), true);

    MenuItemSprite* daily = UIUtils::createMenuItemSpriteCenter("map_daily_bonus.png", this,
                                                                menu_selector(MapScene::showDailyBonus), true);
    float s = DeviceManager::getInstance()->getPlatform() == Devc_iPhone5 ? 1.0f : 0.8f;
    // Remembered because placeTopBar() and restingScale() need the same value later.
    _dailyScale = s;
    daily->setScale(s);
    daily->setTag(kDailyBonusTag);
    DialogMotion::shakeEvery(daily, 3, 1.5f, s);

    _topButtons[TopLife] = life;
    _topButtons[TopCoin] = coins;
    _topButtons[TopSetting] = setting;
    _topButtons[TopFreeCoins] = free;
    _topButtons[TopDailyBonus] = daily;
    _topMenu = Menu::createWithArray({life, coins, setting, free, daily});
    // With the menu at zero, the item positions set in placeTopBar() are coordinates of the
    // scene's layer.
    _topMenu->setPosition(Vec2::ZERO);
    addChild(_topMenu, 5, kTopMenuTag);
    // Placing comes last because it reads the bar, the photo button and the menu items through
    // their fields, which must be set by then.
    placeTopBar();
}

void MapScene::pulseMarker() {
    // The scale is fixed in the actions when they are made. After a change of _mapScale the old
    // pulse would keep going back to the old size, so it must be stopped and started anew.
    const float scale = markerScale();
    Action* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, scale * 0.95f), ScaleTo::create(0.5f, scale), nullptr));
    pulse->setTag(kMarkerPulseTag);
    _marker->runAction(pulse);
}

// The marker shrinks with a small map but does not grow beyond kMarkerScale on a large one.
float MapScene::markerScale() const { return kMarkerScale * std::min(1.0f, _mapScale); }

float MapScene::restingScale(const Node* item) const {
    // These values must agree with the scales set in buildTopBar() and placeTopBar(); otherwise an
    // item would change size on returning to rest.
    if (item == _topButtons[TopDailyBonus]) return _dailyScale;
    if (item == _topButtons[TopLife] || item == _topButtons[TopCoin] || item == _photo) return _barScale;
    return 1;
}

void MapScene::placeTopBar() {
    const float top = _visibleOrigin.y + _visibleSize.height;
    const float right = _visibleOrigin.x + _visibleSize.width;
    // The setting and free-coins buttons are measured from the upper edge of the banner, so it
    // does not cover them.
    const float bottom = _visibleOrigin.y + _bannerHeight;
    // A visible width of 480 in a 640 wide window gives 0.75; a wider one does not enlarge the
    // items.
    _barScale = std::min(1.0f, _visibleSize.width / _winSize.width);
    // Items hidden behind a dialog (scale 0) or in the middle of a pop keep
    // their scale.
    for (Node* item : {static_cast<Node*>(_topButtons[TopLife]), static_cast<Node*>(_topButtons[TopCoin]), _photo})
        if (item->getScaleX() > 0 && item->getNumberOfRunningActions() == 0) item->setScale(_barScale);
    if (MenuItemSprite* farthest = getLevelButton(DataManager::getInstance()->getFarthest()))
        _marker->setPosition(markerPlaceFor(farthest));
    // Only the width is stretched to fill the screen; the height stays as drawn.
    _topBar->setScaleX(_visibleSize.width / _topBar->getContentSize().width);
    _topBar->setPosition(Vec2(_visibleOrigin.x + _visibleSize.width / 2, top));
    _photo->setPosition(
        Vec2(_visibleOrigin.x + 0.9f * _visibleSize.width, top - 0.55f * _photo->getContentSize().height * _barScale));
    MenuItem* life = _topButtons[TopLife];
    life->setPosition(
        Vec2(_visibleOrigin.x + 0.25f * _visibleSize.width, top - 0.7f * life->getContentSize().height * _barScale));
    _topButtons[TopCoin]->setPosition(Vec2(_visibleOrigin.x + 0.65f * _visibleSize.width, life->getPositionY()));
    MenuItem* setting = _topButtons[TopSetting];
    // Half the width reaches the edge and the extra 0.025 is the gap: 2.5 units for a button 100
    // wide.
    setting->setPosition(Vec2(right - 0.525f * setting->getContentSize().width, bottom + 0.55f * setting->getContentSize().height));
    MenuItem* free = _topButtons[TopFreeCoins];
    free->setPosition(Vec2(right - 0.525f * free->getContentSize().width, bottom + 1.75f * free->getContentSize().height));
    // The smaller button stands higher: scale 0.8 puts it at 0.824 of the visible height, scale 1
    // at 0.8.
    _topButtons[TopDailyBonus]->setPosition(
        Vec2(right - 0.6f * _topButtons[TopDailyBonus]->getContentSize().width * _dailyScale,
             _visibleOrigin.y + _visibleSize.height * (0.92f - 0.12f * _dailyScale)));
    // Still null when buildTopBar() calls this, and it stays null without a banner picture.
    if (_banner) {
        const Size size = _banner->getContentSize();
        const float scale = _bannerHeight / size.height;
        _banner->setScale(scale);
        // The height decides the scale, and a banner that is then too narrow is stretched
        // sideways. At 320 by 50 with a banner height of 100 it becomes 640 wide, so a 768 wide
        // screen sets the horizontal scale to 2.4.
        if (size.width * scale < _visibleSize.width) _banner->setScaleX(_visibleSize.width / size.width);
        _banner->setPosition(Vec2(_visibleOrigin.x + _visibleSize.width / 2, _visibleOrigin.y + _bannerHeight / 2));
    }
}

void MapScene::onVisibleRectChanged(const Rect& visible) {
    Layer::onVisibleRectChanged(visible);
    // Keep the same stretch of road in the middle of the screen.
    const float oldScale = _mapScale;
    // The map point at mid-screen in unscaled units, taken before placeBackground() changes
    // _mapScale. With a window height of 960, the layer at -720 and scale 1.2 it is 1000; at a new
    // scale of 1 the layer goes to 480 - 1000 = -520 before clamping.
    const float middle = (_winSize.height / 2 - _mapLayer->getPositionY()) / oldScale;
    // Both fields must be new before the placing methods run, since these read them and not the
    // argument.
    _visibleOrigin = visible.origin;
    _visibleSize = visible.size;
    placeBackground();
    placeLevelButtons();
    placeTopBar();
    // A pulsing marker takes the new size; one hidden behind a dialog waits
    // for it to close.
    if (_marker->getActionByTag(kMarkerPulseTag)) {
        _marker->stopActionByTag(kMarkerPulseTag);
        _marker->setScale(markerScale());
        pulseMarker();
    }
    if (_highlight)
        if (MenuItemSprite* farthest = getLevelButton(DataManager::getInstance()->getFarthest()))
            _highlight->setPosition(farthest->getPosition() + Vec2(_visibleOrigin.x, 0));
    // The wanted position is held within the scroll range, so near either end the middle of the
    // screen may show another stretch. std::clamp needs getMinY() not to be above getMaxY().
    moveMapTo(std::clamp(_winSize.height / 2 - middle * _mapScale, getMinY(), getMaxY()));
}

MenuItem* MapScene::getTopButton(int which) const {
    // An index outside 0 to 4 gives null and does not read past the array.
    return which >= 0 && which < 5 ? _topButtons[which] : nullptr;
}

void MapScene::addPhotoTips() {
    DataManager* data = DataManager::getInstance();
    int missing = 0;
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot)
        if (!data->getHasPhoto(slot)) ++missing;
    // The old dot goes before the check for zero, so it also disappears once every slot has a
    // photo.
    if (_photo->getChildByTag(kPhotoTipTag)) _photo->removeChildByTag(kPhotoTipTag);
    if (missing == 0) return;
    Size size = _photo->getContentSize();
    Sprite* dot = Sprite::createWithSpriteFrameName("map_photo_tip.png");
    dot->setPosition(Vec2(size.width * 0.72f, size.height * 0.63f));
    Label* count = Label::createWithTTF(std::to_string(missing), "Arial", 18);
    count->setPosition(Vec2(dot->getContentSize().width / 2, dot->getContentSize().height / 2));
    dot->addChild(count);
    _photo->addChild(dot, 3, kPhotoTipTag);
}

void MapScene::addBanner() {
    // Without a reserved height there is nothing to fill, and the buttons stand at the bottom of
    // the visible area.
    if (_bannerHeight <= 0) return;
    Sprite* banner = Sprite::create("ad_banner.jpg");
    // placeTopBar() divides by the banner's height, so a picture without height must not be kept.
    if (!banner || banner->getContentSize().height <= 0) return;
    addChild(banner, 6);
    _banner = banner;
    // Run again now that _banner is set, because the earlier call had no banner to scale and
    // place.
    placeTopBar();
}

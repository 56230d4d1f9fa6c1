/*
 * Shows the shop's characters with their photos and lets the player choose one, to delete its
 * photo or to leave for a new one. The background is made first, because the buttons, the
 * characters and their scale are measured from it. ccTouchBegan moves _selectedPerson between
 * slots and -1, and the camera and album buttons slide in and out with it. _isBusy holds off
 * character touches, source buttons and closing during a slide and once the screen is being left.
 * On entry a pending reward is played as coins flying to the label.
 */
#include "photo/ChangePhotoScene.h"

#include "elements/NumberChangeTo.h"
#include "elements/Person.h"
#include "meta/DataManager.h"
#include "meta/MapScene.h"
#include "meta/UIUtils.h"
#include "photo/HeadPhotoLayer.h"
#include "photo/PhotoFiles.h"
#include "photo/TakePhotoGuideLayer.h"
#include "photo/TakingPictureScene.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TransitionFade.h"
#include "play/ShadowLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

// Among the scene's own children the spotlight lies over the help button but under the close and
// source buttons, which therefore stay bright. The person, badge and shadow values order children
// of the background, and the marker value those of a person, so they do not compete with the
// others.
constexpr int kHelpMenuZ = 4;
constexpr int kSpotlightZ = 5;
constexpr int kButtonMenuZ = 6;
constexpr int kTipZ = 12;
constexpr int kCoinZ = 13;
constexpr int kPersonZ = 2;
constexpr int kBadgeZ = 2;
constexpr int kShadowZ = 1;
constexpr int kMarkerZ = 2;
const char* const kDeleteMarkerFrame = "change_photo_remove.png";

const Color3B kCoinYellow(255, 255, 0);
const Color3B kTipGrey(100, 100, 100);
constexpr const char* kFont = "DRAgu.ttf";
constexpr const char* kTipText = "ADD YOUR FRIENDS & \nFAMILY PHOTOS.GET 20 \nFREE COINS FOR EACH PHOTO.";

// The tip's words keep this share of the panel's width clear of its rim.
constexpr float kTipRimShare = 0.06f;
// Room kept between a shrunk tip, or a slid-in button, and the screen's sides.
constexpr float kTipMargin = 12;

// The buttons slide by this share of the background's width.
constexpr float kSlideShare = 0.6f;

// What the editor paid for a slot's first photo.
constexpr int kRewardCoins = int(HeadPhotoLayer::kFirstPhotoCoins);

// One unpaid slot is enough to keep the bonus tip coming up.
bool anyRewardUnpaid() {
    DataManager* data = DataManager::getInstance();
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot)
        if (!data->getHasGotCoinByPhoto(slot))
            return true;
    return false;
}

} // namespace

// Both arguments are ignored; the caller gets nullptr when the layer could not be built.
Scene* ChangePhotoScene::createScene(bool, PhotoSourceType) {
    Scene* scene = Scene::create();
    ChangePhotoScene* layer = ChangePhotoScene::create();
    if (!layer) {
        log("ChangePhotoScene: the photo scene could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool ChangePhotoScene::init() {
    if (!Layer::init())
        return false;
    Director* director = Director::getInstance();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleSize = director->getVisibleSize();
    // Below the menus, and never claiming: a touch the buttons did not take
    // is looked at here and passed on.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    _background = Sprite::create("change_photo_bg.jpg");
    if (!_background) {
        log("ChangePhotoScene: the background picture change_photo_bg.jpg is missing");
        return false;
    }
    _background->setPosition(_visibleOrigin + Vec2(0.5f * _visibleSize.width, 0.5f * _visibleSize.height));
    addChild(_background.get(), 0, kBackgroundTag);
    const float backgroundWidth = _background->getContentSize().width;
    // A background 640 wide on a screen 480 wide gives 0.75; a wider screen keeps 1, so characters
    // are never enlarged. A width of 0 is caught before the division.
    _crowdScale = backgroundWidth > 0 ? std::min(1.0f, _visibleSize.width / backgroundWidth) : 1;

    // addPersons needs _crowdScale, and onEnter later relies on the coin panel and label made
    // here.
    addButtons();
    addCoinPanel();
    addPersons();
    showBonusTips();
    return true;
}

void ChangePhotoScene::addButtons() {
    const float ox = _visibleOrigin.x, oy = _visibleOrigin.y;
    const float vw = _visibleSize.width, vh = _visibleSize.height;

    _closeButton = UIUtils::createMenuItemSpriteCenter("level_complete_close.png", this,
                                                       menu_selector(ChangePhotoScene::onClose), true);
    const Size close = _closeButton->getContentSize();
    _closeButton->setPosition(Vec2(ox + vw - 0.65f * close.width, oy + vh - 0.65f * close.height));
    Menu* closeMenu = Menu::create(_closeButton);
    closeMenu->setPosition(Vec2::ZERO);
    addChild(closeMenu, kButtonMenuZ);

    _helpButton = UIUtils::createMenuItemSpriteCenter("commom_help.png", this,
                                                      menu_selector(ChangePhotoScene::onHelp), true);
    // Uses the close button's size, not its own, so both corner buttons are inset by the same
    // amount.
    _helpButton->setPosition(Vec2(ox + 0.65f * close.width, oy + vh - 0.65f * close.height));
    Menu* helpMenu = Menu::create(_helpButton);
    helpMenu->setPosition(Vec2::ZERO);
    addChild(helpMenu, kHelpMenuZ);

    // Out of sight to the left until a character is chosen.
    const float bw = _background->getContentSize().width;
    MenuItemSprite* camera = UIUtils::createMenuItemSprite("change_photo_photograph.png", this,
                                                           menu_selector(ChangePhotoScene::onButtonSelected));
    camera->setTag(kCameraButtonTag);
    // Slid in, a button stands 0.3 of the shop's width from its left edge;
    // a narrow screen, which shows less of the shop, has them further in.
    const float inView = ox + kTipMargin + 0.5f * camera->getContentSize().width;
    // Sliding adds 0.6 of the background's width, so the button ends at the larger of 0.3 * bw and
    // inView. With bw 640 it rests at -192 and ends at 192; if inView is 212, it rests at -172 and
    // ends at 212.
    _sourceRestX = -0.3f * bw + std::max(0.0f, inView - 0.3f * bw);
    camera->setPosition(Vec2(_sourceRestX, oy + 0.3f * vh));
    MenuItemSprite* album = UIUtils::createMenuItemSprite("change_photo_album.png", this,
                                                          menu_selector(ChangePhotoScene::onButtonSelected));
    album->setTag(kAlbumButtonTag);
    album->setPosition(Vec2(_sourceRestX, oy + 0.15f * vh));
    Menu* sources = Menu::create(camera, album);
    sources->setPosition(Vec2::ZERO);
    // The menu and its two buttons are found again by tag when they have to slide.
    addChild(sources, kButtonMenuZ, kSourceMenuTag);
}

void ChangePhotoScene::addCoinPanel() {
    DataManager* data = DataManager::getInstance();
    _coinPanel = Sprite::createWithSpriteFrameName("play_coin.png");
    const Size panel = _coinPanel->getContentSize();
    // Just above the top edge; it drops in only to count a reward.
    _coinPanel->setPosition(
        Vec2(_visibleOrigin.x + 0.5f * _visibleSize.width, _visibleOrigin.y + _visibleSize.height + panel.height));
    addChild(_coinPanel, 0);
    _coinLabel = Label::createWithTTF(std::to_string(data->getCurCoins()), kFont, 25.3125f);
    _coinLabel->setColor(kCoinYellow);
    _coinLabel->setPosition(Vec2(0.5f * panel.width, 0.5f * panel.height));
    // As a child of the panel the label drops and grows with it.
    _coinPanel->addChild(_coinLabel);
}

void ChangePhotoScene::addPersons() {
    DataManager* data = DataManager::getInstance();
    const Size bg = _background->getContentSize();
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot) {
        Person* person = Person::create();
        // A character that cannot be made leaves its slot empty; getPerson then returns nullptr
        // for it, and the touch test skips it.
        if (!person)
            continue;
        person->changeSkin(slot, false);
        // The cook stands in front on the right, the customers in a row;
        // a screen narrower than the shop draws them closer together and
        // smaller, so all six stay in view.
        const Vec2 place = slot == 0 ? Vec2(0.8f * bg.width, 0.15f * bg.height)
                                     : Vec2(bg.width / 6 * float(slot), 0.42f * bg.height);
        // Draws the place towards the middle by the crowd scale. On a background 600 wide at 0.75,
        // slot 1 moves from 100 to 300 - 200 * 0.75 = 150, and the cook from 480 to 435. Heights
        // stay as they are.
        const Vec2 at(0.5f * bg.width + (place.x - 0.5f * bg.width) * _crowdScale, place.y);
        person->setPosition(at);
        // Multiplied into the scale the person already has, so that its own proportion is kept.
        person->setScale(person->getScaleX() * _crowdScale);
        _background->addChild(person, kPersonZ, kFirstPersonTag + slot);

        // A slot without a photo, or whose files have gone, shows the
        // empty face with its plus: tap here to add one.
        if (!person->initHeadAndMouth())
            person->changeHeadPhoto(kEmptyFace);
        // Not all in step.
        person->takeAction(ActionIdle, 0.1f + float(Random::fraction()) * (0.1f * float(slot) - 0.1f));

        // The badge follows the unpaid reward, not the photo: a slot that was paid and then had
        // its photo deleted shows none.
        if (!data->getHasGotCoinByPhoto(slot)) {
            Sprite* badge = Sprite::createWithSpriteFrameName("take_photo_bonus.png");
            // Badge and shadow hang from the background and not from the person, so they need the
            // crowd scale themselves, in their size and in their offset.
            const Size size = badge->getContentSize() * _crowdScale;
            badge->setScale(_crowdScale);
            badge->setPosition(at + Vec2(-0.5f * size.width, 0.5f * size.height));
            _background->addChild(badge, kBadgeZ);
            _badges[size_t(slot)] = badge;
        }
        Sprite* shadow = Sprite::createWithSpriteFrameName("take_photo_shadow.png");
        const Size size = shadow->getContentSize() * _crowdScale;
        shadow->setScale(_crowdScale);
        shadow->setPosition(at + Vec2(0.1f * size.width, -0.1f * size.height));
        _background->addChild(shadow, kShadowZ);
    }
}

void ChangePhotoScene::showBonusTips() {
    if (!anyRewardUnpaid())
        return;
    const float windowHeight = Director::getInstance()->getWinSize().height;
    _bonusTip = Sprite::createWithSpriteFrameName("guide_bg.png");
    const Size panel = _bonusTip->getContentSize();
    // Narrower than the panel, the screen gets a smaller one, rims in view.
    const float room = _visibleSize.width - 2 * kTipMargin;
    // A panel 700 wide on a screen 480 wide has 456 units of room and gets 456 / 700, about 0.65;
    // with enough room it stays at 0.8.
    _bonusTip->setScale(panel.width > 0 ? std::min(0.8f, room / panel.width) : 0.8f);
    Label* text = Label::createWithTTF(kTipText, kFont, 30);
    text->setColor(kTipGrey);
    // Right of the panel's middle; pulled left when the font sets the words
    // wider than the room to the panel's right rim.
    const float textHalf = 0.5f * text->getContentSize().width;
    // On a panel 700 wide the words are centred at 455 if they are 300 wide. At 500 wide they
    // would cross the limit of 658, so they move to 658 - 250 = 408.
    const float textX = std::min(0.65f * panel.width, (1 - kTipRimShare) * panel.width - textHalf);
    text->setPosition(Vec2(textX, 0.45f * panel.height));
    _bonusTip->addChild(text);
    // Starts fully out of sight: the panel is never wider than the room, so its half width is less
    // than the 0.6 of the screen it stands to the left.
    _bonusTip->setPosition(Vec2(_visibleOrigin.x - 0.6f * _visibleSize.width, 0.75f * windowHeight));
    addChild(_bonusTip, kTipZ);
    _bonusTip->runAction(Sequence::create(
        DelayTime::create(0.7f),
        EaseBackOut::create(
            MoveTo::create(0.5f, Vec2(_visibleOrigin.x + 0.5f * _visibleSize.width, 0.75f * windowHeight))),
        nullptr));
}

void ChangePhotoScene::onEnter() {
    Layer::onEnter();
    updateCoin();
}

// --- the coin reward -----------------------------------------------------------------------

void ChangePhotoScene::updateCoin() {
    DataManager* data = DataManager::getInstance();
    if (!data->getIsShowUpdateCoin())
        return;
    // Once: coming back here again shows the balance as it is.
    data->setIsShowUpdateCoin(false);
    const int coins = int(data->getCurCoins());
    // The saved balance already contains the reward. With a balance of 120 and a reward of 20 the
    // label starts at 100 and counts up to 120.
    _coinLabel->setString(std::to_string(coins - kRewardCoins));

    // The panel waits with its centre one panel height above the screen's top edge. Dropping 1.5
    // heights puts the centre half a height below that edge, so at normal size the panel just
    // touches it.
    const float drop = 1.5f * _coinPanel->getContentSize().height;
    // Down from 1 s to 1.3 s, and up again from 2.8 s to 3.1 s. The scaling runs beside it as a
    // separate action and is back at 1 after 2 s.
    _coinPanel->runAction(Sequence::create(DelayTime::create(1), MoveBy::create(0.3f, Vec2(0, -drop)),
                                           DelayTime::create(1.5f), MoveBy::create(0.3f, Vec2(0, drop)), nullptr));
    _coinPanel->runAction(Sequence::create(ScaleTo::create(0.5f, 1.25f), DelayTime::create(1),
                                           ScaleTo::create(0.5f, 1), nullptr));
    flyCoins(kRewardCoins);
    // The count runs from 1.25 s to 2.25 s, while the panel is down and the coins arrive.
    _coinLabel->runAction(Sequence::create(DelayTime::create(1.25f), NumberChangeTo::create(1, coins), nullptr));
}

// Expects the panel to be still at its raised place, because the target is the label's present
// position less the coming drop. Called with the panel already down, it would send the coins a
// whole drop too low.
void ChangePhotoScene::flyCoins(int count) {
    const Size window = Director::getInstance()->getWinSize();
    const Vec2 centre(0.5f * window.width, 0.5f * window.height);
    // Where the label stands once the panel has come down.
    const Vec2 label = _coinLabel->convertToWorldSpaceAR(Vec2::ZERO) -
                       Vec2(0, 1.5f * _coinPanel->getContentSize().height);
    for (int i = 0; i < count; ++i) {
        Sprite* coin = Sprite::createWithSpriteFrameName("map_coin.png");
        coin->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        const Size size = coin->getContentSize();
        coin->setPosition(centre + Vec2(float(Random::fraction()) * 0.3f * size.width,
                                        float(Random::fraction()) * 0.3f * size.height));
        addChild(coin, kCoinZ);
        // Coins leave 0.05 s apart: the first lands after 1.3 + 0.25 = 1.55 s, and the twentieth
        // 0.95 s later, at 2.5 s.
        coin->runAction(Sequence::create(
            DelayTime::create(1.3f), DelayTime::create(0.05f * float(i)),
            Spawn::create(ScaleTo::create(0.25f, 0.7f), MoveTo::create(0.25f, label), nullptr),
            CallFuncN::create([this](Node* node) { onUpdateCoinEndV1(node); }), nullptr));
    }
}

void ChangePhotoScene::onPlayCoinEffect() { flyCoins(kRewardCoins); }

void ChangePhotoScene::onUpdateCoinEndV1(Node* coin) {
    DataManager::getInstance()->playEffect("coins.mp3");
    // The coin takes itself off after its sound; otherwise the coins would pile up over the label.
    coin->removeFromParent();
}

// --- choosing a character -------------------------------------------------------------------

Person* ChangePhotoScene::getPerson(int slot) const {
    // Checked before the slot becomes a tag, so that no tag outside the characters' own range is
    // looked up.
    if (!PhotoFiles::isValidSlot(slot))
        return nullptr;
    return dynamic_cast<Person*>(_background->getChildByTag(kFirstPersonTag + slot));
}

Node* ChangePhotoScene::getSourceMenu() const { return getChildByTag(kSourceMenuTag); }

Sprite* ChangePhotoScene::getBadge(int slot) const {
    return PhotoFiles::isValidSlot(slot) ? _badges[size_t(slot)] : nullptr;
}

// The point is in background coordinates. The box is centred on the character's position across
// and rises from it, so a box of 100 by 160 at scale 0.75 reaches 37.5 to each side and 120 up.
// Points on the border miss, and where boxes overlap the lowest slot wins. Returns -1 when nobody
// is hit.
int ChangePhotoScene::getSelectedPersonNum(const Vec2& point) const {
    // The box shrinks with the characters on a narrow screen.
    const float halfWidth = 0.5f * _personBoxWidth * _crowdScale, height = _personBoxHeight * _crowdScale;
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot) {
        const Person* person = getPerson(slot);
        if (!person)
            continue;
        const Vec2 at = person->getPosition();
        if (at.x - halfWidth < point.x && point.x < at.x + halfWidth && at.y < point.y &&
            point.y < at.y + height)
            return slot;
    }
    return -1;
}

// Compares in world space. A hidden marker still counts here, which is why the caller also asks
// whether the slot has a photo.
bool ChangePhotoScene::checkIsDeleteArea(const Vec2& worldPoint, int slot) const {
    const Person* person = PhotoFiles::isValidSlot(slot) ? getPerson(slot) : nullptr;
    const Node* marker = person ? person->getChildByTag(kDeleteMarkerTag) : nullptr;
    if (!marker)
        return false;
    const Vec2 centre = marker->convertToWorldSpaceAR(Vec2::ZERO);
    // The marker as drawn: the character's scale shrinks it too.
    const Vec2 corner = marker->convertToWorldSpace(Vec2::ZERO);
    const Vec2 other = marker->convertToWorldSpace(Vec2(marker->getContentSize().width, marker->getContentSize().height));
    const float halfWidth = 0.5f * std::abs(other.x - corner.x), halfHeight = 0.5f * std::abs(other.y - corner.y);
    return centre.x - halfWidth < worldPoint.x && worldPoint.x < centre.x + halfWidth &&
           centre.y - halfHeight < worldPoint.y && worldPoint.y < centre.y + halfHeight;
}

// Works entirely on the first contact and returns false on every path, so the touch is never
// claimed. With slot 3 selected, touching 4 switches to it, touching nobody cancels, and touching
// 3 again deselects it, deleting its photo if the touch was on the cross.
bool ChangePhotoScene::ccTouchBegan(Touch* touch, Event*) {
    if (_isBusy)
        return false;
    // The characters stand on the background, so the touch is compared there.
    const int touched = getSelectedPersonNum(_background->convertTouchToNodeSpace(touch));
    const int selected = _selectedPerson;
    if (touched == -1) {
        if (selected != -1)
            cancelSelectPerson();
    } else if (selected == -1) {
        selectPerson(touched, true);
    } else if (touched != selected) {
        changeSelelctPerson(touched);
    } else {
        removeSpotlight();
        // Needs no null check: the touch test reports only slots whose character exists.
        Person* person = getPerson(touched);
        person->takeAction(ActionIdle);
        _selectedPerson = -1;
        slideSourceButtons(false);
        DataManager* data = DataManager::getInstance();
        if (checkIsDeleteArea(touch->getLocation(), touched) && data->getHasPhoto(touched)) {
            // The files stay and the reward stays paid: the next photo for
            // this slot overwrites them and pays nothing.
            data->setHasPhoto(touched, false);
            person->changeHeadPhoto(kEmptyFace);
        }
        // Hidden directly, because hideDeleteMarker does nothing once the slot's photo flag has
        // been cleared above.
        if (Node* marker = person->getChildByTag(kDeleteMarkerTag))
            marker->setVisible(false);
    }
    return false;
}

void ChangePhotoScene::selectPerson(int slot, bool withSpotlight) {
    Person* person = getPerson(slot);
    if (!person)
        return;
    if (withSpotlight)
        showNormalShadow(slot);
    // The choice is kept twice, in DataManager and in _selectedPerson, so selecting and switching
    // must set both. Deselecting resets only _selectedPerson.
    DataManager::getInstance()->setReadyToChangePhoto(slot);
    person->takeAction(ActionWalk);
    _selectedPerson = slot;
    slideSourceButtons(true);
    showDeleteMarker(slot);
}

// The source buttons are already in view, so nothing slides and _isBusy stays clear: the player
// may switch again at once.
void ChangePhotoScene::changeSelelctPerson(int slot) {
    Person* person = getPerson(slot);
    if (!person)
        return;
    showNormalShadow(slot);
    DataManager::getInstance()->setReadyToChangePhoto(slot);
    person->takeAction(ActionWalk);
    // The previous character has to be put back before _selectedPerson is overwritten, since that
    // is the only record of who it was.
    if (Person* previous = getPerson(_selectedPerson)) {
        hideDeleteMarker(_selectedPerson);
        previous->takeAction(ActionIdle);
    }
    _selectedPerson = slot;
    showDeleteMarker(slot);
}

void ChangePhotoScene::cancelSelectPerson() {
    removeSpotlight();
    if (Person* person = getPerson(_selectedPerson)) {
        person->takeAction(ActionIdle);
        hideDeleteMarker(_selectedPerson);
    }
    slideSourceButtons(false);
    // Cleared last, because the lookups above still need the slot.
    _selectedPerson = -1;
}

void ChangePhotoScene::showDeleteMarker(int slot) {
    Person* person = getPerson(slot);
    if (!person || !DataManager::getInstance()->getHasPhoto(slot))
        return;
    Node* marker = person->getChildByTag(kDeleteMarkerTag);
    // The marker is made the first time it is needed and afterwards only shown and hidden; a
    // second one under the same tag would not be found by the lookups.
    if (!marker) {
        marker = Sprite::createWithSpriteFrameName(kDeleteMarkerFrame);
        marker->setPosition(deleteMarkerPlace());
        person->addChild(marker, kMarkerZ, kDeleteMarkerTag);
    }
    marker->setVisible(true);
}

// Just above the touch box.
Vec2 ChangePhotoScene::deleteMarkerPlace() const { return Vec2(0.5f * _personBoxWidth, 1.1f * _personBoxHeight); }

void ChangePhotoScene::hideDeleteMarker(int slot) {
    Person* person = getPerson(slot);
    if (!person || !DataManager::getInstance()->getHasPhoto(slot))
        return;
    if (Node* marker = person->getChildByTag(kDeleteMarkerTag))
        marker->setVisible(false);
}

void ChangePhotoScene::removeSpotlight() {
    // Callers come here whether or not a light is up.
    if (getChildByTag(kSpotlightTag))
        removeChildByTag(kSpotlightTag);
}

void ChangePhotoScene::showNormalShadow(int slot) {
    // The old light goes first, so that at most one child carries the spotlight tag.
    removeSpotlight();
    Person* person = getPerson(slot);
    if (!person)
        return;
    // The close button's picture gives the shape of the hole. Stretched 2 by 3.1 and anchored near
    // its bottom middle, it rises from the character's position: a picture of 80 by 80 lights 160
    // by 248 at full scale.
    Sprite* light = Sprite::createWithSpriteFrameName("level_complete_close.png");
    light->setScaleX(2 * _crowdScale);
    light->setScaleY(3.1f * _crowdScale);
    light->setAnchorPoint(Vec2(0.51f, 0.05f));
    // The cut-out lives in window space; the character stands on the background.
    light->setPosition(_background->convertToWorldSpace(person->getPosition()));
    std::vector<Node*> cutOuts{light};
    // The cross that deletes the photo stands above the light's top; the
    // shade leaves it bright too, or it would look switched off.
    if (DataManager::getInstance()->getHasPhoto(slot)) {
        Sprite* cross = Sprite::createWithSpriteFrameName(kDeleteMarkerFrame);
        const Vec2 origin = person->convertToWorldSpace(Vec2::ZERO);
        // The cut-out is no child of the person, so it needs the person's complete scale. One
        // local unit measured in world space gives it: if (1, 0) lands 0.6 to the right of the
        // origin, the scale is 0.6.
        cross->setScale(person->convertToWorldSpace(Vec2(1, 0)).x - origin.x);
        cross->setPosition(person->convertToWorldSpace(deleteMarkerPlace()));
        cutOuts.push_back(cross);
    }
    // Without a spotlight the selection still goes ahead, only unlit.
    ShadowLayer* spotlight = ShadowLayer::create(cutOuts);
    if (spotlight)
        addChild(spotlight, kSpotlightZ, kSpotlightTag);
}

// --- the sliding buttons ------------------------------------------------------------------

void ChangePhotoScene::slideSourceButtons(bool in) {
    Node* menu = getSourceMenu();
    Node* camera = menu ? menu->getChildByTag(kCameraButtonTag) : nullptr;
    Node* album = menu ? menu->getChildByTag(kAlbumButtonTag) : nullptr;
    if (camera && album) {
        if (in) {
            itemAppear(0, 0.3f, camera);
            itemAppear(0.2f, 0.3f, album);
        } else {
            itemDisappear(0, 0.3f, camera);
            itemDisappear(0.2f, 0.3f, album);
        }
    }
    // The moves are relative, so a second slide started before the first has ended would add to a
    // half-finished one. The lock is released by a timer and not by the moves, so kBusySeconds has
    // to cover the album's 0.2 s delay plus its 0.3 s slide.
    _isBusy = true;
    runAfter(kBusySeconds, [this] { onButtonFlyingEnd(); });
}

void ChangePhotoScene::itemAppear(float delay, float duration, Node* item) {
    // Correct only from the resting place: on a background 640 wide the button goes 384 to the
    // right, from -192 to 192. Called twice in a row it would go on another 384.
    const float distance = kSlideShare * _background->getContentSize().width;
    item->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseBackOut::create(MoveBy::create(duration, Vec2(distance, 0))), nullptr));
}

void ChangePhotoScene::itemDisappear(float delay, float duration, Node* item) {
    const float distance = kSlideShare * _background->getContentSize().width;
    // Copied into a local so that the callback carries a plain number and does not reach back into
    // the scene.
    const float rest = _sourceRestX;
    item->runAction(Sequence::create(
        DelayTime::create(delay), EaseBackIn::create(MoveBy::create(duration, Vec2(-distance, 0))),
        // Back to its resting place out of sight, whatever the slide left.
        CallFuncN::create([rest](Node* node) { node->setPosition(Vec2(rest, node->getPositionY())); }),
        nullptr));
}

// ChooseResource and onClose set the same flag for leaving and start no timer. Their buttons are
// refused while busy, so no slide's timer is still due to clear it then.
void ChangePhotoScene::onButtonFlyingEnd() { _isBusy = false; }

// --- buttons ---------------------------------------------------------------------------

void ChangePhotoScene::onButtonSelected(Ref* sender) {
    // The click sounds even when the press is then ignored.
    DataManager::getInstance()->playEffect("click.mp3");
    if (_isBusy)
        return;
    auto* item = dynamic_cast<Node*>(sender);
    if (!item)
        return;
    if (item->getTag() == kCameraButtonTag)
        ChooseResource(PhotoSourceCamera);
    else if (item->getTag() == kAlbumButtonTag)
        ChooseResource(PhotoSourceAlbum);
}

void ChangePhotoScene::ChooseResource(int source) {
    // Checked before _isBusy is set, or a refused choice would leave the screen locked with no
    // timer to free it.
    if (!PhotoFiles::isValidSlot(_selectedPerson)) {
        log("ChangePhotoScene: a photo source was chosen with no character selected");
        return;
    }
    // Leaving: nothing here may react until the taking screen is up.
    _isBusy = true;
    TakingPictureScene::takePhotoFor(_selectedPerson,
                                     source == PhotoSourceAlbum ? PhotoSourceAlbum : PhotoSourceCamera);
}

void ChangePhotoScene::onClose(Ref*) {
    DataManager::getInstance()->playEffect("click.mp3");
    if (_isBusy)
        return;
    // With a character selected the first press only cancels the selection; a press after the
    // slide has ended leaves for the map.
    if (_selectedPerson != -1) {
        cancelSelectPerson();
        return;
    }
    // Leaving: a second press during the fade does nothing.
    _isBusy = true;
    Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeSeconds, MapScene::createScene()));
}

// The back key behaves exactly like the close button; the null sender is fine because onClose does
// not look at it.
void ChangePhotoScene::keyBackClicked() { onClose(nullptr); }

void ChangePhotoScene::onHelp(Ref*) {
    DataManager::getInstance()->playEffect("click.mp3");
    // No guide opens over a selection; the character has to be deselected first.
    if (_selectedPerson != -1)
        return;
    if (TakePhotoGuideLayer* guide = TakePhotoGuideLayer::create())
        addChild(guide, kGuideZOrder);
}

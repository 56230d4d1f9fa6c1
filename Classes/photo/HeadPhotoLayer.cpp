/*
 * Lets the player fit the host's picture behind a face mask, then writes the masked face and a
 * separate chin piece as two files for the character slot held in DataManager. init builds the
 * stage, and renderMaskedPhoto is the shared step behind both the chewing preview and the saved
 * files. Touches move and scale only _photo; when they end, getTheMouth cuts the chin again from
 * the new placement. OK saves, may pay coins and fades to the photo scene, while Retake goes back
 * to picture taking without saving. Both set _leaving, so only the first of them acts.
 */
#include "photo/HeadPhotoLayer.h"

#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"
#include "meta/UIUtils.h"
#include "photo/PhotoFiles.h"
#include "photo/TakingPictureScene.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/MessageBox.h"
#include "platform/RenderTexture.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/TouchDispatcher.h"
#include "platform/TransitionFade.h"
#include "platform/UserDefault.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// The chin piece: this much of the masked face below its centre.
constexpr float kMouthWidth = 90;
constexpr float kMouthHeight = 105;
constexpr float kChewDistance = 33;
// Room kept between the OK and Retake buttons and the screen's sides.
constexpr float kButtonMargin = 12;

// The pair works in sequence. The first copies the shape into the target, alpha included; the
// second multiplies the photo by the alpha found there and drops the shape's own colour. Where the
// shape's alpha is 0.5, a photo value of 0.8 ends as 0.4, and where it is 0 nothing of the photo
// remains.
constexpr BlendFunc kShapeBlend{blend::ONE, blend::ZERO};
constexpr BlendFunc kCutBlend{blend::DST_ALPHA, blend::ZERO};

Sprite* frameSprite(const char* name, Node* parent, const Vec2& position, int z) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// The host rewrites its picture under the same name every time, so the
// cache's copy of the last one must not be shown again.
Texture2D* loadFreshPicture(const std::string& path) {
    TextureCache* cache = TextureCache::getInstance();
    cache->removeTextureForKey(path);
    Texture2D* texture = cache->addImage(path);
    // The next visit reads the file again; the sprite keeps this copy alive.
    if (texture)
        cache->removeTextureForKey(path);
    return texture;
}

} // namespace

// Both early failures come before any sprite is made. Further down the order matters:
// renderMaskedPhoto reads _photo and _mask, so both must be placed, and the photo scaled, before
// the chin is cut.
bool HeadPhotoLayer::init() {
    if (!Layer::init())
        return false;
    // Touch sets, registered on entering the stage and removed on leaving.
    setTouchEnabled(true);
    Director* director = Director::getInstance();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleSize = director->getVisibleSize();
    Size window = director->getWinSize();
    _centre = _visibleOrigin + Vec2(0.5f * _visibleSize.width, 0.5f * _visibleSize.height);
    // Holds until the first pinch, which replaces it with a limit taken from the photo's scaled
    // size. On a 640 wide view a drag may reach 576 either way.
    _dragLimit = Size(0.9f * _visibleSize.width, 0.9f * _visibleSize.height);

    std::optional<std::string> path = PhotoFiles::hostPicturePath();
    if (!path) {
        log("HeadPhotoLayer: the host names no storage folder, so there is no picture to edit");
        return false;
    }
    Texture2D* picture = loadFreshPicture(*path);
    if (!picture) {
        log("HeadPhotoLayer: the picture %s is missing or cannot be read", path->c_str());
        return false;
    }

    const float cx = _centre.x, cy = _centre.y;
    const float ox = _visibleOrigin.x, oy = _visibleOrigin.y;
    const float vh = _visibleSize.height;

    Sprite* frame = frameSprite("take_photo_frame_for_headphoto.png", this, Vec2(cx, oy + 0.49f * vh), 4);
    Size frameSize = frame->getContentSize();
    frameSprite("take_photo_face.png", this, Vec2(cx, oy + 0.497f * vh - 0.07f * frameSize.height), 4);
    Sprite* hint = Sprite::createWithSpriteFrameName("take_photo_adjustment.png");
    hint->setPosition(
        Vec2(0.5f * frameSize.width, frameSize.height - 0.8f * hint->getContentSize().height));
    frame->addChild(hint);
    addButtons(frameSize);

    _photo = Sprite::createWithTexture(picture);
    // The front camera delivers its pictures turned half round.
    if (!DataManager::getInstance()->getIsBackCamera()) {
        _photo->setFlipX(true);
        _photo->setFlipY(true);
    }
    const float w = picture->getContentSize().width, h = picture->getContentSize().height;
    // A wide picture is turned upright, so its width runs along the window's height. The smaller
    // ratio keeps all of it inside: 1280x960 in a 640x960 window gives min(0.75, 0.667), shown
    // about 640 wide and 853 high.
    if (w > h) {
        _photo->setRotation(90);
        _photoScale = std::min(window.height / w, window.width / h);
    } else {
        _photoScale = std::min(window.width / w, window.height / h);
    }
    _photo->setScale(_photoScale);
    _photo->setPosition(_centre);
    addChild(_photo.get(), 3);

    // Lies below the photo (2 against 3), since it serves as the cutting shape for
    // renderMaskedPhoto.
    _mask = frameSprite("take_photo_round.png", this, Vec2(cx, cy - 0.07f * frameSize.height), 2);
    const float chinDrop = 0.6f * _mask->getContentSize().height;

    Sprite* overlay = frameSprite("take_photo_mouth.png", this, Vec2(cx, cy - chinDrop + 25), 4);
    overlay->setTag(kMouthOverlayTag);
    overlay->setScaleY(0.9f);

    RenderTexture* masked = renderMaskedPhoto(_mask.get(), _visibleOrigin, _visibleSize);
    // Measured from the visible area's corner, because that is where the rendered picture starts,
    // with y counted from the bottom. For a 640x960 view at origin 0 and a chinDrop of 180 it
    // starts at (275, 247.5), so its middle is (320, 300), the same point as _mouthHome. The piece
    // therefore covers exactly the place it was cut from.
    Rect chin(cx - ox - 0.5f * kMouthWidth, cy - oy - 0.5f * kMouthHeight - chinDrop, kMouthWidth, kMouthHeight);
    _mouth = Sprite::createWithTexture(masked->getTexture(), chin);
    // A rendered picture's rows run bottom-up.
    _mouth->setFlipY(true);
    _mouthHome = Vec2(cx, cy - chinDrop);
    _mouth->setPosition(_mouthHome);
    addChild(_mouth.get(), 5);

    // The chin rests still until this fires. If a finger is down at that moment getTheMouth does
    // nothing, and the end of the touch calls it instead.
    scheduleOnce([this](float) { getTheMouth(); }, kFirstMouthDelay, "firstMouth");
    return true;
}

void HeadPhotoLayer::addButtons(const Size& frameSize) {
    auto button = [this](const char* name, std::function<void()> action) {
        Sprite* pressed = Sprite::createWithSpriteFrameName(name);
        pressed->setColor(UIUtils::kPressedGrey);
        // The action is captured by value, as the parameter is gone by the time the button is
        // tapped.
        return MenuItemSprite::create(Sprite::createWithSpriteFrameName(name), pressed,
                                      [action](Ref*) { action(); });
    };
    MenuItemSprite* ok = button("take_photo_ok.png", [this] { savePhoto(); });
    MenuItemSprite* again = button("take_photo_retake.png", [this] { retake(); });
    // A quarter of the frame out from the middle; closer in on a screen too
    // narrow for the frame, so both buttons stay whole.
    const float widest = std::max(ok->getContentSize().width, again->getContentSize().width);
    // With a frame 600 wide, a view of 480 and buttons of 160, the choice is min(150, 148). At 148
    // the outer edge is 228 from the middle, which leaves the margin of 12.
    const float out = std::min(0.25f * frameSize.width, 0.5f * (_visibleSize.width - widest) - kButtonMargin);
    ok->setPosition(_centre + Vec2(out, -0.47f * frameSize.height));
    again->setPosition(_centre + Vec2(-out, -0.47f * frameSize.height));
    Menu* menu = Menu::create(ok, again);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 4);
}

// A standard delegate receives touches as a group, which the two-finger pinch relies on.
void HeadPhotoLayer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

// Draws the photo through the alpha of `shape` into a new picture of `size`. Positions are taken
// in this layer's space, so `shape` must be its direct child, as _mask and _mouth are.
RenderTexture* HeadPhotoLayer::renderMaskedPhoto(Sprite* shape, const Vec2& corner, const Size& size) {
    RenderTexture* target = RenderTexture::create(std::max(1, int(std::lround(size.width))),
                                                  std::max(1, int(std::lround(size.height))));
    // Both sprites belong to the live scene and are only borrowed: position and blending are put
    // back after the drawing, or they would jump on screen and show with the cutting blend.
    const Vec2 shapeAt = shape->getPosition(), photoAt = _photo->getPosition();
    const BlendFunc shapeBlend = shape->getBlendFunc(), photoBlend = _photo->getBlendFunc();
    // The picture's lower-left corner is `corner` of this layer.
    shape->setPosition(shapeAt - corner);
    _photo->setPosition(photoAt - corner);
    shape->setBlendFunc(kShapeBlend);
    _photo->setBlendFunc(kCutBlend);
    target->begin();
    // The shape has to go first, because the photo's blend reads the alpha already in the target.
    target->render(shape);
    target->render(_photo.get());
    target->end();
    shape->setBlendFunc(shapeBlend);
    _photo->setBlendFunc(photoBlend);
    shape->setPosition(shapeAt);
    _photo->setPosition(photoAt);
    return target;
}

// Renews the chin from the photo's present placement and restarts the chewing. Runs after the
// first delay and after each touch; during a touch it gives way, since the placement is still
// changing.
void HeadPhotoLayer::getTheMouth() {
    if (_isTouching || !_mouth)
        return;
    RenderTexture* masked = renderMaskedPhoto(_mask.get(), _visibleOrigin, _visibleSize);
    // The new picture has the same size as the one made in init, so the chin rectangle set there
    // still fits.
    _mouth->setTexture(masked->getTexture());
    // A chew stopped halfway leaves the piece up to kChewDistance too low. Since the moves are
    // relative, starting again without going home would keep that shift.
    _mouth->stopAllActions();
    _mouth->setPosition(_mouthHome);
    _mouth->setFlipY(true);
    startChewing();
}

void HeadPhotoLayer::startChewing() {
    // One round takes 3.4 seconds: down, up and a pause. The two moves cancel out, so the piece
    // does not drift however long it repeats.
    Action* chew = RepeatForever::create(Sequence::create(MoveBy::create(0.2f, Vec2(0, -kChewDistance)),
                                                          MoveBy::create(0.2f, Vec2(0, kChewDistance)),
                                                          DelayTime::create(3.0f)));
    chew->setTag(kChewActionTag);
    _mouth->runAction(chew);
}

// The chin and its overlay show the old cut, so they are hidden while the photo moves beneath
// them.
void HeadPhotoLayer::ccTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    _mouth->setVisible(false);
    if (Node* overlay = getChildByTag(kMouthOverlayTag))
        overlay->setVisible(false);
    _isTouching = true;
    if (touches.size() >= 2) {
        Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
        _lastPinchDistance = a.distance(b);
        // Remembers where the fingers hold the photo. With their middle at (200, 300) and the
        // photo at (160, 240) the offset is (40, 60), and pinch keeps it while the middle moves.
        _pinchOffset = (a + b) * 0.5f - _photo->getPosition();
    }
}

void HeadPhotoLayer::ccTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    _isTouching = true;
    if (touches.size() >= 2)
        pinch(touches[0], touches[1]);
    else if (touches.size() == 1)
        drag(touches[0]->getLocation());
}

void HeadPhotoLayer::pinch(Touch* first, Touch* second) {
    Vec2 a = first->getLocation(), b = second->getLocation();
    const float distance = a.distance(b);
    const Vec2 middle = (a + b) * 0.5f;
    // Zero means no pinch is under way, as when the second finger came down later than the first.
    // Such an event only records the distance and the grip; the photo does not move.
    const bool hadDistance = _lastPinchDistance != 0;
    if (!hadDistance)
        _lastPinchDistance = distance;
    // Two fingers on one point give no ratio to zoom by.
    if (_lastPinchDistance > 0 && distance > 0)
        _photoScale = std::clamp(_photoScale * distance / _lastPinchDistance, kMinScale, kMaxScale);
    // Each event is compared with the one before it, not with the first. Distances of 100, 120 and
    // 150 from scale 0.5 give 0.6 and then 0.75, as long as the scale limits allow it.
    _lastPinchDistance = distance;
    _photo->setScale(_photoScale);
    const Size own = _photo->getContentSize();
    _dragLimit = Size(0.9f * own.width * _photoScale, 0.9f * own.height * _photoScale);
    if (hadDistance)
        _photo->setPosition(middle - _pinchOffset);
    _pinchOffset = middle - _photo->getPosition();
}

void HeadPhotoLayer::drag(const Vec2& point) {
    // Zero stands for no earlier point, so the first event of a drag only records where the finger
    // is. A step of kLongestDragStep or more is ignored and the old point kept, so the photo does
    // not leap when the point comes from another finger.
    if (_lastTouchPoint != Vec2::ZERO) {
        if (_lastTouchPoint.distance(point) >= kLongestDragStep)
            return;
        Vec2 step = point - _lastTouchPoint;
        // Each axis: the sum of all drags stays within +-limit.
        auto clampAxis = [](float& delta, float& offset, float limit) {
            // Both arguments are references, so the step itself is shortened. With a limit of 288,
            // an offset of 280 and a delta of 20, the photo moves 8 and the offset stops at 288.
            if (delta >= 0 && offset + delta > limit) {
                delta = limit - offset;
                offset = limit;
            } else if (delta < 0 && offset + delta < -limit) {
                delta = -limit - offset;
                offset = -limit;
            } else {
                offset += delta;
            }
        };
        clampAxis(step.x, _dragOffset.x, _dragLimit.width);
        clampAxis(step.y, _dragOffset.y, _dragLimit.height);
        _photo->setPosition(_photo->getPosition() + step);
    }
    _lastTouchPoint = point;
}

void HeadPhotoLayer::ccTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    // Must be cleared before getTheMouth below, which returns at once while it is set. The zeros
    // that follow make the next pinch or drag start from its own first point.
    _isTouching = false;
    _lastPinchDistance = 0;
    _pinchOffset = Vec2::ZERO;
    _lastTouchPoint = Vec2::ZERO;
    _mouth->setVisible(true);
    if (Node* overlay = getChildByTag(kMouthOverlayTag))
        overlay->setVisible(true);
    getTheMouth();
}

bool HeadPhotoLayer::savePicture(Sprite* shape, const char* prefix) {
    const int slot = DataManager::getInstance()->getReadyToChangePhoto();
    const Size size = shape->getContentSize();
    // The position is the sprite's middle, so half the size leads to its lower-left corner: a
    // 90x105 chin at (320, 300) starts at (275, 247.5). The file then holds just the shape's area,
    // not the whole view.
    const Vec2 corner = shape->getPosition() - Vec2(0.5f * size.width, 0.5f * size.height);
    RenderTexture* picture = renderMaskedPhoto(shape, corner, size);
    const std::string name = PhotoFiles::pictureName(prefix, slot);
    const bool saved = picture->saveToFile(name);
    if (!saved)
        log("HeadPhotoLayer: %s could not be written", name.c_str());
    // Characters built from now on load the new file, not the cached old one.
    TextureCache::getInstance()->removeTextureForKey(PhotoFiles::picturePath(prefix, slot));
    return saved;
}

// Leads on to the photo scene whether or not the pictures were saved, and marks the guide as shown
// in either case.
void HeadPhotoLayer::savePhoto() {
    if (_leaving)
        return;
    _leaving = true;
    if (Node* overlay = getChildByTag(kMouthOverlayTag))
        overlay->setVisible(false);
    // The chin's position decides which part of the photo is saved, so it must be at rest; caught
    // in mid-chew, the cut would come out too low.
    _mouth->stopAllActions();
    _mouth->setPosition(_mouthHome);

    DataManager* data = DataManager::getInstance();
    const int slot = data->getReadyToChangePhoto();
    if (!PhotoFiles::isValidSlot(slot)) {
        log("HeadPhotoLayer: no character slot is being edited (%d); nothing is saved", slot);
    } else if (savePicture(_mask.get(), PhotoFiles::kHeadPrefix) &&
               savePicture(_mouth.get(), PhotoFiles::kMouthPrefix)) {
        // Reached only when both files are written; a failed head also skips the mouth.
        data->setHasPhoto(slot, true);
        rewardCoins();
    } else {
        MessageBox::show("The photo could not be saved.");
    }
    if (!data->getIsShowedPhotoGuide())
        data->setIsShowedPhotoGuide(true);

    _mouth->setVisible(false);
    if (Scene* photoScene = PQJniUtils::createPhotoScene())
        Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeSeconds, photoScene));
}

// Pays once per slot: a later photo for the same slot stops at the flag. A failed flush is only
// logged, and the coins are still given.
void HeadPhotoLayer::rewardCoins() {
    DataManager* data = DataManager::getInstance();
    const int slot = data->getReadyToChangePhoto();
    if (!PhotoFiles::isValidSlot(slot) || data->getHasGotCoinByPhoto(slot))
        return;
    data->setHasGotCoinByPhoto(slot, true);
    // Durable before the coins arrive: a crash in between loses this one
    // reward rather than letting the slot pay again.
    if (!UserDefault::getInstance()->flush())
        log("HeadPhotoLayer: the reward of slot %d is not on disk yet", slot);
    data->giveCurCoins(kFirstPhotoCoins);
    data->setIsShowUpdateCoin(true);
}

void HeadPhotoLayer::retake() {
    if (_leaving)
        return;
    _leaving = true;
    if (Scene* scene = TakingPictureScene::createScene(_sourceType))
        Director::getInstance()->replaceScene(scene);
}

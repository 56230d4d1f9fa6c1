/*
 * Turns a file, a frame name, a frame or a texture into the picture a node shows. The init
 * functions reset the sprite through initEmpty() and then set texture and rectangle; when the
 * source is missing they end in initAsPlaceholder(). Changes of rectangle meet in the
 * three-argument setTextureRect(), which sets the content size and derives the offset position
 * from _frameOffset, so _frameOffset has to be right before that call. Visible changes bump
 * ScreenRevision.
 */
#include "platform/Sprite.h"
#include "platform/ScreenRevision.h"

#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new Sprite();
    // The result can be ignored here and in the other factories: a missing picture still leaves a
    // usable placeholder.
    sprite->initWithFile(file);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = new Sprite();
    sprite->initWithSpriteFrameName(frameName);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new Sprite();
    sprite->initWithSpriteFrame(frame);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = new Sprite();
    sprite->initWithTexture(texture);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = new Sprite();
    sprite->initWithTexture(texture, rect, rotated);
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() { return initEmpty(); }

// The initWith* functions start from here rather than from init(): a game
// sprite overriding init() to call initWithSpriteFrameName must not be
// called back.
bool Sprite::initEmpty() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _texture = nullptr;
    _spriteFrame = nullptr;
    _placeholder = false;
    // The one-argument form also clears the frame offset, so nothing of an earlier picture
    // survives a second init.
    setTextureRect(Rect::ZERO);
    return true;
}

bool Sprite::initAsPlaceholder() {
    initEmpty();
    // Set after initEmpty(), which clears the flag.
    _placeholder = true;
    setTextureRect(Rect(0, 0, kPlaceholderSize, kPlaceholderSize));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return initAsPlaceholder();  // the cache has logged the name
    return initWithTexture(texture);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return initAsPlaceholder();  // the cache has logged the name
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame given; showing a placeholder");
        return initAsPlaceholder();
    }
    initEmpty();
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture given; showing a placeholder");
        return initAsPlaceholder();
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("Sprite: no texture given; showing a placeholder");
        return initAsPlaceholder();
    }
    initEmpty();
    _texture = texture;
    // The untrimmed size equals the rectangle and initEmpty() has zeroed the frame offset, so the
    // picture fills its content box exactly.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: asked to show no sprite frame; the picture stays");
        return;
    }
    _spriteFrame = frame;
    _texture = frame->getTexture();
    _placeholder = false;
    // Must precede setTextureRect(), which computes the offset position from it.
    _frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// An unknown name keeps the present picture, unlike initWithSpriteFrameName(), which switches to
// the placeholder.
void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        setSpriteFrame(frame);
}

// setTexture() and setTextureRect() leave _spriteFrame alone, so it can be stale; this is noticed
// here and a matching frame is built on demand. The sprite holds the returned frame, so a caller
// wanting it beyond the next change must retain it.
SpriteFrame* Sprite::getSpriteFrame() {
    if (!_spriteFrame || !isFrameDisplayed(_spriteFrame.get()))
        _spriteFrame = SpriteFrame::create(_texture.get(), _rect, _rectRotated, _frameOffset, getContentSize());
    return _spriteFrame.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Offset and untrimmed size are not compared: two frames differing only in trimming count as
    // the same picture.
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture.get()) ScreenRevision::bump();
    _texture = texture;
    if (texture) _placeholder = false;
    // A rectangle of zero size means that none was chosen yet.
    if (texture && _rect.size == Size::ZERO) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    _frameOffset = Vec2::ZERO;
    setTextureRect(rect, false, rect.size);
}

// Half the trimmed-away space centres the picture, and the frame offset then shifts it. A 30x20
// picture from a 40x40 original with offset (3, -1) lands at (3 + 5, -1 + 10) = (8, 9).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    ScreenRevision::bump();
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    // The frame offset moves the trimmed picture away from the centre of the
    // untrimmed box.
    _offsetPosition = Vec2(_frameOffset.x + (untrimmedSize.width - rect.size.width) / 2,
                           _frameOffset.y + (untrimmedSize.height - rect.size.height) / 2);
}

Rect Sprite::getPictureRect() const {
    const Size& box = getContentSize();
    // Mirroring swaps the left and right margins: in a box 40 wide, a picture 30 wide at x = 8
    // moves to 40 - 8 - 30 = 2.
    float x = _flipX ? box.width - _offsetPosition.x - _rect.size.width : _offsetPosition.x;
    float y = _flipY ? box.height - _offsetPosition.y - _rect.size.height : _offsetPosition.y;
    return Rect(x, y, _rect.size.width, _rect.size.height);
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // From here on the chosen function stays, even when a texture of the other alpha kind is set.
    _blendFuncSet = true;
    ScreenRevision::bump();
}

BlendFunc Sprite::getBlendFunc() const {
    if (_blendFuncSet) return _blendFunc;
    // A sprite without a texture gets the non-premultiplied function.
    return _texture && _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                         : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

} // namespace engine

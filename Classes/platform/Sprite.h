#pragma once
// A node that shows one picture: a rectangle of a texture, usually a named
// frame of a picture sheet. Its content size is the frame's untrimmed size,
// so a picture trimmed by the sheet packer still lays out like the artwork;
// flipping mirrors the picture inside that box and never changes the size.
//
// A picture that cannot be found never gives a null sprite: the sprite
// becomes a 69 x 69 placeholder (one board cell) that the renderer draws in
// a loud colour, and the cache logs the missing name once.
#include "platform/BlendFunc.h"
#include "platform/ScreenRevision.h"
#include "platform/Node.h"
#include "platform/SpriteFrame.h"
#include "platform/Texture2D.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    static constexpr float kPlaceholderSize = 69;

    static Sprite* create();
    // From a picture file (through the texture cache).
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    Sprite() = default;
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    // --- the picture ---------------------------------------------------------
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame shown now; made from the texture and rectangle when the
    // picture was set some other way.
    SpriteFrame* getSpriteFrame();
    SpriteFrame* displayFrame() { return getSpriteFrame(); }
    // true when the sprite shows the frame's rectangle of the frame's texture.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    Texture2D* getTexture() const { return _texture.get(); }
    // Keeps the rectangle, except that a sprite with none takes the whole
    // texture.
    virtual void setTexture(Texture2D* texture);
    // Shows `rect` of the texture untrimmed; content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Lower-left corner of the trimmed picture inside the content box, before
    // flipping.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    // Where the trimmed picture is drawn in the node's own space, flips
    // applied (flipping mirrors the picture about the content box's centre).
    Rect getPictureRect() const;
    bool isPlaceholder() const { return _placeholder; }

    // --- mirroring ------------------------------------------------------------
    void setFlipX(bool flip) {
        if (flip != _flipX) ScreenRevision::bump();
        _flipX = flip;
    }
    void setFlipY(bool flip) {
        if (flip != _flipY) ScreenRevision::bump();
        _flipY = flip;
    }
    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }
    void setFlippedX(bool flip) { setFlipX(flip); }
    void setFlippedY(bool flip) { setFlipY(flip); }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    // --- blending ---------------------------------------------------------------
    // Until set, follows the texture: premultiplied pictures blend with
    // (ONE, 1 - SRC_ALPHA), straight ones with (SRC_ALPHA, 1 - SRC_ALPHA).
    void setBlendFunc(const BlendFunc& blendFunc);
    BlendFunc getBlendFunc() const;

protected:
    bool initEmpty();
    bool initAsPlaceholder();

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    Vec2 _offsetPosition;
    bool _flipX = false;
    bool _flipY = false;
    BlendFunc _blendFunc;
    bool _blendFuncSet = false;
    bool _placeholder = false;
};

} // namespace engine

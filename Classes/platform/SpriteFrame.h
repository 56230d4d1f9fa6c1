#pragma once
// One picture inside a texture: the rectangle it occupies (x, y from the
// texture's top-left, width and height as the picture is shown), whether it
// is stored turned a quarter, where the trimmed picture sits relative to the
// centre of the untrimmed one, and the untrimmed size. A frame holds its
// texture, so a sprite showing it keeps the texture alive even after the
// texture cache forgot it.
#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // An untrimmed, unrotated frame.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    SpriteFrame() = default;

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    SpriteFrame* clone() const;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace engine

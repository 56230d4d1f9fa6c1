/*
 * Builds frames as autoreleased objects from plain values; the short create() fills in no
 * rotation, no offset and an untrimmed size equal to the rectangle.
 */
#include "platform/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

// The copy shares the texture but has its own rectangle, offset and sizes, so its setters leave
// the original unchanged.
SpriteFrame* SpriteFrame::clone() const {
    return create(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

} // namespace engine

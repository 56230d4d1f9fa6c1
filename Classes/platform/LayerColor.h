#pragma once
// A layer filled with one colour (dialog backgrounds, fades). The colour's
// alpha is the node's opacity.
#include "platform/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    Color4B getColor4B() const { return {_color.r, _color.g, _color.b, _opacity}; }
};

} // namespace engine

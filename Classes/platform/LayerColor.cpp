/*
 * Fills a Layer with one colour by splitting a Color4B into the node's colour and its opacity. All
 * the creators and init end in the three-argument initWithColor.
 */
#include "platform/LayerColor.h"

#include "platform/Director.h"

namespace engine {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleasedWith<LayerColor>([&](LayerColor& layer) { return layer.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedWith<LayerColor>(
        [&](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

// Alpha 0 makes the default layer fully transparent until its opacity is raised.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The base version is named because the virtual init would lead back here without end. It also
    // sets the window size, so the wanted size has to be set after it.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

} // namespace engine

#pragma once
// A window onto a larger content layer that the finger can drag. Only what
// falls inside the layer's own rectangle is drawn. Each axis can be switched
// on for dragging; with a maximum offset the content may be pulled up to 200
// units past either end and springs back when the finger lets go, a fifth of
// the way each frame; with a maximum of 0 the axis drags without limit.
//
// The layer follows one finger at a time, taken wherever it lands, at
// priority -10, and by default lets it through, so buttons on the content
// still get their taps.
#include "platform/Layer.h"
#include "platform/render/SubtreeDrawer.h"

class MyScrollLayer : public engine::Layer, public engine::SubtreeDrawer {
public:
    static constexpr int kTouchPriority = -10;
    static constexpr float kOvershoot = 200;

    static MyScrollLayer* create(float width, float height);

    MyScrollLayer() = default;
    bool initWithSize(float width, float height);

    // Content is added to the inner layer, which is what moves.
    void addContentChild(engine::Node* node);
    engine::Layer* getContentLayer() const { return _content.get(); }

    void setHornMovable(bool movable) { _hornMovable = movable; }
    bool getHornMovable() const { return _hornMovable; }
    void setVertMovable(bool movable) { _vertMovable = movable; }
    bool getVertMovable() const { return _vertMovable; }
    void setSwallowsTouches(bool swallows) { engine::Layer::setSwallowsTouches(swallows); }
    bool getSwallowsTouches() const { return isSwallowsTouches(); }
    void setMaxDeltaX(float maximum) { _maxDeltaX = maximum; }
    float getMaxDeltaX() const { return _maxDeltaX; }
    void setMaxDeltaY(float maximum) { _maxDeltaY = maximum; }
    float getMaxDeltaY() const { return _maxDeltaY; }

    // How far the content has been pulled (positive: the content moved left
    // or down).
    float getOffsetX() const { return _offsetX; }
    float getOffsetY() const { return _offsetY; }
    bool isDragging() const { return _dragging; }

    // The visible size.
    void setContentSize(const engine::Size& size) override;

    // The drawn area in world (design) space: the layer's world position and
    // its visible size under its parent's scale.
    engine::Rect getClipRect() const;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void onExit() override;

    // Springs content left outside its range back, one step per frame.
    void update(float dt) override;

    void drawSubtree(engine::Renderer& renderer, const engine::AffineTransform& world) override;

private:
    // Moves the content by -delta on one axis when the pull allows it.
    void dragAxis(float delta, float& offset, float maximum, bool horizontal);
    void springBack(float& offset, float maximum, bool horizontal);
    void moveContent(float amount, bool horizontal);

    engine::RefPtr<engine::Layer> _content;
    engine::Vec2 _lastPoint;
    int _touchId = -1;  // the finger being followed, -1 for none
    bool _dragging = false;
    bool _hornMovable = false;
    bool _vertMovable = false;
    float _offsetX = 0, _offsetY = 0;
    float _maxDeltaX = 0, _maxDeltaY = 0;
    float _overshootX = kOvershoot, _overshootY = kOvershoot;
};

#pragma once
// Darkens the whole window except where the given nodes have pixels: a way
// to point at something on screen. The caller places the nodes in window
// space first; they become the cut-out's own, so they must have no parent.
#include <vector>

#include "platform/ClippingNode.h"
#include "platform/Layer.h"
#include "platform/LayerColor.h"

class ShadowLayer : public engine::Layer {
public:
    static constexpr uint8_t kShadowOpacity = 160;
    static constexpr float kAlphaThreshold = 0.05f;

    static ShadowLayer* create(const std::vector<engine::Node*>& nodes);
    bool init(const std::vector<engine::Node*>& nodes);

    engine::ClippingNode* getClipper() const { return _clipper; }
    engine::LayerColor* getShade() const { return _shade; }

    ShadowLayer() = default;

private:
    engine::ClippingNode* _clipper = nullptr;  // child
    engine::LayerColor* _shade = nullptr;      // child of the clipper
};

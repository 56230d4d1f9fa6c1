#pragma once
// Shows its children only where its stencil node draws (or, inverted, only
// where it does not). The stencil is not a child: it is drawn into the
// stencil buffer with this node's transform, its pixels counting where
// their alpha is above the alpha threshold (1, the default, counts every
// pixel the stencil draws, so a plain rectangle clips to its box). Used for
// the dimming layer with cut-outs and for clipped scroll areas.
//
// Without a stencil the children draw unclipped. Nested clipping nodes
// combine (up to 8 deep).
#include "platform/Node.h"
#include "platform/ScreenRevision.h"
#include "platform/render/SubtreeDrawer.h"

namespace engine {

class ClippingNode : public Node, public SubtreeDrawer {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ClippingNode() = default;
    ~ClippingNode() override;
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    // The stencil lives and moves with this node (it enters and leaves the
    // stage with it) and must not have another parent.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) {
        if (inverted != _inverted) ScreenRevision::bump();
        _inverted = inverted;
    }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void drawSubtree(Renderer& renderer, const AffineTransform& world) override;

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

} // namespace engine

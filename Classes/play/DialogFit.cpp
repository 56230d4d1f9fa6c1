/*
 * Scales and centres a dialog on the screen through whatever transform its scene has, then covers
 * the edges it leaves free with up to four coloured strips. fit works these out in the dialog's
 * own coordinates, so the strips can be its children and move and scale with it. They are found
 * again by tag, which lets fit be repeated and followColour update them without any stored state.
 */
#include "play/DialogFit.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"
#include "platform/VisibleScreen.h"

using namespace engine;

float DialogFit::scaleFor(const Size& visible) {
    // Written as negated comparisons so that a NaN size also ends in scale 1.
    if (!(visible.width > 0) || !(visible.height > 0))
        return 1;
    // A screen of 480 by 900 gives min(1, 0.75, 1) = 0.75; the leading 1 keeps large screens from
    // enlarging a dialog.
    return std::min({1.0f, visible.width / kPanelRoom[0], visible.height / kPanelRoom[1]});
}

void DialogFit::fit(LayerColor* dialog, const Node* scene) {
    const float sceneScale = scene ? scene->getScaleX() : 0;
    if (!dialog || !(sceneScale > 0))
        return;
    const VisibleScreen screen = VisibleScreen::current();
    // Dividing cancels the scene's own scale: in a scene drawn at 0.8, a dialog meant for scale 1
    // gets 1.25.
    dialog->setScale(scaleFor(screen.size) / sceneScale);
    dialog->setPosition(Vec2::ZERO);
    auto toScreen = [&] { return scene->getNodeToWorldTransform() * dialog->getNodeToParentTransform(); };
    // Whatever its size and anchor, the dialog's middle is the screen's.
    const Vec2 middle(Director::kDesignWidth / 2, Director::kDesignHeight / 2);
    // The position was zeroed first, so the gap measured here is the whole offset. It is in screen
    // units and becomes scene units by the division.
    dialog->setPosition((middle - toScreen().apply(middle)) / sceneScale);

    for (int i = 0; i < 4; ++i)
        if (Node* band = dialog->getChildByTag(kBandTag + i))
            band->removeFromParent();
    // Taken again because the dialog has moved since the last transform.
    const AffineTransform fromScreen = toScreen().inverted();
    const Vec2 low = fromScreen.apply(screen.origin);
    const Vec2 high = fromScreen.apply(screen.origin + Vec2(screen.size.width, screen.size.height));
    const Rect visible(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x), std::fabs(high.y - low.y));
    const Rect own(Vec2::ZERO, dialog->getContentSize());
    // The strips below and above run the full width, those at the sides only the dialog's height,
    // so translucent strips never overlap and darken a corner. Where the dialog reaches past the
    // screen a size comes out negative and the strip is skipped.
    const Rect bands[4] = {
        Rect(visible.getMinX(), visible.getMinY(), visible.size.width, own.getMinY() - visible.getMinY()),
        Rect(visible.getMinX(), own.getMaxY(), visible.size.width, visible.getMaxY() - own.getMaxY()),
        Rect(visible.getMinX(), own.getMinY(), own.getMinX() - visible.getMinX(), own.size.height),
        Rect(own.getMaxX(), own.getMinY(), visible.getMaxX() - own.getMaxX(), own.size.height),
    };
    for (int i = 0; i < 4; ++i) {
        if (bands[i].size.width <= 0 || bands[i].size.height <= 0)
            continue;
        const Color3B colour = dialog->getColor();
        LayerColor* band = LayerColor::create(Color4B(colour.r, colour.g, colour.b, dialog->getOpacity()));
        band->setPosition(bands[i].origin);
        band->setContentSize(bands[i].size);
        dialog->addChild(band, -1, kBandTag + i);
    }
}

void DialogFit::followColour(LayerColor* dialog) {
    for (int i = 0; i < 4; ++i) {
        auto* band = dynamic_cast<LayerColor*>(dialog->getChildByTag(kBandTag + i));
        if (!band)
            continue;
        if (band->getOpacity() != dialog->getOpacity())
            band->setOpacity(dialog->getOpacity());
        if (!(band->getColor() == dialog->getColor()))
            band->setColor(dialog->getColor());
    }
}

#pragma once
// Dialogs over the play scene, which may itself be drawn smaller to fit the
// screen: a dialog is shown at its own size, or smaller about the screen's
// centre where the screen is too narrow or too short for its panel. Its own
// colour then covers less than the screen, so bands of the same colour and
// opacity fill the rest.
#include "platform/Geometry.h"
#include "platform/LayerColor.h"

class DialogFit {
public:
    static constexpr int kBandTag = 0x5EB0;  // the bands take this tag and the next three
    // The widest and tallest dialog panels with a little room around them.
    static constexpr float kPanelRoom[2] = {640, 900};

    // The scale a dialog is shown at on a screen of this visible size.
    static float scaleFor(const engine::Size& visible);
    // Places `dialog`, a child of `scene` (or about to become one, so that
    // it is in place before it enters), and gives it its bands.
    static void fit(engine::LayerColor* dialog, const engine::Node* scene);
    // The bands follow the dialog's colour and opacity as it fades.
    static void followColour(engine::LayerColor* dialog);
};

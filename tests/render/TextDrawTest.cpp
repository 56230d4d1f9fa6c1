// Font labels through the glyph atlas and digit labels from strips.
#include "RenderTestSupport.h"

#include "platform/Label.h"
#include "platform/LabelAtlas.h"

using namespace engine;
using render_test::Rgba;

namespace {

class TextDraw : public render_test::PictureTest {};

// Measures ink by counting lit pixels, first within the label's bounding box and then over the
// whole 768 x 1136 picture.
TEST_F(TextDraw, LabelInksInsideItsBoxInItsColour) {
    Label* label = Label::createWithTTF("Level 12", "DRAgu.ttf", 40);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(Vec2(384, 568));
    draw(label);
    Rect box = label->getBoundingBox();
    int inside = litPixels(box.getMinX(), box.getMinY(), box.getMaxX(), box.getMaxY());
    EXPECT_GT(inside, 300);                       // "Level 12" at 40 points has real ink
    // A solid block would also pass the lower bound; glyphs leave gaps, so less than 70% of the
    // box may be lit.
    EXPECT_LT(inside, int(box.size.width * box.size.height * 0.7f));
    EXPECT_EQ(litPixels(0, 0, 768, 1136), inside);  // and nothing outside its box
    int greenOrBlue = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            Rgba c = at(float(x), float(y));
            // The label is pure red, so green and blue must stay at 0; up to 2 is let through as
            // rounding.
            if (c.g > 2 || c.b > 2) ++greenOrBlue;
        }
    EXPECT_EQ(greenOrBlue, 0);
}

TEST_F(TextDraw, LabelsShareTheGlyphAtlasAndBatch) {
    Node* root = Node::create();
    for (int i = 0; i < 30; ++i) {
        Label* label = Label::createWithTTF("Score " + std::to_string(i * 137), "DRAgu.ttf", 25.3125f);
        // Three columns and ten rows: label 29 lands at x 200 + 2 * 180 = 560, y 100 + 9 * 90 =
        // 910.
        label->setPosition(Vec2(200 + float(i % 3) * 180, 100 + float(i / 3) * 90));
        root->addChild(label);
    }
    draw(root);
    // Thirty different strings in a single draw call means their glyphs share one texture and
    // their quads are merged.
    EXPECT_EQ(_frame->lastStats().drawCalls, 1u);
    EXPECT_GT(litPixels(0, 0, 768, 1136), 30 * 100);
}

TEST_F(TextDraw, OpacityAndChangedTextShowUp) {
    Label* label = Label::createWithTTF("8", "DRAgu.ttf", 80);
    label->setPosition(Vec2(300, 300));
    draw(label);
    int brightest = 0;
    Rect box = label->getBoundingBox();
    // Returns the strongest red in the box. The box is measured once, so later scans cover the
    // same area after the label changes.
    auto scan = [&] {
        int best = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) best = std::max(best, at(float(x), float(y)).r);
        return best;
    };
    brightest = scan();
    EXPECT_GE(brightest, 250);
    label->setOpacity(100);
    drawTree(_scene.get());
    // White at opacity 100 of 255 over black comes out near 100.
    EXPECT_NEAR(scan(), 100, 3);
    label->setString("");
    drawTree(_scene.get());
    EXPECT_EQ(litPixels(0, 0, 768, 1136), 0);
}

TEST_F(TextDraw, DigitLabelDrawsEachCharacterFromItsCell) {
    // Ten 20 x 30 cells in a row, cell i a colour of its own.
    _scratch.write("digits.png", render_test::makePng(200, 30, [](int x, int) {
                       // Column x belongs to cell x / 20, so cell 3 is (75, 100, 180) and cell 9
                       // is (225, 100, 30).
                       int i = x / 20;
                       return Rgba{i * 25, 100, 255 - i * 25, 255};
                   }));
    LabelAtlas* label = LabelAtlas::create("3907", "digits.png", 20, 30, '0');
    ASSERT_NE(label, nullptr);
    // With a zero anchor the position is the label's corner, so character k starts at x = 100 +
    // 20k and its middle is at 110 + 20k.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(100, 100));
    draw(label);
    const int digits[] = {3, 9, 0, 7};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_RGB_NEAR(at(110 + 20.f * k, 115), digits[k] * 25, 100, 255 - digits[k] * 25, 2);
    }
    // The cells are opaque, so four of them light exactly 2400 pixels.
    EXPECT_EQ(litPixels(0, 0, 768, 1136), 4 * 20 * 30);
    EXPECT_EQ(_frame->lastStats().drawCalls, 1u);
}

} // namespace

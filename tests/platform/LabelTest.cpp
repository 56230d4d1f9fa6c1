// Text labels measured with FreeType, font lookup and fallback, digit labels
// from strips.
#include "PictureTestSupport.h"

#include "platform/FontFace.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Singletons.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// A full path, so these tests do not depend on the search paths, but the font has to be installed
// on the machine.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    void TearDown() override {
        // The singletons go first, so anything they still queue while being torn down is discarded
        // undelivered.
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // Counts matching lines, because Log::contains cannot tell one warning from a repeated one.
    static std::size_t logLinesContaining(const std::string& text) {
        auto lines = Log::lines();
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    picture_test::ScratchResources resources;
};

TEST_F(LabelTest, SizeGrowsWithTextLinesAndFontSize) {
    Label* level = Label::createWithTTF("Level", kDejaVu, 30);
    Label* longer = Label::createWithTTF("Level 150", kDejaVu, 30);
    Label* twoLines = Label::createWithTTF("Level\n150", kDejaVu, 30);
    Label* bigger = Label::createWithTTF("Level", kDejaVu, 60);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getFontPath(), kDejaVu);
    EXPECT_EQ(level->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Size one = level->getContentSize();
    EXPECT_GT(one.width, 30.f);  // five glyphs at 30 points are wider than one em
    EXPECT_GT(one.height, 30.f);
    // Together with the check above, this keeps one line between 1 and 1.5 times the font size of
    // 30.
    EXPECT_LT(one.height, 45.f);
    EXPECT_GT(longer->getContentSize().width, one.width);
    EXPECT_EQ(longer->getContentSize().height, one.height);
    EXPECT_NEAR(twoLines->getContentSize().height, 2 * level->getLineHeight(), 1.0f);
    float numberWidth = Label::createWithTTF("150", kDejaVu, 30)->getContentSize().width;
    // The widest line sets the width of the block, whichever of the two that is.
    EXPECT_EQ(twoLines->getContentSize().width, std::max(one.width, numberWidth));
    EXPECT_NEAR(bigger->getContentSize().width, 2 * one.width, 2.0f);

    // Changing the text re-measures; fractional sizes are honoured.
    level->setString("Level 150");
    EXPECT_EQ(level->getContentSize(), longer->getContentSize());
    EXPECT_EQ(level->getString(), "Level 150");
    float at25 = Label::createWithTTF("MMMM", kDejaVu, 25)->getContentSize().width;
    float at25_3 = Label::createWithTTF("MMMM", kDejaVu, 25.3125f)->getContentSize().width;
    EXPECT_GT(at25_3, at25 - 0.5f);
    // 25.3125 is 1.25 percent above 25, so the text may grow only a little. The lower bound allows
    // 0.5 for rounding, so equal widths also pass.
    EXPECT_LE(at25_3 - at25, 2.f);
}

TEST_F(LabelTest, FixedDimensionsWrapAndAlign) {
    const Size box(200, 150);
    Label* label = Label::createWithTTF("TAP A FACE TO ADD, REPLACE OR REMOVE A PHOTO.", kDejaVu, 24, box,
                                        TextHAlignment::Center, TextVAlignment::Center);
    // With both dimensions given, the label reports the box and not the extent of its text.
    EXPECT_EQ(label->getContentSize(), box);
    const auto& lines = label->getLines();
    ASSERT_GE(lines.size(), 3u);
    float textHeight = float(lines.size()) * label->getLineHeight();
    for (const Label::Line& line : lines) {
        EXPECT_LE(line.width, box.width);
        EXPECT_FALSE(line.text.empty());
        // The space at which a line is broken belongs to neither line; counting it would shift
        // centred text sideways.
        EXPECT_NE(line.text.front(), U' ');
        EXPECT_NE(line.text.back(), U' ');
        EXPECT_NEAR(line.baselineOrigin.x, (box.width - line.width) / 2, 1e-3);
    }
    // Vertically centred: the first line's top sits half the spare height down.
    float firstTop = lines[0].baselineOrigin.y + label->getFontFace()->ascender(24);
    // Here y grows upwards, so the gap above the text is the box height minus the top of the first
    // line. If three lines were 28 high each, they would take 84, leaving (150 - 84) / 2 = 33
    // above.
    EXPECT_NEAR(box.height - firstTop, (box.height - textHeight) / 2, 1e-3);
    // The words come out in order, spaces at breaks dropped.
    std::u32string joined;
    for (const Label::Line& line : lines) joined += (joined.empty() ? U"" : U" ") + line.text;
    // Lines hold decoded characters, so they are encoded back to UTF-8 before the comparison. A
    // lost, repeated or split word would make it fail.
    EXPECT_EQ(FontFace::encodeUtf8(joined), label->getString());

    // Changing the alignment moves the lines, so getLines() is asked again after each change.
    label->setHorizontalAlignment(TextHAlignment::Right);
    for (const Label::Line& line : label->getLines())
        EXPECT_NEAR(line.baselineOrigin.x + line.width, box.width, 1e-3);
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setVerticalAlignment(TextVAlignment::Bottom);
    EXPECT_EQ(label->getLines().front().baselineOrigin.x, 0.f);
    // The last line's box ends at the bottom edge.
    EXPECT_NEAR(label->getLines().back().baselineOrigin.y,
                label->getLineHeight() - label->getFontFace()->ascender(24), 1e-3);

    // A word wider than the box is cut between characters rather than overflowing.
    Label* word = Label::createWithTTF("Supercalifragilistic", kDejaVu, 40, Size(80, 0), TextHAlignment::Left,
                                       TextVAlignment::Top);
    // The box has a width of 80 and a height of 0, which leaves the height open: it becomes the
    // number of lines times the line height, while the width stays fixed.
    EXPECT_GT(word->getLines().size(), 1u);
    for (const Label::Line& line : word->getLines()) EXPECT_LE(line.width, 80.f);
    EXPECT_EQ(word->getContentSize().width, 80.f);
    EXPECT_NEAR(word->getContentSize().height, float(word->getLines().size()) * word->getLineHeight(), 1.0f);
}

TEST_F(LabelTest, FontsAreFoundThroughTheSearchPathsOrFallBackOnce) {
    // System fonts are copied in under the names being asked for, so the lookup finds real font
    // files in the scratch tree.
    resources.write("fonts/DRAgu.ttf", readBytes(kDejaVu));
    resources.write("fonts/Arial.ttf", readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    Label* game = Label::createWithTTF("12", "DRAgu.ttf", 33);
    EXPECT_EQ(game->getFontPath(), resources.path("fonts/DRAgu.ttf"));
    // The name has no extension, yet it must lead to Arial.ttf.
    Label* arial = Label::createWithTTF("12", "Arial", 20);
    EXPECT_EQ(arial->getFontPath(), resources.path("fonts/Arial.ttf"));
    // Checked before any missing font is requested, while the log can still be free of such
    // messages.
    EXPECT_FALSE(Log::contains("not found"));

    Label* first = Label::createWithTTF("Hello", "Missing.ttf", 20);
    Label* second = Label::createWithTTF("Hello", "Missing.ttf", 20);
    EXPECT_EQ(first->getFontPath(), FontFace::fallbackPath());
    // The label keeps the name it was asked for; only the path reveals that the fallback is in
    // use.
    EXPECT_EQ(first->getFontName(), "Missing.ttf");
    EXPECT_GT(second->getContentSize().width, 0.f);
    // Two labels asked for the same missing font, but the warning appears once, so screens that
    // create many labels do not flood the log.
    EXPECT_EQ(logLinesContaining("Missing.ttf"), 1u);

    // A file that is not a font also falls back.
    resources.write("fonts/Broken.ttf", std::string("definitely not a font"));
    Label* broken = Label::createWithTTF("Hello", "Broken.ttf", 20);
    EXPECT_EQ(broken->getFontPath(), FontFace::fallbackPath());
    EXPECT_TRUE(Log::contains("Broken.ttf"));
}

TEST_F(LabelTest, Utf8IsDecodedByCharacter) {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xAC5"
    // would be read as a single escape. In the valid case C3 A9, the low bits combine as 3 × 64 +
    // 0x29 = 0xE9, which is é.
    struct Case {
        std::string text;
        // Bytes that form no valid character each become one U+FFFD, so C0 AF gives two and ED A0
        // 80 gives three. Decoding goes on after them, as the "b" behind \xFF shows.
        std::u32string expected;
    } cases[] = {
        {"abc", U"abc"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xE2\x82\xAC" "5", U"\u20AC" "5"},
        {"\xF0\x9F\x8D\xB0", U"\U0001F370"},
        {"a\xFF" "b", U"a\uFFFD" "b"},
        {"\xC3", U"\uFFFD"},           // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},  // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(FontFace::decodeUtf8(c.text), c.expected) << c.text;
    EXPECT_EQ(FontFace::encodeUtf8(U"caf\u00E9 \U0001F370"), "caf\xC3\xA9 \xF0\x9F\x8D\xB0");
}

TEST_F(LabelTest, LabelsPassColourAndOpacityToChildren) {
    Label* label = Label::createWithTTF("5", kDejaVu, 20);
    Sprite* coin = Sprite::create();
    label->addChild(coin);
    // Set after the child was added, so the change has to reach children already in place. The
    // sprite's own values are left alone, which is why it displays exactly those of the label.
    label->setOpacity(100);
    label->setColor(Color3B(15, 80, 4));
    EXPECT_EQ(coin->getDisplayedOpacity(), 100);
    EXPECT_EQ(coin->getDisplayedColor(), Color3B(15, 80, 4));

    resources.write("xhdpi/digits.png", picture_test::makePng(120, 16));
    LabelAtlas* digits = LabelAtlas::create("7", "digits.png", 12, 16, '0');
    Sprite* tick = Sprite::create();
    digits->addChild(tick);
    digits->setOpacity(60);
    EXPECT_EQ(tick->getDisplayedOpacity(), 60);
}

TEST_F(LabelTest, DigitLabelSizeAndCellsComeFromTheStrip) {
    // At 12 units per cell, a strip 120 wide has 120 / 12 = 10 cells, one for each digit from '0'
    // to '9'.
    resources.write("xhdpi/digits.png", picture_test::makePng(120, 16));
    LabelAtlas* digits = LabelAtlas::create("150", "digits.png", 12, 16, '0');
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getContentSize(), Size(36, 16));
    EXPECT_EQ(digits->getAnchorPoint(), Vec2(0.5f, 0.5f));
    LabelProtocol* text = digits;
    text->setString("1000007");
    // Seven characters of 12 units each make 84. The call goes through the LabelProtocol
    // interface, and the atlas label must resize all the same.
    EXPECT_EQ(digits->getContentSize(), Size(84, 16));
    EXPECT_EQ(text->getString(), "1000007");
    text->setString("");
    // Empty text has no width but keeps the height of one cell.
    EXPECT_EQ(digits->getContentSize(), Size(0, 16));

    EXPECT_EQ(digits->glyphRect('0'), Rect(0, 0, 12, 16));
    // '7' lies seven places after '0', so its cell starts at 7 × 12 = 84.
    EXPECT_EQ(digits->glyphRect('7'), Rect(84, 0, 12, 16));
    EXPECT_EQ(digits->glyphRect('9'), Rect(108, 0, 12, 16));
    EXPECT_FALSE(digits->glyphRect(':').has_value());  // past the strip's end
    EXPECT_FALSE(digits->glyphRect('-').has_value());  // before its first character
    digits->setString("-5");
    // The text differs from the one before, so the unknown '-' is met a second time and the single
    // log line below means something.
    digits->setString("-6");
    EXPECT_EQ(digits->getContentSize(), Size(24, 16)) << "an unknown character still takes its cell";
    // 45 is the character code of '-'. The warning is given once per character and not once per
    // text.
    EXPECT_EQ(logLinesContaining("no cell for character 45"), 1u);
}

TEST_F(LabelTest, DigitStripsCanLiveInASheetOrBeMissing) {
    Texture2D* sheet = Texture2D::create("sheet", 256, 256);
    // A strip of two rows of five cells packed at (100, 40) of a sheet.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, Rect(100, 40, 50, 20)),
                                                    "play_scene_move.png");
    LabelAtlas* moves = LabelAtlas::create("25", "play_scene_move.png", 10, 10, '0');
    EXPECT_EQ(moves->getTexture(), sheet);
    // Cells are counted along the rows from the frame's corner, five to a row. '2' is column 2 of
    // row 0, at 100 + 2 × 10 = 120 and y = 40; '7' is index 7, so row 1, column 2, at (120, 50).
    // The ':' checked next would be index 10, beyond the ten cells.
    EXPECT_EQ(moves->glyphRect('2'), Rect(120, 40, 10, 10));
    EXPECT_EQ(moves->glyphRect('7'), Rect(120, 50, 10, 10));
    EXPECT_FALSE(moves->glyphRect(':').has_value());

    LabelAtlas* lost = LabelAtlas::create("42", "no_digits.png", 28, 36, '0');
    // A missing picture still yields a label, so callers need not handle a null pointer. Its size
    // comes from the cell size alone: two characters of 28 make 56.
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getTexture(), nullptr);
    EXPECT_EQ(lost->getContentSize(), Size(56, 36)) << "layout does not depend on the picture";
    EXPECT_TRUE(Log::contains("no_digits.png"));
}

} // namespace

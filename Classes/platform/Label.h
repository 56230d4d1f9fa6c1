#pragma once
// A text label drawn with a TrueType font. Its size is measured with
// FreeType from the font file itself, so layouts built around labels are the
// same with and without a screen. Lines break at '\n'; with a fixed width
// the text also wraps at spaces (a word wider than the width is cut between
// characters). Colour and opacity pass on to the label's children, so a
// label inside a fading panel fades with it.
#include "platform/FontFace.h"
#include "platform/LabelProtocol.h"
#include "platform/Node.h"
#include "platform/TextAlignment.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Label : public Node, public LabelProtocol {
public:
    // One laid-out line: its text, its width, and the left end of its
    // baseline in the label's own space (y up from the bottom edge).
    struct Line {
        std::u32string text;
        float width = 0;
        Vec2 baselineOrigin;
    };

    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize) {
        return createWithTTF(text, fontFile, fontSize);
    }

    Label() = default;
    bool init() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _text; }

    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return _fontName; }
    // The file actually used (the fallback font when the named one is missing).
    std::string getFontPath() const { return _face ? _face->getPath() : std::string(); }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Width 0: as wide as the longest line; height 0: as tall as the lines.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    const std::vector<Line>& getLines() const { return _lines; }
    float getLineHeight() const;
    const FontFace* getFontFace() const { return _face.get(); }

private:
    void layout();
    std::vector<std::u32string> wrapParagraph(const std::u32string& paragraph, float maxWidth) const;

    std::string _text;
    std::string _fontName;
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::Left;
    TextVAlignment _vAlignment = TextVAlignment::Top;
    std::shared_ptr<const FontFace> _face;
    std::vector<Line> _lines;
};

} // namespace engine

/*
 * Turns a string, a font and an optional fixed box into positioned lines and a node size. Setters
 * store their value and run layout(), which rebuilds all lines from scratch: it decodes the UTF-8
 * text, splits it at newlines, has wrapParagraph break each paragraph, then measures and aligns
 * the rows. Fields must therefore be set before layout() runs. Without a font face the label still
 * works, with zero widths and heights for its text.
 */
#include "platform/Label.h"
#include "platform/ScreenRevision.h"

#include <algorithm>
#include <cmath>

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    return createWithTTF(text, fontFile, fontSize, Size::ZERO, TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleasedWith<Label>([&](Label& label) {
        return label.initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

bool Label::init() {
    return initWithTTF("", FontFace::fallbackPath(), 12, Size::ZERO, TextHAlignment::Left, TextVAlignment::Top);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _text = text;
    _fontName = fontFile;
    // A negative size is raised to 0, here and in setFontSize, so measuring never sees one.
    _fontSize = std::max(0.f, fontSize);
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _face = FontFace::forName(fontFile);
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    layout();
}

void Label::setFontName(const std::string& fontFile) {
    if (fontFile == _fontName) return;
    _fontName = fontFile;
    _face = FontFace::forName(fontFile);
    layout();
}

void Label::setFontSize(float size) {
    _fontSize = std::max(0.f, size);
    layout();
}

void Label::setDimensions(const Size& dimensions) {
    _dimensions = dimensions;
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    layout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    layout();
}

float Label::getLineHeight() const { return _face ? _face->lineHeight(_fontSize) : 0.f; }

// Greedy wrapping: each pass takes the longest start that fits and moves the cut back to a space
// where it can. At least one line is returned, even for an empty paragraph, so blank lines keep
// their height.
std::vector<std::u32string> Label::wrapParagraph(const std::u32string& paragraph, float maxWidth) const {
    std::vector<std::u32string> lines;
    if (maxWidth <= 0 || !_face) {
        lines.push_back(paragraph);
        return lines;
    }
    std::u32string rest = paragraph;
    while (!rest.empty()) {
        if (_face->measure(rest, _fontSize) <= maxWidth) {
            lines.push_back(rest);
            break;
        }
        // The longest start of the rest that fits, and the last space in it.
        std::size_t fits = 0;
        std::size_t lastSpace = std::u32string::npos;
        float width = 0;
        char32_t previous = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            float next = width + _face->advance(previous, rest[i], _fontSize);
            // The first character is accepted even when it is wider than maxWidth; otherwise
            // nothing would be removed from rest and the outer loop would not end.
            if (next > maxWidth && i > 0) break;
            if (rest[i] == U' ') lastSpace = i;
            width = next;
            previous = rest[i];
            fits = i + 1;
        }
        std::size_t cut = fits;
        std::size_t resume = fits;
        // With room for 5 equally wide characters, "ab cd ef" breaks at the space after "cd" and
        // continues with "ef". With room for 4, the fit ends inside "cd", so the cut goes back to
        // index 2 and "cd ef" remains. "abcdef" has no space and is cut into "abcd" and "ef". A
        // space at index 0 is not used, as it would give an empty line.
        if (fits < rest.size() && rest[fits] == U' ') {
            resume = fits + 1;  // the break falls on a space
        } else if (lastSpace != std::u32string::npos && lastSpace > 0) {
            cut = lastSpace;
            resume = lastSpace + 1;
        }
        std::u32string line = rest.substr(0, cut);
        while (!line.empty() && line.back() == U' ') line.pop_back();
        lines.push_back(line);
        rest.erase(0, resume);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

void Label::layout() {
    ScreenRevision::bump();
    _lines.clear();
    std::u32string text = FontFace::decodeUtf8(_text);
    std::vector<std::u32string> rows;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Text with "\r\n" line ends would otherwise carry the '\r' into the measured width.
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
        for (auto& row : wrapParagraph(paragraph, _dimensions.width)) rows.push_back(std::move(row));
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    float lineHeight = getLineHeight();
    float widest = 0;
    for (auto& row : rows) {
        Line line;
        // Measured before the next line moves the text out of row.
        line.width = _face ? _face->measure(row, _fontSize) : 0.f;
        line.text = std::move(row);
        widest = std::max(widest, line.width);
        _lines.push_back(std::move(line));
    }
    float textHeight = lineHeight * float(_lines.size());
    // A fixed side is kept even when the text is larger; a free side is rounded up, so a widest
    // line of 40.2 gives a box 41 wide.
    Size box(_dimensions.width > 0 ? _dimensions.width : std::ceil(widest),
             _dimensions.height > 0 ? _dimensions.height : std::ceil(textHeight));

    float top = 0;  // from the top edge down to the first line's top
    // The offset goes negative when the lines are taller than the box: 36 of text in a height of
    // 20 starts at -8 centred and at -16 bottom-aligned, so it sticks out.
    if (_vAlignment == TextVAlignment::Center) top = (box.height - textHeight) / 2;
    else if (_vAlignment == TextVAlignment::Bottom) top = box.height - textHeight;
    float ascender = _face ? _face->ascender(_fontSize) : 0.f;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        float x = 0;
        if (_hAlignment == TextHAlignment::Center) x = (box.width - line.width) / 2;
        else if (_hAlignment == TextHAlignment::Right) x = box.width - line.width;
        float baselineFromTop = top + float(i) * lineHeight + ascender;
        // Flips the distance from the top into y up from the bottom. With a height of 40, a line
        // height of 20, an ascender of 15 and top 0, the baselines lie at 25 and 5.
        line.baselineOrigin = Vec2(x, box.height - baselineFromTop);
    }
    setContentSize(box);
}

} // namespace engine

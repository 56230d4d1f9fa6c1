#pragma once
// A label drawn from a strip of equal cells (digits, usually), the first
// cell showing `startChar`, the next startChar + 1 and so on, row by row.
// Every character takes one cell, so the size is known from the text alone:
// characters x itemWidth by itemHeight. The strip may be a picture file or a
// named frame of a loaded sheet.
#include "platform/LabelProtocol.h"
#include "platform/Node.h"
#include "platform/Texture2D.h"

#include <optional>
#include <set>
#include <string>

namespace engine {

class LabelAtlas : public Node, public LabelProtocol {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startChar);
    LabelAtlas() = default;
    bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                        unsigned itemHeight, unsigned startChar);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _text; }

    // nullptr when the strip could not be found (the size stays right).
    Texture2D* getTexture() const { return _texture.get(); }
    const std::string& getCharMapFile() const { return _charMapFile; }
    unsigned getItemWidth() const { return _itemWidth; }
    unsigned getItemHeight() const { return _itemHeight; }
    unsigned getStartChar() const { return _startChar; }
    // The strip's area in the texture (pixels, from the top-left).
    const Rect& getCharMapRect() const { return _charMapRect; }
    // The cell of `c` in the texture, or nothing when the strip has no such
    // character (it then leaves its place blank).
    std::optional<Rect> glyphRect(unsigned char c) const;

private:
    void updateSize();

    std::string _text;
    std::string _charMapFile;
    RefPtr<Texture2D> _texture;
    Rect _charMapRect;
    unsigned _itemWidth = 0;
    unsigned _itemHeight = 0;
    unsigned _startChar = 0;
    std::set<unsigned char> _reportedMissing;
};

} // namespace engine

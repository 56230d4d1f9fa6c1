/*
 * Shows text with characters taken from an image divided into equal cells. initWithString settles
 * the texture and the area of it that holds the cells, glyphRect maps a character code to its cell
 * in that area, and updateSize keeps the node size in step with the text.
 */
#include "platform/LabelAtlas.h"
#include "platform/ScreenRevision.h"

#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startChar) {
    return createAutoreleasedWith<LabelAtlas>(
        [&](LabelAtlas& label) { return label.initWithString(text, charMapFile, itemWidth, itemHeight, startChar); });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startChar) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _charMapFile = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startChar;
    if (itemWidth == 0 || itemHeight == 0)
        log("LabelAtlas: \"%s\" has an empty cell size %ux%u", charMapFile.c_str(), itemWidth, itemHeight);

    // A strip packed into a sheet is used in place; otherwise it is a file.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(charMapFile);
    if (frame && !frame->isRotated()) {
        _texture = frame->getTexture();
        _charMapRect = frame->getRect();
    } else {
        if (frame) log("LabelAtlas: frame \"%s\" is stored turned; loading the file instead", charMapFile.c_str());
        _texture = TextureCache::getInstance()->addImage(charMapFile);
        // A failed load does not fail the label: glyphRect then finds no cells, and updateSize
        // leaves out its missing-character messages.
        if (_texture) _charMapRect = Rect(Vec2::ZERO, _texture->getContentSize());
    }
    _text = text;
    updateSize();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateSize();
}

void LabelAtlas::updateSize() {
    ScreenRevision::bump();
    // Each byte of the text takes one cell width, including bytes without a cell, so "120" with
    // cells 18 wide measures 54.
    setContentSize(Size(float(_text.size()) * float(_itemWidth), float(_itemHeight)));
    for (unsigned char c : _text) {
        if (!glyphRect(c) && _texture && _reportedMissing.insert(c).second)
            log("LabelAtlas: \"%s\" has no cell for character %u", _charMapFile.c_str(), unsigned(c));
    }
}

// Cells are counted row by row from _startChar. For a 120x32 area, 12x16 cells and start 48, there
// are 10 columns and 2 rows: code 53 has index 5 and lies at offset (60, 0), code 58 has index 10
// and lies at (0, 16). Codes below the start are refused first, because the unsigned subtraction
// would wrap around.
std::optional<Rect> LabelAtlas::glyphRect(unsigned char c) const {
    if (!_texture || _itemWidth == 0 || _itemHeight == 0 || c < _startChar) return std::nullopt;
    unsigned columns = unsigned(_charMapRect.size.width) / _itemWidth;
    unsigned rows = unsigned(_charMapRect.size.height) / _itemHeight;
    unsigned index = c - _startChar;
    if (columns == 0 || index >= columns * rows) return std::nullopt;
    return Rect(_charMapRect.getMinX() + float((index % columns) * _itemWidth),
                _charMapRect.getMinY() + float((index / columns) * _itemHeight), float(_itemWidth),
                float(_itemHeight));
}

} // namespace engine

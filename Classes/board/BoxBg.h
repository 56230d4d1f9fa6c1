#pragma once
// The board's background: a checkerboard of cells framed by border pieces,
// with inner corners where holes cut into the board. It builds its own grid
// of plain cells from the level's "tile_bg" and lays the pieces out in
// board space; with drawing available the board bakes them into one texture.
#include <string>
#include <vector>

#include "board/MyTile.h"
#include "platform/Node.h"
#include "platform/Value.h"

class BoxBg : public engine::Node {
public:
    // Which sides of a present cell have no neighbour.
    enum OpenSide { OpenLeft = 1, OpenRight = 2, OpenUp = 4, OpenDown = 8 };

    static BoxBg* create(const engine::ValueMap& config);
    bool init(const engine::ValueMap& config);

    int getBoxWidth() const { return _width; }
    int getBoxHeight() const { return _height; }
    // The plain cell at (x, y), nullptr outside.
    MyTile* getTile(int x, int y) const;
    // Whether (x, y) is drawn as a board cell (holes and air are not).
    bool isPresent(int x, int y) const;
    // The open sides of a present cell (0: all four neighbours present).
    int openSides(int x, int y) const;
    // The border picture for a set of open sides; "" for none.
    static std::string borderFrameName(int openSides);
    // Names of the pieces laid out, in drawing order (for checks and tools).
    std::vector<std::string> pieceNames() const;

    BoxBg() = default;

private:
    void addPiece(const std::string& frameName, const engine::Vec2& position, const engine::Vec2& anchor);
    void buildCells();
    void buildHoles();
    void buildCornerFillers();

    int _width = 0;
    int _height = 0;
    std::vector<engine::RefPtr<MyTile>> _tiles;
};

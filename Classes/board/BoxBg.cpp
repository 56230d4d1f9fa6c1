/*
 * Lays out the picture behind the board as child sprites, working from the level's config alone.
 * init reads the size and fills the tile grid; three passes then walk that grid and ask isPresent
 * which cells belong to the board. openSides packs the missing neighbours of a cell into a bit
 * set, and borderFrameName maps that set to a frame. The grid must be complete before the first
 * pass, because the passes look at neighbours on both sides of a cell.
 */
#include "board/BoxBg.h"

#include <cstdio>

#include "board/BoardGeometry.h"
#include "board/LevelFile.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {

constexpr float kHalfCell = BoardGeometry::kCellSize / 2;

// Cells that share an edge get different pictures and diagonal neighbours the same one: (0, 0) and
// (1, 1) give bgColor_0.png, (1, 0) gives bgColor_1.png.
std::string checkerName(int x, int y) {
    char name[32];
    std::snprintf(name, sizeof name, "bgColor_%d.png", (x + y) % 2 == 0 ? 0 : 1);
    return name;
}

} // namespace

BoxBg* BoxBg::create(const ValueMap& config) { return createAutoreleased<BoxBg>(config); }

bool BoxBg::init(const ValueMap& config) {
    if (!Node::init())
        return false;
    _width = LevelFile::boxWidth(config);
    _height = LevelFile::boxHeight(config);
    // Must come before the reserve below, where a negative width cast to size_t would turn into a
    // huge count.
    if (_width <= 0 || _height <= 0)
        return false;
    setContentSize(BoardGeometry::surfaceSize(_width, _height));
    _tiles.reserve(static_cast<size_t>(_width) * _height);
    // x runs fastest, since getTile finds a cell at x + y * _width: on a board 9 wide, (2, 1) is
    // entry 11.
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            int kind = LevelFile::gridValue(config, LevelFile::kTileBg, x, y);
            _tiles.emplace_back(MyTile::create(Vec2(float(x), float(y)), static_cast<TileType>(kind)));
        }
    }
    // Cells first, then what fills the holes, then the corner fillers that
    // close borders meeting diagonally.
    buildCells();
    buildHoles();
    buildCornerFillers();
    return true;
}

MyTile* BoxBg::getTile(int x, int y) const {
    if (x < 0 || x >= _width || y < 0 || y >= _height)
        return nullptr;
    return _tiles[static_cast<size_t>(x + y * _width)].get();
}

// A cell outside the grid counts as absent, so cells on the rim get their open sides without a
// special case.
bool BoxBg::isPresent(int x, int y) const {
    const MyTile* tile = getTile(x, y);
    return tile && tile->getTileType() != TileNone && tile->getTileType() != TileAir;
}

// y grows upwards, so y + 1 is the upper neighbour. A cell at (0, 0) with its right and upper
// neighbours present gives OpenLeft | OpenDown, which is 9.
int BoxBg::openSides(int x, int y) const {
    int sides = 0;
    if (!isPresent(x - 1, y)) sides |= OpenLeft;
    if (!isPresent(x + 1, y)) sides |= OpenRight;
    if (!isPresent(x, y + 1)) sides |= OpenUp;
    if (!isPresent(x, y - 1)) sides |= OpenDown;
    return sides;
}

std::string BoxBg::borderFrameName(int sides) {
    switch (sides) {
    case 0: return "";
    case OpenLeft: return "bg_1_left.png";
    case OpenRight: return "bg_1_right.png";
    case OpenUp: return "bg_1_up.png";
    case OpenDown: return "bg_1_down.png";
    case OpenLeft | OpenUp: return "bg_2_left_up.png";
    case OpenLeft | OpenDown: return "bg_2_left_down.png";
    case OpenRight | OpenUp: return "bg_2_right_up.png";
    case OpenRight | OpenDown: return "bg_2_right_down.png";
    case OpenLeft | OpenRight: return "bg_2_left_right.png";
    case OpenUp | OpenDown: return "bg_2_up_down.png";
    // Three open sides: the name tells the one side that joins the board.
    case OpenLeft | OpenRight | OpenUp: return "bg_3_d.png";
    case OpenLeft | OpenRight | OpenDown: return "bg_3_up.png";
    case OpenLeft | OpenUp | OpenDown: return "bg_3_right.png";
    case OpenRight | OpenUp | OpenDown: return "bg_3_left.png";
    // The cases above cover the sets 0 to 14, which leaves 15 here: a cell with no neighbour at
    // all.
    default: return "bg_4.png";
    }
}

void BoxBg::addPiece(const std::string& frameName, const Vec2& position, const Vec2& anchor) {
    Sprite* piece = Sprite::createWithSpriteFrameName(frameName);
    // pieceNames reads the name back, so it has to be the frame name.
    piece->setName(frameName);
    piece->setAnchorPoint(anchor);
    piece->setPosition(position);
    addChild(piece);
}

void BoxBg::buildCells() {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (!isPresent(x, y))
                continue;
            const Vec2 centre = BoardGeometry::cellCenter(x, y);
            Sprite* checker = Sprite::createWithSpriteFrameName(checkerName(x, y));
            checker->setName(checkerName(x, y));
            checker->setPosition(centre);
            addChild(checker);
            getTile(x, y)->setTileBg(checker);

            int sides = openSides(x, y);
            if (sides == 0)
                continue;
            // The border overhangs the open sides; it is pinned to the closed
            // side of each axis, half a cell from the centre.
            Vec2 anchor(0.5f, 0.5f);
            Vec2 position = centre;
            bool left = sides & OpenLeft, right = sides & OpenRight;
            bool up = sides & OpenUp, down = sides & OpenDown;
            // An axis with both sides open, or neither, stays centred. With only the left open,
            // anchor.x is 1 and position.x moves half a cell right, so the piece's right edge lies
            // on the cell's right edge and any extra width hangs out to the left.
            if (left != right) {
                anchor.x = left ? 1.0f : 0.0f;
                position.x += left ? kHalfCell : -kHalfCell;
            }
            if (up != down) {
                anchor.y = down ? 1.0f : 0.0f;
                position.y += down ? kHalfCell : -kHalfCell;
            }
            addPiece(borderFrameName(sides), position, anchor);
        }
    }
}

void BoxBg::buildHoles() {
    struct Corner {
        int dx, dy;
        const char* name;
        Vec2 anchor;
    };
    // Each anchor is the piece's own corner that matches the hole's corner, so the piece lies
    // inside the hole: for left-up, its top left corner sits on the top left corner of the cell.
    static const Corner corners[] = {
        {-1, 1, "bg_null_left_up.png", {0, 1}},
        {-1, -1, "bg_null_left_down.png", {0, 0}},
        {1, 1, "bg_null_right_up.png", {1, 1}},
        {1, -1, "bg_null_right_down.png", {1, 0}},
    };
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (isPresent(x, y))
                continue;
            const Vec2 centre = BoardGeometry::cellCenter(x, y);
            // A hole corner whose two sides both touch the board is an inner
            // corner of the border.
            for (const Corner& corner : corners) {
                if (isPresent(x + corner.dx, y) && isPresent(x, y + corner.dy))
                    addPiece(corner.name, centre + Vec2(corner.dx * kHalfCell, corner.dy * kHalfCell), corner.anchor);
            }
        }
    }
}

// Looks at each point where four cells meet. The loops stop one short of the last row and column
// because they read x + 1 and y + 1.
void BoxBg::buildCornerFillers() {
    for (int y = 0; y + 1 < _height; ++y) {
        for (int x = 0; x + 1 < _width; ++x) {
            const Vec2 corner = BoardGeometry::cellCenter(x, y) + Vec2(kHalfCell, kHalfCell);
            bool rising = isPresent(x, y) && isPresent(x + 1, y + 1) && !isPresent(x + 1, y) && !isPresent(x, y + 1);
            bool falling = isPresent(x + 1, y) && isPresent(x, y + 1) && !isPresent(x, y) && !isPresent(x + 1, y + 1);
            // The two present cells share a parity, so one checker picture suits both: (x, y)
            // stands for the rising pair, (x + 1, y) for the falling one.
            if (rising)
                addPiece(checkerName(x, y), corner, Vec2(0.5f, 0.5f));
            else if (falling)
                addPiece(checkerName(x + 1, y), corner, Vec2(0.5f, 0.5f));
        }
    }
}

// Lists every child of the node, so a child attached by other code shows up here too.
std::vector<std::string> BoxBg::pieceNames() const {
    std::vector<std::string> names;
    for (Node* child : getChildren())
        names.push_back(child->getName());
    return names;
}

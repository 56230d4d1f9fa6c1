#pragma once
// A cell address on the board: x is the column from the left, y the row from
// the bottom. Cells are stored row-major from the bottom row.
#include <cstddef>
#include <functional>

// Every loop that walks the board or a chain of cells stops after this many
// steps, so a malformed level (portal loops, huge boards) cannot hang the game.
constexpr int kBoardWalkLimit = 1000;

struct GridCoord {
    int x = 0;
    int y = 0;

    constexpr GridCoord() = default;
    constexpr GridCoord(int x_, int y_) : x(x_), y(y_) {}

    // Checked on both axes separately: (width, 0) is outside even though its
    // index would be that of (0, 1).
    constexpr bool isInside(int width, int height) const { return x >= 0 && x < width && y >= 0 && y < height; }
    constexpr int index(int width) const { return x + y * width; }
    // -1 for a coordinate outside the board.
    constexpr int indexIfInside(int width, int height) const { return isInside(width, height) ? index(width) : -1; }
    static constexpr GridCoord fromIndex(int index, int width) { return {index % width, index / width}; }

    constexpr GridCoord left() const { return {x - 1, y}; }
    constexpr GridCoord right() const { return {x + 1, y}; }
    constexpr GridCoord up() const { return {x, y + 1}; }
    constexpr GridCoord down() const { return {x, y - 1}; }

    constexpr bool operator==(const GridCoord& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const GridCoord& o) const { return !(*this == o); }
    // Row-major from the bottom, the board's scan order, for ordered sets.
    constexpr bool operator<(const GridCoord& o) const { return y != o.y ? y < o.y : x < o.x; }
};

template <>
struct std::hash<GridCoord> {
    size_t operator()(const GridCoord& c) const noexcept {
        return std::hash<long long>()((static_cast<long long>(c.y) << 32) ^ static_cast<unsigned>(c.x));
    }
};

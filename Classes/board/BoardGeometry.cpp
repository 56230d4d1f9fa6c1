/*
 * Converts between cell indices, board-space points and play-scene points by fixed arithmetic,
 * keeping no state.
 */
#include "board/BoardGeometry.h"

#include <cmath>

using engine::Size;
using engine::Vec2;

Size BoardGeometry::surfaceSize(int width, int height) {
    return {2 * kMargin + width * kCellSize + 1, 2 * kMargin + height * kCellSize};
}

Size BoardGeometry::boardSize(int width, int height) { return {width * kCellSize, height * kCellSize}; }

Vec2 BoardGeometry::cellCenter(int x, int y) {
    return {kMargin + (x + 0.5f) * kCellSize, kMargin + (y + 0.5f) * kCellSize};
}

// The rectangle's origin is the corner of cell (0, 0), inside the margin, so the margin comes off:
// board x 40.5 lands 34.5 past the origin.
Vec2 BoardGeometry::boardToScene(const Vec2& boardPoint, const Vec2& boardRectOrigin) {
    return boardPoint + boardRectOrigin - Vec2(kMargin, kMargin);
}

Vec2 BoardGeometry::sceneToBoard(const Vec2& scenePoint, const Vec2& boardRectOrigin) {
    return scenePoint - boardRectOrigin + Vec2(kMargin, kMargin);
}

GridCoord BoardGeometry::cellAt(const Vec2& boardPoint) {
    auto toCell = [](float v) {
        // Rounding down, not toward zero, keeps the margin out of cell 0: v = 0 gives about -0.09,
        // so -1, while v = 75 gives 1.
        float cell = std::floor((v - kMargin) / kCellSize);
        // Far-off points (or NaN) must not reach an undefined conversion.
        return std::isfinite(cell) && std::fabs(cell) < 1e6f ? static_cast<int>(cell) : -1;
    };
    return {toCell(boardPoint.x), toCell(boardPoint.y)};
}

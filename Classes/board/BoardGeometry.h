#pragma once
// Where cells sit in board space (the background sprite's local space) and in
// the play scene. The background has a 6-point margin on every side (and one
// extra point on the right that the border artwork needs).
#include "board/GridCoord.h"
#include "platform/Geometry.h"

class BoardGeometry {
public:
    static constexpr float kCellSize = 69.0f;
    static constexpr float kMargin = 6.0f;

    // Size of the background drawing surface for a board of width x height.
    static engine::Size surfaceSize(int width, int height);
    // The board's rectangle size in the play scene: width x 69 by height x 69.
    static engine::Size boardSize(int width, int height);
    // Centre of cell (x, y) in board space.
    static engine::Vec2 cellCenter(int x, int y);
    static engine::Vec2 cellCenter(const GridCoord& c) { return cellCenter(c.x, c.y); }
    // A board-space point moved into the play scene, given the origin of the
    // board's rectangle there.
    static engine::Vec2 boardToScene(const engine::Vec2& boardPoint, const engine::Vec2& boardRectOrigin);
    static engine::Vec2 sceneToBoard(const engine::Vec2& scenePoint, const engine::Vec2& boardRectOrigin);
    // The cell under a board-space point; may lie outside the board.
    static GridCoord cellAt(const engine::Vec2& boardPoint);
};

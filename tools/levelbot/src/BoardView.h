#pragma once
// A still picture of the board for the bot's player: what every cell holds,
// in plain values, so that moves can be tried and scored without touching
// the live board (whose pieces are nodes with animations attached).
#include <vector>

#include "board/BoardTypes.h"
#include "board/GridCoord.h"

class Box;

struct CellView {
    // A cell of the board (not a hole).
    bool present = false;
    // The player may pick it up: a piece, no obstacle, not a mouse.
    bool swappable = false;
    ItemType item = ItemNone;
    CandyType kind = CandyRed;
    BombType bomb = BombNone;
    // The colour the piece lines up by; ColorNone when it never lines up.
    ColorType color = ColorNone;
    CoverType cover = CoverNone;
    ObstructType obstruct = ObstructNone;
    TileType tile = TileNone;

    bool holdsCandy() const { return item == ItemCandy; }
    bool holdsBomb() const { return item == ItemCandy && bomb != BombNone; }
};

class BoardView {
public:
    BoardView() = default;
    BoardView(int width, int height);
    // Reads the board as it stands; meant for an idle board.
    static BoardView fromBox(const Box& box);

    int width() const { return _width; }
    int height() const { return _height; }
    bool isInside(const GridCoord& at) const { return at.isInside(_width, _height); }
    // Outside the board: an empty, absent cell.
    const CellView& at(const GridCoord& at) const;
    CellView& at(const GridCoord& at);
    void exchange(const GridCoord& a, const GridCoord& b);

private:
    int _width = 0;
    int _height = 0;
    std::vector<CellView> _cells;
    CellView _outside;
};

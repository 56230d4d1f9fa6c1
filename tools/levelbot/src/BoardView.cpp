/*
 * Copies a live Box into plain cell values that can then be changed without altering the Box.
 * fromBox() walks the box row by row and fills the cells through at(), which turns a coordinate
 * into a slot of one flat vector. exchange() edits the copy through the same at().
 */
#include "BoardView.h"

#include <utility>

#include "board/Box.h"
#include "board/BoxAnalyzePart.h"
#include "board/Candy.h"
#include "board/MyTile.h"

BoardView::BoardView(int width, int height)
    : _width(width), _height(height), _cells(size_t(width > 0 && height > 0 ? width * height : 0)) {}

const CellView& BoardView::at(const GridCoord& at) const {
    return isInside(at) ? _cells[size_t(at.index(_width))] : _outside;
}

CellView& BoardView::at(const GridCoord& at) {
    if (!isInside(at)) {
        // The spare cell is blanked on each call, so a value written off the board earlier does
        // not come back here. Two such references share this one cell.
        _outside = CellView{};
        return _outside;
    }
    return _cells[size_t(at.index(_width))];
}

void BoardView::exchange(const GridCoord& a, const GridCoord& b) {
    CellView& first = at(a);
    CellView& second = at(b);
    // Only what travels with the piece changes places; the cell keeps its
    // cover, obstacle and kind of ground.
    std::swap(first.item, second.item);
    std::swap(first.kind, second.kind);
    std::swap(first.bomb, second.bomb);
    std::swap(first.color, second.color);
    std::swap(first.swappable, second.swappable);
}

BoardView BoardView::fromBox(const Box& box) {
    BoardView view(box.getWidth(), box.getHeight());
    for (int y = 0; y < view._height; ++y) {
        for (int x = 0; x < view._width; ++x) {
            const MyTile* tile = box.getTile(x, y);
            CellView& cell = view.at({x, y});
            if (!tile || tile->getTileType() == TileNone)
                continue;
            cell.present = true;
            cell.tile = tile->getTileType();
            cell.cover = tile->getCoverType();
            cell.obstruct = tile->getObstructType();
            cell.item = tile->hasPiece() ? tile->getItemType() : ItemNone;
            // From here on the cell holds a piece. An empty one keeps the default kind, CandyRed,
            // so check item before reading kind.
            if (cell.item == ItemNone)
                continue;
            const Candy* piece = tile->getCandy();
            cell.kind = piece->getCandyType();
            cell.bomb = cell.item == ItemCandy ? piece->getBombType() : BombNone;
            cell.color = BoxAnalyzePart::matchColorOf(tile);
            cell.swappable = cell.obstruct == ObstructNone && cell.kind != CandyMouse;
        }
    }
    return view;
}

#pragma once
// Boards for the self-acting pieces, drawn as pictures like the move-cycle
// boards, with letters for gingerbread men and time bombs:
//   R Y B G P K  treats of colour 0-5      .  no piece
//   r y b g p k  gingerbread men of colour 0-5
//   T U          time bombs, red and yellow
//   M mouse   D drop   A cleared by matches next to it
// Cells and obstacles as in CycleFixture.
//
// The board's own companion is used once the board has one
// (Box::getSpecialPart); until then the fixture makes one and plays the
// board's part in the settle check itself (turnAfterSettle).
#include <string>
#include <vector>

#include "CycleFixture.h"
#include "board/BoxSpecialPart.h"

template <class B>
constexpr bool boardHasSpecialPart() {
    return requires(B* b) { b->getSpecialPart(); };
}

class SpecialFixture : public CycleFixture {
protected:
    static constexpr bool kBoardRunsSpecialPart = boardHasSpecialPart<Box>();
    // Longer than any effect a lost level plays before its dialog.
    static constexpr double kEndingWait = 3.0;

    static int typeOf(char c) {
        const std::string treats = "RYBGPK", men = "rybgpk";
        if (size_t at = treats.find(c); at != std::string::npos)
            return int(at);
        if (size_t at = men.find(c); at != std::string::npos)
            return kGingerbreadValueBase + int(at);
        switch (c) {
        case 'T': return kColoredValueBase + ColorRed;
        case 'U': return kColoredValueBase + ColorYellow;
        case 'M': return int(CandyMouse);
        case 'D': return int(CandyDrop);
        case 'A': return int(CandyAdjacentClear);
        default: return 7;  // left to "tile_candy", which places nothing
        }
    }

    // A grid of the level file, rows top first, from a picture.
    template <class F>
    static std::string gridOf(const std::vector<std::string>& rows, F valueOf) {
        std::string text = "[";
        for (size_t r = 0; r < rows.size(); ++r) {
            text += r ? ",[" : "[";
            for (size_t x = 0; x < rows[r].size(); ++x)
                text += (x ? "," : "") + std::to_string(valueOf(rows[r][x]));
            text += "]";
        }
        return text + "]";
    }

    // Grass ('g') under the pieces, as a "tile_jelly" grid.
    static std::string grassGrid(const std::vector<std::string>& rows) {
        return gridOf(rows, [](char c) { return c == 'g' ? int(CoverGrass) : 0; });
    }

    static Picture pic(std::vector<std::string> pieces, std::vector<std::string> cells = {},
                       std::vector<std::string> locks = {}) {
        Picture p;
        p.pieces = std::move(pieces);
        p.cells = std::move(cells);
        p.locks = std::move(locks);
        return p;
    }

    // A board with no move left after it settles shuffles (or is lost), so
    // a tiny board that means to keep its pieces where the mechanic put
    // them gets a spare move beside it: a column of holes, then three
    // columns of alternating greens and purples, where swapping the middle
    // column's bottom pair lines up three greens. The holes keep the spare
    // apart, so it neither lines up with nor falls into the board under test.
    static Picture withSpareMove(Picture p) {
        const size_t w = p.pieces.empty() ? 0 : p.pieces[0].size();
        for (size_t r = 0; r < p.pieces.size(); ++r) {
            const bool even = (p.pieces.size() - 1 - r) % 2 == 0;
            p.pieces[r] += even ? ".PGP" : ".GPG";
            if (!p.cells.empty())
                p.cells[r] += "#...";
            if (!p.locks.empty())
                p.locks[r] += "....";
        }
        if (p.cells.empty())
            p.cells.assign(p.pieces.size(), std::string(w, '.') + "#...");
        return p;
    }

    // Pads a picture of cell marks (grass and the like) to the width of a
    // board with its spare move.
    static std::vector<std::string> widened(std::vector<std::string> rows) {
        for (std::string& row : rows)
            row += "....";
        return rows;
    }

    Box* buildSpecial(Picture p) {
        p.extra["tile_type"] = gridOf(p.pieces, typeOf);
        if (!build(p))
            return nullptr;
        special = partOf(box);
        return box;
    }

    template <class B>
    BoxSpecialPart* partOf(B* board) {
        if constexpr (boardHasSpecialPart<B>()) {
            return board->getSpecialPart();
        } else {
            BoxSpecialPart* part = BoxSpecialPart::create(board);
            board->addChild(part);
            return part;
        }
    }

    // The part's turn at the settle check that ends a player's move.
    bool playerTurn() {
        box->setPlayerMove(true);
        return special->checkSpecialAction();
    }

    // Lets the board finish what the turn started. A turn that refilled
    // runs the settle check again, and that check gives the part another
    // turn (not a player's): the board does that itself once it has the
    // part; the fixture does it until then.
    bool settleTurn(bool refilled) {
        if (!settle())
            return false;
        if (refilled && !kBoardRunsSpecialPart) {
            special->checkSpecialAction();
            return settle();
        }
        return true;
    }

    // A player's swap and everything after it, the part's turn included.
    bool playMove(MyTile* a, MyTile* b) {
        if (!box->trySwap(a, b) || !settle())
            return false;
        if (!kBoardRunsSpecialPart)
            return settleTurn(playerTurn());
        return true;
    }

    // Pieces of a kind standing on the board.
    int countKind(CandyType kind) const {
        int n = 0;
        for (const auto& tile : box->getContent())
            if (tile->getItemType() == ItemCandy && tile->getCandy() && tile->getCandy()->getCandyType() == kind)
                ++n;
        return n;
    }

    // Pieces of a kind that the effects put on the play scene's layer.
    int effectPieces(CandyType kind) const {
        int n = 0;
        for (engine::Node* child : scene->getChildren())
            if (auto* c = dynamic_cast<Candy*>(child); c && c->getCandyType() == kind)
                ++n;
        return n;
    }

    BoxSpecialPart* special = nullptr;
};

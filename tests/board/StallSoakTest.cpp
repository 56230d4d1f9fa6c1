// Thousands of random swaps over varied boards: every move must end with
// the board free again, every cell's item kind must agree with its piece,
// and no piece may be lost or drawn twice.
#include <map>
#include <random>

#include "CycleFixture.h"

namespace {

// A board drawn row by row, top row first.
//   cells:  . ordinary  E entrance  X exit  F firm  I/O portal  ~ air  # hole
//   locks:  . none  i ice  c cage  s stone  h chocolate  m machine  r red ice
//   covers: 0-3 waffle layers, 4 grass
//   pieces: . random  M mouse  D drop  A cleared by neighbours  (on cells with no lock)
struct SoakBoard {
    const char* name;
    // The first row gives the board's width and the number of rows its height. The other pictures
    // must have the same shape or be left out altogether, because lookups into them are not
    // range-checked.
    std::vector<std::string> cells;
    std::vector<std::string> locks;
    std::vector<std::string> covers;
    std::vector<std::string> pieces;
    std::string colours;
    std::string typeOfDrop;
    std::string extra;  // more level keys, JSON text starting with ','
};

// Rows keep their order, so the top row of the picture becomes the first array. With the codes for
// "tile_bg", the rows "E." and "#." give [[2,1],[0,1]]. valueOf also receives the row and column,
// so one picture can set the size while another supplies the values.
std::string grid(const std::vector<std::string>& rows, const std::function<int(char, int, int)>& valueOf) {
    std::string text = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        text += r ? ",[" : "[";
        for (size_t x = 0; x < rows[r].size(); ++x)
            text += (x ? "," : "") + std::to_string(valueOf(rows[r][x], int(r), int(x)));
        text += "]";
    }
    return text + "]";
}

std::string levelOf(const SoakBoard& b) {
    const int h = int(b.cells.size()), w = int(b.cells[0].size());
    // A picture without rows reads as its neutral mark everywhere, which lets a board omit the
    // layers it doesn't use.
    auto at = [](const std::vector<std::string>& rows, int r, int x, char none) {
        return rows.empty() ? none : rows[size_t(r)][size_t(x)];
    };
    const std::string bg = grid(b.cells, [](char c, int, int) {
        switch (c) {
        case 'E': return 2;
        case 'X': return 3;
        case 'F': return 4;
        case 'I': return 5;
        case 'O': return 6;
        case '~': return 11;
        case '#': return 0;
        default: return 1;
        }
    });
    // The walk goes over the cells, not the locks, so the grid has its full size even when the
    // board draws no locks.
    const std::string lock = grid(b.cells, [&](char, int r, int x) {
        switch (at(b.locks, r, x, '.')) {
        case 'i': return 2;
        case 'c': return 1;
        case 's': return 4;
        case 'h': return 14;
        case 'm': return 6;
        case 'r': return 120;
        default: return 0;
        }
    });
    const std::string jelly = grid(b.cells, [&](char, int r, int x) {
        const char c = at(b.covers, r, x, '0');
        return c >= '0' && c <= '4' ? c - '0' : 0;
    });
    // Cells under ice, a cage or red ice still hold a piece; machines, stone and chocolate fill
    // their cell. Both piece grids below use this one rule so that they can't disagree.
    auto placesPiece = [&](char cell, int r, int x) {
        const char lockChar = at(b.locks, r, x, '.');
        return cell != '#' && cell != '~' && lockChar != 'm' && lockChar != 's' && lockChar != 'h';
    };
    const std::string candy = grid(b.cells, [&](char c, int r, int x) { return placesPiece(c, r, x) ? 1 : 0; });
    // The value 7 names no kind and leaves the cell to "tile_candy": a random piece where that
    // grid has 1, nothing where it has 0.
    const std::string type = grid(b.cells, [&](char c, int r, int x) {
        if (!placesPiece(c, r, x))
            return 7;
        switch (at(b.pieces, r, x, '.')) {
        case 'M': return int(CandyMouse);
        case 'D': return int(CandyDrop);
        case 'A': return int(CandyAdjacentClear);
        default: return 7;
        }
    });
    std::string ins, outs;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = b.cells[size_t(h - 1 - y)][size_t(x)];
            const std::string entry = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
            if (c == 'I')
                ins += (ins.empty() ? "" : ",") + entry;
            if (c == 'O')
                outs += (outs.empty() ? "" : ",") + entry;
        }
    std::string json = "{\"boxWidth\":" + std::to_string(w) + ",\"boxHeight\":" + std::to_string(h) +
                       ",\"gameModeName\":1,\"Limit\":50,\"numberOfColours\":" + b.colours + ",\"tile_bg\":" + bg +
                       ",\"tile_lock\":" + lock + ",\"tile_jelly\":" + jelly + ",\"tile_candy\":" + candy +
                       ",\"tile_type\":" + type;
    if (!b.typeOfDrop.empty())
        json += ",\"typeOfDrop\":" + b.typeOfDrop;
    if (!ins.empty())
        json += ",\"portalIn\":[" + ins + "],\"portalOut\":[" + outs + "]";
    return json + b.extra + "}";
}

// Built once and kept for the whole run, so the test can hold references to a board and its name.
const std::vector<SoakBoard>& soakBoards() {
    static const std::vector<SoakBoard> boards = {
        {"PlainWithRandomBombs",
         {"EEEEEEEE", "........", "........", "........", "........", "........", "........", "........"},
         {},
         {},
         {},
         "[0,1,2,3,4]",
         "[13]",
         ""},
        {"HolesObstaclesCovers",
         {"EEEEEEE", ".......", "..#.#..", ".......", "#.....#", ".......", "...F...", "......."},
         {".......", ".i...c.", ".......", "..h.s..", ".......", ".c...i.", ".......", "...r..."},
         {"0000000", "0112110", "0100010", "0123210", "0022200", "0111110", "0004000", "4444444"},
         {},
         "[0,1,2,3,4,5]",
         "",
         ""},
        {"AirAndPortals",
         {"EEEEEEE", ".......", "...I...", "~~~~~~.", ".......", "O......", ".......", "......."},
         {},
         {},
         {},
         "[0,1,2,3]",
         "[13]",
         ""},
        {"DropsMiceAndNeighbourPieces",
         {"EEEEEEE", ".......", ".......", ".......", ".......", ".......", "XXXXXXX"},
         {},
         {},
         {"...D...", ".M...A.", ".......", "...A...", ".M.....", ".......", "......."},
         "[0,1,2,3,4]",
         "[10,13]",
         ",\"specialEntrance\":[[3,6]] "},
        {"FourColoursAndAMachine",
         {"EEEEEEEEE", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "........."},
         {".........", ".........", ".........", ".........", "....m....", ".........", ".........", ".........",
          "........."},
         {},
         {},
         "[0,1,2,3]",
         "",
         ""},
    };
    return boards;
}

class StallSoakTest : public CycleFixture {};

// The outer loop builds the boards in turn and the inner one plays random swaps on each, checking
// the board after every accepted swap. A failed ASSERT ends the test at once, so the message names
// the board and move where things first went wrong.
TEST_F(StallSoakTest, TenThousandRandomSwapsAlwaysSettleWithEveryPieceAccountedFor) {
    constexpr int kSwaps = 10000;
    constexpr int kTriesPerMove = 400;
    // At 400 moves a board, 10000 swaps take at least 25 builds, which is five rounds over the
    // five boards. Boards that run out of moves earlier add more.
    constexpr int kMovesPerBoard = 400;
    host->setStep(0.05);
    // The fixed seed repeats the same sequence of picks on each run. Taking remainders instead of
    // using a standard distribution keeps that sequence equal across standard libraries too.
    std::mt19937 pick(20240301);
    int played = 0, rebuilt = 0, cascades = 0, bombMoves = 0;
    std::map<std::string, int> movesByBoard;
    size_t boardIndex = 0;
    while (played < kSwaps) {
        const SoakBoard& board = soakBoards()[boardIndex++ % soakBoards().size()];
        box = buildBox(levelOf(board), ++levelsBuilt);
        ASSERT_NE(box, nullptr) << board.name;
        // Drops keep coming while the level still wants some.
        if (!board.pieces.empty())
            addTarget(KindTreat, CandyDrop, 1000);
        host->advance(box->getComeEffectDelay() + 0.5);
        ++rebuilt;
        // Play this board for a while, or until it has no move left that a
        // few hundred random tries can find, then go on with the next one.
        int movesHere = 0;
        // Three things end a board's turn: no swap accepted in 400 tries, 400 moves made here, or
        // the total of 10000 reached.
        for (;;) {
            bool accepted = false;
            for (int attempt = 0; attempt < kTriesPerMove && !accepted; ++attempt) {
                const int x = int(pick() % unsigned(box->getWidth()));
                const int y = int(pick() % unsigned(box->getHeight()));
                // Pairing only to the right or upwards still covers every neighbouring pair, since
                // each has one lower or left cell. A pair with a missing cell uses up a try like
                // any other.
                const bool across = pick() % 2 == 0;
                MyTile* a = at(x, y);
                MyTile* b = across ? at(x + 1, y) : at(x, y + 1);
                if (!a || !b)
                    continue;
                // The bombs must be looked at before the swap, because an accepted swap may move
                // or clear them. hasPiece comes first so that getCandy is only followed where a
                // piece stands.
                const bool bombs = a->hasPiece() && b->hasPiece() && a->getCandy()->getBombType() != BombNone &&
                                   b->getCandy()->getBombType() != BombNone;
                accepted = box->trySwap(a, b);
                if (accepted && bombs) {
                    ++bombMoves;
                } else if (!accepted) {
                    // A lock left behind by a refused swap would block the tries after it and look
                    // like a board without moves, so it is caught here.
                    ASSERT_FALSE(box->getIsLocked()) << board.name << ": a refused swap left the board locked";
                }
            }
            // Running out of tries is no failure; the board is taken down below and the next one
            // built.
            if (!accepted)
                break;
            ++played;
            ++movesHere;
            ++movesByBoard[board.name];
            ASSERT_TRUE(settle(120)) << board.name << " move " << movesHere << ": the board never became free (state "
                                     << box->getGameState() << ", locks " << box->getLockCount() << ")";
            // The pieces are compared only once the board has settled, as they may still be on
            // their way before that.
            ASSERT_EQ(boardFault(), "") << board.name << " move " << movesHere;
            ASSERT_EQ(box->getGameState(), GameStatePlaying);
            // The last praise counts one less than its value: a 3 adds 2 cascades. The check for
            // an empty list must stay, since back() needs an element.
            cascades += scene->praise.empty() ? 0 : scene->praise.back() - 1;
            if (played == kSwaps || movesHere == kMovesPerBoard)
                break;
        }
        // The moving decorations and the background are detached separately from the box, and
        // before it, while box still points to this board.
        for (const auto& decoration : box->getMovingDecorations())
            decoration->removeFromParent();
        box->getBoxBg()->removeFromParent();
        box->removeFromParent();
    }
    // played rises by one and both loops stop at the limit, so the count is met exactly.
    EXPECT_EQ(played, kSwaps);
    // The boards really were exercised: cascades and bomb pairs happened.
    EXPECT_GT(cascades, kSwaps / 10);
    EXPECT_GT(bombMoves, 10);
    // The count adds up all rounds of a board. It catches one that keeps getting stuck early while
    // the others make up the total; a board never played reads as 0.
    for (const SoakBoard& board : soakBoards())
        EXPECT_GT(movesByBoard[board.name], 100) << board.name;
    std::fprintf(stderr, "soak: %d swaps on %d boards, %d cascades, %d bomb pairs\n", played, rebuilt, cascades,
                 bombMoves);
}

} // namespace

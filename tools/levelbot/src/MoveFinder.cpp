/*
 * Finds the swaps a board would accept and orders them by an estimate of their worth. Ranking
 * tries each neighbouring pair on a scratch board, then scores the accepted ones by marking the
 * cells they would clear and weighing what those cells and their neighbours hold against the
 * level's targets. Nothing falls or refills in the estimate, so cascades are not foreseen. The
 * picker then shuffles the moves that share the best score, which lets different seeds play
 * differently.
 */
#include "MoveFinder.h"

#include <algorithm>

namespace {

// Counts the same-coloured cells beyond `at` in one direction, leaving `at` itself out. The loop
// has no bounds check: it relies on view.at answering for a cell off the board with a colour that
// does not match.
int runFrom(const BoardView& view, const GridCoord& at, int dx, int dy) {
    const ColorType color = view.at(at).color;
    if (!isMatchableColor(color))
        return 0;
    int count = 0;
    for (GridCoord next{at.x + dx, at.y + dy}; view.at(next).color == color; next = {next.x + dx, next.y + dy})
        ++count;
    return count;
}

// The cells a move takes off the board, marked by index.
class ClearedCells {
public:
    explicit ClearedCells(const BoardView& view) : _view(view), _marked(size_t(view.width() * view.height()), 0) {}

    // Cells off the board or not present are dropped here, so callers may pass coordinates past an
    // edge. A cell added twice, such as the crossing of a row and a column, is listed once.
    void add(const GridCoord& at) {
        if (!_view.isInside(at) || !_view.at(at).present)
            return;
        char& mark = _marked[size_t(at.index(_view.width()))];
        if (!mark) {
            mark = 1;
            _cells.push_back(at);
        }
    }
    bool contains(const GridCoord& at) const {
        return _view.isInside(at) && _marked[size_t(at.index(_view.width()))];
    }
    void addRow(int y) {
        for (int x = 0; x < _view.width(); ++x)
            add({x, y});
    }
    void addColumn(int x) {
        for (int y = 0; y < _view.height(); ++y)
            add({x, y});
    }
    void addColor(ColorType color) {
        for (int y = 0; y < _view.height(); ++y)
            for (int x = 0; x < _view.width(); ++x)
                if (_view.at({x, y}).color == color)
                    add({x, y});
    }
    // The run through `at` along (dx, dy) when it is three or more long.
    void addRun(const GridCoord& at, int dx, int dy) {
        const int before = runFrom(_view, at, -dx, -dy);
        const int after = runFrom(_view, at, dx, dy);
        if (before + after + 1 < 3)
            return;
        // With two matching cells before and one after, the steps go from -2 to 1 and add four
        // cells.
        for (int step = -before; step <= after; ++step)
            add({at.x + dx * step, at.y + dy * step});
    }
    // Roughly what a bomb standing on the cell takes with it when it goes off.
    void addBlast(const GridCoord& at, BombType bomb) {
        switch (bomb) {
        case BombHorn: addRow(at.y); break;
        case BombVert: addColumn(at.x); break;
        case BombRect:
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    add({at.x + dx, at.y + dy});
            break;
        case BombColor: addColor(mostCommonColor()); break;
        default:
            addRow(at.y);
            addColumn(at.x);
            break;
        }
    }
    ColorType mostCommonColor() const {
        // Colours index this array, so every matchable colour must be numbered below ColorNone. On
        // a tie max_element returns the first, the lowest-numbered colour.
        int counts[ColorNone] = {};
        for (int y = 0; y < _view.height(); ++y)
            for (int x = 0; x < _view.width(); ++x)
                if (isMatchableColor(_view.at({x, y}).color))
                    ++counts[_view.at({x, y}).color];
        return ColorType(std::max_element(counts, counts + ColorNone) - counts);
    }
    const std::vector<GridCoord>& cells() const { return _cells; }

private:
    const BoardView& _view;
    std::vector<char> _marked;
    std::vector<GridCoord> _cells;
};

// The bomb the lines through a moved piece earn, BombNone without one.
BombType bombEarned(int row, int column) {
    // The order of the tests decides: a row of 5 with a column of 3 earns BombColor, and a row of
    // 4 with a column of 3 earns BombRect, not BombVert.
    if (row >= 5 || column >= 5)
        return BombColor;
    if (row >= 3 && column >= 3)
        return BombRect;
    if (row == 4)
        return BombVert;
    if (column == 4)
        return BombHorn;
    return BombNone;
}

} // namespace

int MoveFinder::rowRun(const BoardView& view, const GridCoord& at) {
    // Without this check a cell of no matchable colour would count as a run of 1, since the cell
    // itself is added to the two sides.
    if (!isMatchableColor(view.at(at).color))
        return 0;
    return runFrom(view, at, -1, 0) + runFrom(view, at, 1, 0) + 1;
}

int MoveFinder::columnRun(const BoardView& view, const GridCoord& at) {
    if (!isMatchableColor(view.at(at).color))
        return 0;
    return runFrom(view, at, 0, -1) + runFrom(view, at, 0, 1) + 1;
}

// Tells whether the swap would be accepted, and sets `combination` when two pieces act on each
// other without needing a line. The view is changed during the test and put back before returning.
bool MoveFinder::isAccepted(BoardView& view, const GridCoord& a, const GridCoord& b, bool& combination) {
    combination = false;
    const CellView& first = view.at(a);
    const CellView& second = view.at(b);
    if (!first.swappable || !second.swappable)
        return false;
    if (first.holdsCandy() && second.holdsCandy()) {
        const bool colorBombWithColor = (first.bomb == BombColor && isMatchableColor(second.color)) ||
                                        (second.bomb == BombColor && isMatchableColor(first.color));
        if (colorBombWithColor || (first.bomb != BombNone && second.bomb != BombNone)) {
            combination = true;
            return true;
        }
    }
    view.exchange(a, b);
    bool lines = false;
    for (const GridCoord& moved : {a, b})
        lines = lines || rowRun(view, moved) >= 3 || columnRun(view, moved) >= 3;
    view.exchange(a, b);
    return lines;
}

// Pairs each cell with its right and upper neighbour alone, so no pair is tried twice: a 9 by 9
// board gives 72 + 72 = 144 pairs. The copy is needed because isAccepted exchanges cells while it
// tests.
std::vector<CandidateMove> MoveFinder::findMoves(const BoardView& view) {
    std::vector<CandidateMove> moves;
    BoardView scratch = view;
    auto tryPair = [&](const GridCoord& a, const GridCoord& b) {
        CandidateMove move;
        move.a = a;
        move.b = b;
        if (isAccepted(scratch, a, b, move.combination))
            moves.push_back(move);
    };
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x + 1 < view.width(); ++x)
            tryPair({x, y}, {x + 1, y});
    for (int x = 0; x < view.width(); ++x)
        for (int y = 0; y + 1 < view.height(); ++y)
            tryPair({x, y}, {x, y + 1});
    return moves;
}

// Relies on `combination` as isAccepted left it. The score is added to rather than set, so a move
// should be scored once.
void MoveFinder::score(CandidateMove& move, const BoardView& view, const TargetNeeds& needs) {
    BoardView swapped = view;
    swapped.exchange(move.a, move.b);
    ClearedCells cleared(swapped);
    move.bombsMade = 0;
    int bombTargetsMade = 0;

    if (move.combination) {
        const CellView& first = swapped.at(move.a);
        const CellView& second = swapped.at(move.b);
        cleared.add(move.a);
        cleared.add(move.b);
        if (first.bomb == BombColor && second.bomb == BombColor) {
            for (int y = 0; y < view.height(); ++y)
                cleared.addRow(y);
        } else if (first.bomb == BombColor || second.bomb == BombColor) {
            // The colour comes from the partner of the colour bomb, whichever side of the swap it
            // is on.
            cleared.addColor(first.bomb == BombColor ? second.color : first.color);
        } else {
            // Any other pair of bombs is taken to clear three rows and three columns around
            // move.b; in the middle of a 9 by 9 board that is 27 + 27 - 9 = 45 cells.
            for (int d = -1; d <= 1; ++d) {
                cleared.addRow(move.b.y + d);
                cleared.addColumn(move.b.x + d);
            }
        }
    } else {
        // Both pieces are checked because one swap can complete a line at each end, and each end
        // can earn its own bomb.
        for (const GridCoord& moved : {move.a, move.b}) {
            const int row = rowRun(swapped, moved);
            const int column = columnRun(swapped, moved);
            if (row >= 3)
                cleared.addRun(moved, 1, 0);
            if (column >= 3)
                cleared.addRun(moved, 0, 1);
            const BombType earned = bombEarned(row, column);
            if (earned != BombNone) {
                ++move.bombsMade;
                if (needs.wants(KindBomb, collectedBombType(earned)))
                    ++bombTargetsMade;
            }
        }
    }

    // Bombs caught in the lines go off and take their blast with them (one
    // level deep: enough to tell a move that sets a bomb off from one that
    // does not).
    const std::vector<GridCoord> direct = cleared.cells();
    // Walks a copy because addBlast appends to the list inside `cleared`, which would break a loop
    // running over it. Combinations are left out, their reach having been marked above.
    for (const GridCoord& at : direct) {
        const CellView& cell = swapped.at(at);
        if (cell.holdsBomb() && !move.combination) {
            move.score += kBombSetOffWeight;
            cleared.addBlast(at, cell.bomb);
        }
    }

    int served = bombTargetsMade;
    double obstaclesHit = 0;
    int underDrop = 0;
    int lowest = view.height();
    std::vector<char> hitNeighbour(size_t(view.width() * view.height()), 0);
    for (const GridCoord& at : cleared.cells()) {
        const CellView& cell = swapped.at(at);
        lowest = std::min(lowest, at.y);
        if (cell.item == ItemCandy || cell.item == ItemDrop) {
            if (needs.wants(KindTreat, cell.kind))
                ++served;
            // A bomb can serve two targets at once, one for its kind and one for its bomb type.
            if (cell.holdsBomb() && needs.wants(KindBomb, collectedBombType(cell.bomb)))
                ++served;
        }
        // A range test, so the ice covers must stay next to each other in the enum. However thick
        // the ice, it counts once per move.
        if (cell.cover >= CoverIce && cell.cover <= CoverIceThrice && needs.wants(KindCover, 1))
            ++served;
        if (cell.obstruct != ObstructNone && !isHardObstruct(cell.obstruct)) {
            obstaclesHit += 1;
            if (needs.wants(KindObstacle, TargetNeeds::reportedObstructType(cell.obstruct)))
                ++served;
        }
        // Higher y is further up. Each cleared cell with a drop somewhere above it counts once: a
        // drop at y 6 over cleared cells at y 1, 2 and 3 gives 3.
        for (int above = at.y + 1; above < view.height(); ++above)
            if (swapped.at({at.x, above}).item == ItemDrop) {
                ++underDrop;
                break;
            }
        // What the match reaches next to it: obstacles other than cages,
        // pieces that only break from beside.
        for (const GridCoord& side : {at.left(), at.right(), at.down(), at.up()}) {
            // A neighbour touched by several cleared cells counts once, and one that is itself
            // cleared was already counted by the tests above.
            if (!view.isInside(side) || cleared.contains(side) || hitNeighbour[size_t(side.index(view.width()))])
                continue;
            hitNeighbour[size_t(side.index(view.width()))] = 1;
            const CellView& near = swapped.at(side);
            if (near.obstruct != ObstructNone && near.obstruct != ObstructCage && !isHardObstruct(near.obstruct)) {
                obstaclesHit += 1;
                // Chests and pies get past this branch when isHardObstruct holds for them; below
                // they can serve a target but add nothing to obstaclesHit.
                if (needs.wants(KindObstacle, TargetNeeds::reportedObstructType(near.obstruct)))
                    ++served;
            } else if (near.obstruct == ObstructTreasure || near.obstruct == ObstructColorPieFive ||
                       near.obstruct == ObstructColorPieSix) {
                // Chests and pies fill up from the matches next to them.
                if (needs.wants(KindObstacle, near.obstruct))
                    ++served;
            } else if (near.item == ItemCandy && near.kind == CandyAdjacentClear && needs.wants(KindTreat, near.kind)) {
                ++served;
            }
        }
    }

    move.cleared = int(cleared.cells().size());
    move.served = served;
    move.score += move.cleared + kServedWeight * served + kBombMadeWeight * move.bombsMade +
                  kObstacleHitWeight * obstaclesHit;
    if (needs.wants(KindTreat, CandyDrop))
        move.score += kUnderDropWeight * underDrop;
    // Favours moves low on the board: with height 9, a lowest cleared cell at y 0 earns the full
    // weight and one at y 6 a third of it. `lowest` still equals the height when nothing was
    // cleared.
    if (view.height() > 0 && lowest < view.height())
        move.score += kLownessWeight * (1.0 - double(lowest) / view.height());
}

std::vector<CandidateMove> MoveFinder::rank(const BoardView& view, const TargetNeeds& needs) {
    std::vector<CandidateMove> moves = findMoves(view);
    for (CandidateMove& move : moves)
        score(move, view, needs);
    // A stable sort keeps equal scores in the order they were found, so the same board gives the
    // same ranking and a seed repeats its choices.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const CandidateMove& l, const CandidateMove& r) { return l.score > r.score; });
    return moves;
}

std::vector<CandidateMove> MovePicker::order(std::vector<CandidateMove> ranked) {
    if (ranked.size() < 2)
        return ranked;
    // Counts the moves level with the best, allowing for rounding in the sums. Scores of 12, 12
    // and 9 give two ties: those two are shuffled and the 9 stays third, to be tried if the board
    // refuses both.
    size_t ties = 1;
    while (ties < ranked.size() && ranked[ties].score >= ranked[0].score - 1e-9)
        ++ties;
    std::shuffle(ranked.begin(), ranked.begin() + long(ties), _random);
    return ranked;
}

#pragma once
// Boards drawn as pictures for the move-cycle and refill tests, played
// through the board's own swap and clock.
//
// Pieces, rows top first, one character per cell:
//   R Y B G P K  treats of colour 0-5      .  no piece
//   M mouse   D drop   A cleared by matches next to it   T time bomb (red)
// Cells (optional, same shape):
//   .  ordinary   E entrance   #  hole   ~  air gap   X exit   F firm
//   I  portal entrance   O  portal exit (paired in scan order)
// Obstacles (optional): .  none   c cage   i ice   s stone   m machine
//   S stone of two hits   h chocolate of two layers   r red coloured ice
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/BoxAnalyzePart.h"
#include "elements/BoxClearBombPart.h"
#include "elements/Obstruct.h"
#include "platform/Random.h"
#include "support/GridJson.h"

class CycleFixture : public BoardTest {
public:
    struct Picture {
        // Every member has a default, so a picture can be given by its
        // first rows alone.
        std::vector<std::string> pieces{};
        std::vector<std::string> cells{};
        std::vector<std::string> locks{};
        std::string colours = "[0,1,2,3,4,5]";
        // Extra level keys (JSON text).
        std::map<std::string, std::string> extra{};
    };

protected:

    static std::string levelFor(const Picture& p) {
        const int h = int(p.pieces.size());
        const int w = h ? int(p.pieces[0].size()) : 0;
        auto grid = [&](auto valueOf) { return gridJson(h, w, valueOf); };
        auto cell = [&](int r, int x) { return p.cells.empty() ? '.' : p.cells[r][x]; };
        auto kindOf = [&](int r, int x) {
            const char c = p.pieces[r][x];
            return c == 'T' ? kColoredValueBase + ColorRed : pictureKind(c);
        };
        auto tileOf = [&](int r, int x) {
            switch (cell(r, x)) {
            case 'E': return int(TileEntrance);
            case '#': return int(TileNone);
            case '~': return int(TileAir);
            case 'X': return int(TileExit);
            case 'F': return int(TileFirm);
            case 'I': return int(TilePortalIn);
            case 'O': return int(TilePortalOut);
            default: return int(TileNormal);
            }
        };
        auto lockOf = [&](int r, int x) {
            if (p.locks.empty())
                return 0;
            switch (p.locks[r][x]) {
            case 'c': return int(ObstructCage);
            case 'i': return int(ObstructIce);
            case 's': return int(ObstructStone0);
            case 'm': return int(ObstructMachine6);
            case 'S': return int(ObstructStone1);
            case 'h': return int(ObstructChocolate1);
            case 'r': return int(ObstructColorIce) * 10 + int(ColorRed);
            default: return 0;
            }
        };
        // Portals pair up in the board's scan order (bottom row first).
        std::string ins = "[", outs = "[";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = cell(h - 1 - y, x);
                std::string entry = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
                if (c == 'I')
                    ins += (ins.size() > 1 ? "," : "") + entry;
                if (c == 'O')
                    outs += (outs.size() > 1 ? "," : "") + entry;
            }
        std::map<std::string, std::string> keys = {
            {"numberOfColours", p.colours},
            {"tile_bg", grid(tileOf)},
            {"tile_candy", grid([](int, int) { return 0; })},
            {"tile_type", grid(kindOf)},
            {"tile_lock", grid(lockOf)},
        };
        if (ins.size() > 1) {
            keys["portalIn"] = ins + "]";
            keys["portalOut"] = outs + "]";
        }
        for (const auto& [key, value] : p.extra)
            keys[key] = value;
        return makeLevel(w, h, keys);
    }

    Box* build(const Picture& p) {
        box = buildBox(levelFor(p), ++levelsBuilt);
        // The board's entry runs first, as the play scene waits for it.
        if (box)
            host->advance(box->getComeEffectDelay() + 0.5);
        events.clear();
        return box;
    }

    MyTile* at(int x, int y) const { return box->getTile(x, y); }
    Candy* piece(int x, int y) const {
        MyTile* tile = at(x, y);
        return tile && tile->hasPiece() ? tile->getCandy() : nullptr;
    }
    int kindAt(int x, int y) const { return piece(x, y) ? int(piece(x, y)->getCandyType()) : -1; }
    // The board's colours as a picture, top row first ('.' for no piece).
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = box->getHeight() - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < box->getWidth(); ++x) {
                const Candy* c = piece(x, y);
                if (!c)
                    row += '.';
                else if (c->getCandyType() == CandyDrop)
                    row += 'D';
                else if (c->getCandyType() == CandyMouse)
                    row += 'M';
                else if (isMatchableColor(c->getColorType()))
                    row += "RYBGPK"[c->getColorType()];
                else
                    row += '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Runs the clock until the board is free again (false after `limit` s).
    bool settle(double limit = 30) {
        return host->advanceUntil([this] { return box->isIdle(); }, limit);
    }

    // Plays the first swap of the board, in scan order, that clears
    // something; false when none does.
    bool playAnyMove() {
        for (int y = 0; y < box->getHeight(); ++y)
            for (int x = 0; x < box->getWidth(); ++x)
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                    if (at(x + dx, y + dy) && box->trySwap(at(x, y), at(x + dx, y + dy)))
                        return true;
        return false;
    }

    // The treat points of the move so far, in the order they were scored.
    std::vector<int> pointsScored() const {
        std::vector<int> points;
        for (const BoardEvent& e : eventsNamed("ScoreChanged"))
            if (int p = std::stoi(e.get("score")); p != 0)
                points.push_back(p);
        return points;
    }

    // Every cell's item kind agrees with its piece, every piece drawn on the
    // board belongs to exactly one cell. Empty string when all holds.
    std::string boardFault() const {
        std::set<const Candy*> owned;
        for (const auto& tile : box->getContent()) {
            const Candy* c = tile->getCandy();
            const std::string where = "(" + std::to_string(tile->getX()) + "," + std::to_string(tile->getY()) + ")";
            switch (tile->getItemType()) {
            case ItemNone:
                if (c && c->getParent())
                    return "empty cell " + where + " still shows a piece";
                break;
            case ItemCandy:
            case ItemDrop:
                if (!c)
                    return "cell " + where + " holds nothing";
                if ((tile->getItemType() == ItemDrop) != (c->getCandyType() == CandyDrop))
                    return "cell " + where + " has the wrong item kind for its piece";
                if (c->getParent() != box->getBoxBg())
                    return "the piece of " + where + " is not on the board";
                if (!owned.insert(c).second)
                    return "the piece of " + where + " belongs to two cells";
                if (tile->getTileType() == TileNone)
                    return "a piece stands on the hole " + where;
                break;
            }
        }
        for (engine::Node* child : box->getBoxBg()->getChildren())
            if (auto* c = dynamic_cast<Candy*>(child); c && !owned.count(c))
                return "a piece on the board belongs to no cell";
        return "";
    }

    Box* box = nullptr;
    unsigned levelsBuilt = 0;
};

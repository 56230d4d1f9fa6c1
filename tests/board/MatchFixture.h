#pragma once
// Boards drawn as pictures for the match and bomb tests.
//
// Rows are written top row first, one character per cell:
//   R Y B G P K  treats of colour 0-5       .  an empty cell
//   #            a hole (no cell)           M  mouse      D  drop
//   A            a piece cleared by matches next to it
// An optional obstacle picture of the same shape uses:
//   .  none   c  cage   i  ice   m  machine (hard)   t  treasure chest
//   r y b g  coloured ice
// and an optional cover picture: 1 2 3 layers of waffle, '.' none.
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/BoxAnalyzePart.h"
#include "elements/BoxClearBombPart.h"
#include "elements/Obstruct.h"
#include "support/GridJson.h"

class MatchFixture : public BoardTest {
protected:
    // The board's move-cycle steps the bomb part starts, as recorded calls.
    struct CycleRecord {
        std::vector<std::pair<double, float>> clearTile;  // (time called, delay)
        std::vector<std::pair<double, float>> repair;
        std::vector<bool> shadow;
        int tipsStopped = 0;
        int tipsAdded = 0;
        // Goods sent to a chest: (the chest's cell, the cell it came from as a
        // play-scene point, its colour, its number).
        struct Good {
            MyTile* chest;
            engine::Vec2 from;
            ColorType color;
            int index;
        };
        std::vector<Good> goods;
    };

    Box* buildPicture(const std::vector<std::string>& rows, const std::vector<std::string>& locks = {},
                      const std::string& colours = "[0,1,2,3,4,5]", const std::vector<std::string>& covers = {}) {
        const int h = int(rows.size());
        const int w = h ? int(rows[0].size()) : 0;
        auto grid = [&](auto valueOf) { return gridJson(h, w, valueOf); };
        auto kindOf = [&](int r, int x) { return pictureKind(rows[r][x]); };
        auto lockOf = [&](int r, int x) {
            if (locks.empty())
                return 0;
            switch (locks[r][x]) {
            case 'c': return int(ObstructCage);
            case 'i': return int(ObstructIce);
            case 'm': return int(ObstructMachine6);
            case 't': return int(ObstructTreasure);
            case 'r': return 120 + ColorRed;
            case 'y': return 120 + ColorYellow;
            case 'b': return 120 + ColorBlue;
            case 'g': return 120 + ColorGreen;
            default: return 0;
            }
        };
        std::string json = makeLevel(w, h,
                                     {{"numberOfColours", colours},
                                      {"tile_bg", grid([&](int r, int x) { return rows[r][x] == '#' ? 0 : 1; })},
                                      {"tile_candy", grid([](int, int) { return 0; })},
                                      {"tile_type", grid(kindOf)},
                                      {"tile_lock", grid(lockOf)},
                                      {"tile_jelly", grid([&](int r, int x) {
                                           return covers.empty() || covers[r][x] == '.' ? 0 : covers[r][x] - '0';
                                       })}});
        // Each board its own level number: the level record keeps the file it read.
        box = buildBox(json, ++levelsBuilt);
        if (box)
            box->getClearBombPart()->setCycle(recordingCycle());
        return box;
    }

    BombCycle recordingCycle() {
        BombCycle cycle;
        cycle.clearTile = [this](float d) { calls.clearTile.push_back({host->elapsed(), d}); };
        cycle.startToNewRepair = [this](float d) { calls.repair.push_back({host->elapsed(), d}); };
        cycle.setShadowVisible = [this](bool v) { calls.shadow.push_back(v); };
        cycle.stopTipsTimer = [this] { ++calls.tipsStopped; };
        cycle.addTipsTimer = [this] { ++calls.tipsAdded; };
        cycle.addTreasureGood = [this](MyTile* chest, const engine::Vec2& from, ColorType color, int index) {
            calls.goods.push_back({chest, from, color, index});
        };
        return cycle;
    }

    MyTile* at(int x, int y) const { return box->getTile(x, y); }
    Candy* treat(int x, int y) const {
        MyTile* tile = at(x, y);
        return tile && tile->getItemType() == ItemCandy ? tile->getCandy() : nullptr;
    }
    bool isEmpty(int x, int y) const { return at(x, y)->getItemType() == ItemNone; }
    BombType bombAt(int x, int y) const { return treat(x, y) ? treat(x, y)->getBombType() : BombNone; }
    // Turns the treat on the cell into a bomb, as a level file would.
    Candy* makeBomb(int x, int y, BombType bomb) {
        Candy* piece = treat(x, y);
        if (piece)
            piece->changeToBomb(bomb, true);
        return piece;
    }
    bool isReady(int x, int y) const { return box->getReadyToRemoveTiles().count(at(x, y)) > 0; }
    bool isAffected(int x, int y) const { return box->getAffectTiles().count(at(x, y)) > 0; }
    int emptyCells() const {
        int count = 0;
        for (const auto& tile : box->getContent())
            if (tile->getTileType() != TileNone && tile->getItemType() == ItemNone)
                ++count;
        return count;
    }

    BoxAnalyzePart* analysis() const { return box->getAnalyzePart(); }
    BoxClearBombPart* bombs() const { return box->getClearBombPart(); }

    // A swap as the play scene makes it: exchange, then ask the board.
    SwapVerdict swap(int ax, int ay, int bx, int by, float* delay = nullptr) {
        at(ax, ay)->trade(at(bx, by));
        float combinationDelay = 0;
        SwapVerdict verdict = analysis()->analyzeMatched(at(ax, ay), at(bx, by), combinationDelay);
        if (delay)
            *delay = combinationDelay;
        return verdict;
    }

    // The board-wide scan after a cascade.
    void scan() {
        box->getReadyToRemoveTiles().clear();
        box->getAffectTiles().clear();
        analysis()->resetMatchCounts();
        analysis()->checkRowMatchCount();
        analysis()->checkColMatchCount();
    }

    Box* box = nullptr;
    unsigned levelsBuilt = 0;
    CycleRecord calls;
};

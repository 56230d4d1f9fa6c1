#pragma once
// End-of-level tests: a picture board with its end-of-level part, the level
// record's score thresholds and targets, and a driver for the bonus.
#include <string>
#include <vector>

#include "CycleFixture.h"
#include "board/BoxEndPart.h"

class EndFixture : public CycleFixture {
protected:
    // Builds the board and gives it its end-of-level part as a child, as
    // the board does for itself once it creates the part.
    Box* buildWithEnd(const Picture& p) {
        if (!build(p))
            return nullptr;
        end = BoxEndPart::create(box);
        if (!end)
            return nullptr;
        box->addChild(end);
        return box;
    }

    static Picture plainBoard(int w, int h, const std::string& mode = "1") {
        // Columns of two colours cycling by three never line up three alike.
        Picture p;
        const std::string colours = "RYBGPK";
        for (int r = 0; r < h; ++r) {
            std::string row;
            for (int x = 0; x < w; ++x)
                row += colours[(x + 2 * r) % 6];
            p.pieces.push_back(row);
        }
        // New pieces come in along the top row.
        p.cells.assign(h, std::string(w, '.'));
        p.cells[0] = std::string(w, 'E');
        p.extra["gameModeName"] = mode;
        return p;
    }

    static void setOneStarScore(int score) {
        DataManager::getInstance()->setTargetScore(LevelStatePassed, score);
    }
    static void setLevelScore(float score) { DataManager::getInstance()->setCurLevelScore(score); }

    int bonusConversions() const {
        int n = 0;
        for (const BoardEvent& e : eventsNamed("ScoreChanged"))
            n += e.get("score") == "300";
        return n;
    }
    int bombsOnBoard() const {
        int n = 0;
        for (const auto& tile : box->getContent())
            n += tile->getItemType() == ItemCandy && tile->getCandy()->getBombType() != BombNone;
        return n;
    }
    int emptyCells() const {
        int n = 0;
        for (const auto& tile : box->getContent())
            n += tile->getTileType() != TileNone && tile->getItemType() == ItemNone;
        return n;
    }

    // Plays the whole bonus with `moves` left and returns the size of every
    // batch that went off. The board's settle check would run the next bonus
    // step after each batch's refill; here the refill is let settle as in
    // play and the next step is called the same way. `fault` names the
    // first thing that went wrong, empty when all went well.
    std::vector<int> runBonus(int moves, std::string& fault) {
        std::vector<int> batches;
        scene->movesLeft = moves;
        int counted = 0;
        for (int round = 0; round < 20; ++round) {
            box->setGameState(GameStateBonus);
            end->crazyMode(0);
            if (box->getGameState() == GameStateSettling)
                return batches;
            BoxClearBombPart* bombs = box->getClearBombPart();
            if (!host->advanceUntil([&] { return bombs->isSequenceRunning(); }, 20)) {
                fault = "no batch went off";
                return batches;
            }
            batches.push_back(bonusConversions() - counted);
            counted = bonusConversions();
            if (!host->advanceUntil([&] { return !bombs->isSequenceRunning(); }, 60)) {
                fault = "the batch never ended";
                return batches;
            }
            if (emptyCells() == 0) {
                fault = "the batch cleared nothing";
                return batches;
            }
            // Stand-in for the board's settle check between batches.
            box->setGameState(GameStatePlaying);
            if (!settle(60)) {
                fault = "the board did not settle after a batch";
                return batches;
            }
            if (emptyCells() != 0 || !boardFault().empty()) {
                fault = "the board was not refilled after a batch: " + boardFault();
                return batches;
            }
        }
        fault = "the bonus never ended";
        return batches;
    }

    BoxEndPart* end = nullptr;  // a child of the board
};

#pragma once
// A shipped level's board on a plain background, waiting for a move: the
// desktop's --board N, for looking at a board (and measuring what an idle
// one costs) before the play scene around it exists. With autoplay it makes
// a move whenever the board stands still, so it is always clearing and
// falling (--board N --autoplay).
#include "board/BoxScene.h"
#include "platform/Scene.h"

class Box;

namespace desktop {

class BoardPreviewScene : public engine::Scene, public BoxScene {
public:
    // nullptr (and a log line) when the level does not build.
    static BoardPreviewScene* create(int level, bool autoplay);
    bool init(int level, bool autoplay);
    engine::Node* getBoxLayer() override { return this; }
    // A preview never runs out of moves.
    int getMovesLeft() const override { return kMoves; }
    Box* getBox() const { return _box; }

    // The first neighbouring pair the board accepts as a move; false when
    // the board is busy or has no move.
    bool playAnyMove();

private:
    static constexpr int kMoves = 99;
    Box* _box = nullptr;
};

} // namespace desktop

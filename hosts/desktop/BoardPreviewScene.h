#pragma once
// A shipped level's board on a plain background, waiting for a move: the
// desktop's --board N, for looking at a board (and measuring what an idle
// one costs) before the play scene around it exists.
#include "board/BoxScene.h"
#include "platform/Scene.h"

class Box;

namespace desktop {

class BoardPreviewScene : public engine::Scene, public BoxScene {
public:
    // nullptr (and a log line) when the level does not build.
    static BoardPreviewScene* create(int level);
    engine::Node* getBoxLayer() override { return this; }
    Box* getBox() const { return _box; }

private:
    bool initWithLevel(int level);
    Box* _box = nullptr;
};

} // namespace desktop

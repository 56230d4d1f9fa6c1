// The item bar under the board: four items bought with coins, unlocked level
// by level, aimed at the board and used at once without costing a move.
#include "platform/SpriteFrameCache.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr float kDefaultItemHeight = 110;
}

float PlayScene::itemBarHeight() {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("tools_remove_one.png");
    return frame ? frame->getOriginalSize().height : kDefaultItemHeight;
}

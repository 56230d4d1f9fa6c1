/*
 * Plays the running scene by turning the best-ranked swap into touch events on the host. A turn is
 * waitForPlay, then drag, then settle: the first and last run frames until the board is at rest,
 * and drag sends the touches without waiting for their effect. The scene is looked up anew each
 * time, so no pointer to it outlives a scene change.
 */
#include "TouchPlayer.h"

#include "BoardView.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/Scene.h"
#include "play/PlayScene.h"

#include <algorithm>

namespace {

// The halves aim at the middle of the cell: cell (2, 0) lies 2.5 and 0.5 cell sizes from the box's
// origin.
engine::Vec2 cellPoint(const Box& box, const GridCoord& at) {
    const engine::Rect& rect = box.getRect();
    return rect.origin +
           engine::Vec2((at.x + 0.5f) * BoardGeometry::kCellSize, (at.y + 0.5f) * BoardGeometry::kCellSize);
}

} // namespace

PlayScene* TouchPlayer::scene() const {
    engine::Scene* running = _host.runningScene();
    if (!running || running->getChildren().empty())
        return nullptr;
    // On other screens the first child is of another type and the cast gives nullptr.
    return dynamic_cast<PlayScene*>(running->getChildren().front());
}

bool TouchPlayer::waitForPlay(double limit) {
    return _host.advanceUntil(
        [this] {
            PlayScene* play = scene();
            return play && play->isPlayStarted() && !play->isBoardBusy() && play->getBox() && play->getBox()->isIdle();
        },
        limit);
}

std::optional<std::pair<engine::Vec2, engine::Vec2>> TouchPlayer::bestDrag(const PlayScene& play) {
    if (!play.getEnding().empty() || !play.getBox())
        return std::nullopt;
    const Box& box = *play.getBox();
    DataManager* data = DataManager::getInstance();
    const std::vector<CandidateMove> moves =
        MoveFinder::rank(BoardView::fromBox(box), TargetNeeds::fromLevelRecord(*data, data->getGameMode()));
    if (moves.empty())
        return std::nullopt;
    return std::pair{cellPoint(box, moves.front().a), cellPoint(box, moves.front().b)};
}

bool TouchPlayer::drag() {
    PlayScene* play = scene();
    std::optional<std::pair<engine::Vec2, engine::Vec2>> move = play ? bestDrag(*play) : std::nullopt;
    if (!move)
        return false;
    const auto& [from, to] = *move;
    _host.touchBegan(from.x, from.y);
    _host.frame(_host.step());
    _host.touchMoved(to.x, to.y);
    _host.touchEnded(to.x, to.y);
    return true;
}

bool TouchPlayer::settle(double limit) {
    return _host.advanceUntil(
        [this] {
            PlayScene* play = scene();
            // A missing scene or an ending also counts as settled, so true does not promise
            // another move.
            if (!play || !play->getEnding().empty())
                return true;
            Box* box = play->getBox();
            // Keeps the maximum over all calls; settle does not reset it.
            if (box)
                _longestChain = std::max(_longestChain, box->getComboCount());
            return !play->isBoardBusy() && box && box->isIdle();
        },
        limit);
}

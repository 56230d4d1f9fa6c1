#include "LevelPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BoardView.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"
#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/LevelFile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/Random.h"
#include "platform/RecordingAudioBackend.h"

using namespace engine;

namespace {

// The board is waiting for the player.
bool awaitsPlayer(const BotScene& scene, const Box& box) {
    return box.isIdle() && box.getGameState() == GameStatePlaying && (scene.isTimed() || scene.getMovesLeft() > 0);
}

// A board of the level on the scene, where the play scene would put it:
// centred across the window, above the item bar.
Box* buildBoard(BotScene* scene) {
    DataManager* data = DataManager::getInstance();
    const float width = float(data->getBoxWidth()) * BoardGeometry::kCellSize;
    const float height = float(data->getBoxHeight()) * BoardGeometry::kCellSize;
    Box* box = Box::create(Rect((768 - width) / 2, 200, width, height), scene, 0);
    if (box)
        scene->addChild(box);
    return box;
}

} // namespace

PlayResult LevelPlay::play(HeadlessHost& host, unsigned level, uint32_t seed, const PlayOptions& options) {
    PlayResult result;
    DataManager* data = DataManager::getInstance();
    if (data->getCurLevel() != level)
        data->setCurLevel(level);
    const ValueMap* config = data->getCurLevelConfig();
    if (!config) {
        result.outcome = PlayStuck;
        result.note = data->getLevelConfigError();
        return result;
    }

    Random::seed(seed);
    MovePicker picker(seed);
    // The recording sound backend writes down every effect; nobody reads
    // them here, and kept over thousands of plays they would be most of
    // the bot's memory.
    host.audio().clear();
    host.setStep(options.step);
    BotScene* scene = BotScene::create();
    scene->startLevel(*config, options.timeOverride);
    host.runScene(scene);
    // A scene replacing another takes its place at the end of a frame.
    if (host.runningScene() != scene)
        host.frame(0);
    const double started = host.elapsed();

    Box* box = buildBoard(scene);
    if (!box) {
        result.outcome = PlayStuck;
        result.note = "the board could not be built";
        return result;
    }
    scene->attachBox(box);
    // The play scene starts the board once the level's message closes; its
    // first settle check looks for a move (and shuffles when there is none).
    box->initCandyValue();

    const int gameMode = LevelFile::gameMode(*config);
    auto settled = [&] { return scene->isFinished() || awaitsPlayer(*scene, *box); };
    while (!scene->isFinished()) {
        if (!host.advanceUntil(settled, options.settleLimit)) {
            char note[128];
            std::snprintf(note, sizeof note, "the board did not settle: state %d, %s, lock count %d",
                          int(box->getGameState()), box->getIsLocked() ? "locked" : "unlocked",
                          box->getLockCount());
            result.note = note;
            break;
        }
        if (scene->isFinished())
            break;
        if (scene->getMovesMade() >= options.moveLimit) {
            result.note = "move limit reached";
            break;
        }
        if (scene->isTimed() && options.thinkSeconds > 0) {
            host.advance(options.thinkSeconds);
            if (!awaitsPlayer(*scene, *box))
                continue;
        }
        const std::vector<CandidateMove> moves =
            picker.order(MoveFinder::rank(BoardView::fromBox(*box), TargetNeeds::fromLevelRecord(*data, gameMode)));
        bool accepted = false;
        for (const CandidateMove& move : moves) {
            scene->setSwapPending(true);
            accepted = box->trySwap(box->getTile(move.a.x, move.a.y), box->getTile(move.b.x, move.b.y));
            scene->setSwapPending(false);
            if (accepted)
                break;
            ++result.refusedSwaps;
        }
        if (!accepted) {
            result.note = moves.empty() ? "no move on the board" : "every move was refused";
            break;
        }
    }

    result.outcome = scene->isFinished() ? scene->getOutcome() : PlayStuck;
    result.failType = scene->getFailType();
    result.movesMade = scene->getMovesMade();
    result.movesLeft = result.outcome == PlayWon ? std::max(0, scene->getMovesLeftAtTarget()) : 0;
    result.cascades = scene->getCascades();
    result.score = int(data->getCurLevelScore());
    // Rounded to the millisecond: the host's clock has run for however many
    // plays came before in this process, and the last bits of the
    // difference would otherwise depend on that.
    result.gameSeconds = std::round((host.elapsed() - started) * 1000) / 1000;
    return result;
}

/*
 * Reduces the state of the running game to one 64-bit number by feeding a StateDigest in a fixed
 * order. compute() walks the node tree of the running scene through addBoards(), which hands each
 * board it meets to addBoard(), and then adds the level score and the digest of the saved
 * progress. Two checksums can be compared only when both were made with the same fields in the
 * same order.
 */
#include "meta/GameStateChecksum.h"

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "elements/CoverItem.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/Director.h"
#include "platform/SavedStateSnapshot.h"
#include "platform/Scene.h"
#include "platform/StateDigest.h"

using engine::StateDigest;

void GameStateChecksum::addBoard(const Box& box, StateDigest& digest) {
    digest.add(int64_t(box.getWidth()));
    digest.add(int64_t(box.getHeight()));
    digest.add(int64_t(box.getScore()));
    digest.add(int64_t(box.getGameState()));
    digest.add(int64_t(box.getIsLocked()));
    for (const auto& tile : box.getContent()) {
        if (!tile) {
            // -1 holds the place of a missing tile, so the cells after it keep their position in
            // the sequence.
            digest.add(int64_t(-1));
            continue;
        }
        digest.add(int64_t(tile->getX()));
        digest.add(int64_t(tile->getY()));
        digest.add(int64_t(tile->getTileType()));
        digest.add(int64_t(tile->getItemType()));
        digest.add(int64_t(tile->getCoverType()));
        digest.add(int64_t(tile->getObstructType()));
        if (const CoverItem* cover = tile->getCoverItem())
            digest.add(int64_t(cover->getCoverType()));
        if (const Obstruct* obstruct = tile->getObstruct()) {
            digest.add(int64_t(obstruct->getBlockType()));
            digest.add(int64_t(obstruct->getInfluencedCount()));
        }
        if (const Candy* candy = tile->getCandy()) {
            digest.add(int64_t(candy->getCandyType()));
            digest.add(int64_t(candy->getColorType()));
            digest.add(int64_t(candy->getBombType()));
            digest.add(int64_t(candy->getIsDirty()));
            digest.add(int64_t(candy->getLeftTime()));
        } else {
            // -2 stands for a tile without a candy and differs from the -1 of a missing tile.
            digest.add(int64_t(-2));
        }
    }
}

void GameStateChecksum::addBoards(const engine::Node* node, StateDigest& digest) {
    // The search stops at a board, because addBoard() reads its cells through getContent() and not
    // through child nodes.
    if (const Box* box = dynamic_cast<const Box*>(node)) {
        addBoard(*box, digest);
        return;
    }
    for (const engine::Node* child : node->getChildren())
        addBoards(child, digest);
}

uint64_t GameStateChecksum::compute() {
    StateDigest digest;
    // Without a director or a running scene no board is added, and the result rests on the score
    // and the saved progress.
    if (engine::Director* director = engine::Director::current()) {
        if (const engine::Scene* scene = director->getRunningScene())
            addBoards(scene, digest);
    }
    digest.add(double(DataManager::getInstance()->getCurLevelScore()));
    digest.add(int64_t(engine::SavedStateSnapshot::captureProgress().digest()));
    return digest.value();
}

// The turn of the self-acting pieces in the settle check, and the time
// bombs. Gingerbread men and mice live in their own files.
#include "board/BoxSpecialPart.h"

#include <algorithm>

#include "board/Box.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "elements/BoxEffectPart.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"

using namespace engine;

BoxSpecialPart* BoxSpecialPart::create(Box* box) { return createAutoreleased<BoxSpecialPart>(box); }

bool BoxSpecialPart::checkSpecialAction() {
    Box* box = _box;
    // The move-driven mechanics act once per player move, on the settle
    // check that ends it; the cascades of the same move and the settle
    // checks after their own refills leave them alone.
    const bool playerMove = box->getPlayerMove();
    float wait = 0;
    bool refill = false;

    // A time bomb matched during the move is gone by now, so only the
    // survivors count down.
    if (playerMove)
        wait = checkTimebomb();
    if (box->getGameState() == GameStateSpecialFail) {
        box->completeLevel();
        return true;
    }

    // The generation put off while the gingerbread men climbed.
    if (_gingerGenPending) {
        _gingerGenPending = false;
        wait = std::max(wait, genGingerBread());
    }

    if (box->getHasGingerbread() && playerMove) {
        if (checkGingerGetTop()) {
            if (box->getGameState() == GameStateSpecialFail) {
                box->completeLevel();
                return true;
            }
        } else {
            // The men climb first; the new ones come at the settle check
            // after the climb's refill, on cells the climbers have left.
            _gingerGenPending = true;
            const float climb = checkGingerbreadClimb();
            if (climb > 0) {
                refill = true;
                wait = std::max(wait, climb);
            } else if (wait <= 0) {
                _gingerGenPending = false;
                wait = std::max(wait, genGingerBread());
            }
        }
    }

    if (playerMove) {
        const float mice = checkMouseTakeAction();
        if (mice > 0) {
            refill = true;
            wait = std::max(wait, mice);
        }
    }

    const float launch = box->checkHasMachineLaunch();
    if (launch > 0) {
        refill = true;
        wait = std::max(wait, launch);
    }

    box->setPlayerMove(false);

    if (!refill) {
        // Nothing left a hole: the settle check goes on, but the player
        // waits until the pieces have finished acting.
        if (wait > 0) {
            box->newLock("checkSpeacilAction");
            runNowOrAfter(wait, [box] { box->newUnlock("checkSpeacilAction"); });
        }
        return false;
    }
    // Mice and climbers left cells to fill and may have lined pieces up:
    // a refill of their own, whose fall check runs the settle check again.
    box->lock();
    box->getLayer()->setShadowVisible(true);
    runNowOrAfter(wait, [box] {
        box->newRepair();
        box->startCheckFallEnd();
    });
    return true;
}

// --- time bombs ------------------------------------------------------------------

float BoxSpecialPart::checkTimebomb() {
    Box* box = _box;
    bool anyArmed = false;
    bool wentOff = false;
    for (int y = box->getHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < box->getWidth(); ++x) {
            MyTile* tile = box->getTile(x, y);
            Candy* bomb = tile ? tile->getCandy() : nullptr;
            if (!tile || tile->getItemType() != ItemCandy || !bomb || bomb->getCandyType() != CandyTimeBomb)
                continue;
            // A bomb that dropped in since the last move starts counting
            // with the next one.
            if (!bomb->getShouldGenTime()) {
                bomb->setShouldGenTime(true);
                continue;
            }
            anyArmed = true;
            const int left = bomb->getLeftTime();
            if (left < 1)
                continue;
            if (left == 1 && !wentOff) {
                // One explosion is enough to end the level; the others that
                // run out with it still show their count drop.
                wentOff = true;
                box->setFailType(FailTimeBomb);
                box->setGameState(GameStateSpecialFail);
                if (BoxEffectPart* effects = box->getEffectPart())
                    effects->addTimeBombEffect(bomb);
                else
                    log("BoxSpecialPart: no effects part for the time bomb at (%d,%d)", x, y);
            }
            bomb->setLeftTime(left - 1);
        }
    }
    return anyArmed ? kTimeBombWait : 0.0f;
}

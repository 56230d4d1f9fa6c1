// What two swapped pieces do together when one of them is a bomb: two
// colour bombs wipe the board colour by colour, a colour bomb takes every
// treat of its partner's colour (turning them into bombs of the partner's
// kind), and two other bombs merge into one bigger blast.
#include <algorithm>

#include "board/Box.h"
#include "board/Candy.h"
#include "elements/BoxClearBombPart.h"
#include "elements/Obstruct.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

float BoxClearBombPart::checkColorBomb(MyTile* first, MyTile* second, bool& handled) {
    Candy* a = treatOf(first);
    Candy* b = treatOf(second);
    if (!a || !b)
        return 0;
    const bool aColorBomb = a->getBombType() == BombColor;
    const bool bColorBomb = b->getBombType() == BombColor;
    if (aColorBomb && bColorBomb) {
        startColorPair(first, second);
        handled = true;
        return 0;
    }
    if (aColorBomb && b->getColorType() != ColorNone)
        return startColorWithTreat(first, second, handled);
    if (bColorBomb && a->getColorType() != ColorNone)
        return startColorWithTreat(second, first, handled);

    const BombType combined = BombPatterns::combine(a->getBombType(), b->getBombType());
    if (combined == BombNone)
        return 0;
    // The first piece, now plain, lies inside every combined blast.
    a->setBombType(BombNone);
    b->setBombType(combined);
    _readyToRemoveTiles->insert(second);
    return 0;
}

void BoxClearBombPart::startColorPair(MyTile* first, MyTile* second) {
    if (_cycle.stopTipsTimer)
        _cycle.stopTipsTimer();

    std::vector<ColorType> colors;
    for (const RefPtr<MyTile>& tile : *_content) {
        const Candy* treat = treatOf(tile.get());
        if (!treat || tile.get() == first || tile.get() == second)
            continue;
        if (std::find(colors.begin(), colors.end(), treat->getColorType()) == colors.end())
            colors.push_back(treat->getColorType());
    }
    // One wave per colour, spread over the three seconds.
    const size_t waves = colors.size();
    for (size_t j = 0; j < waves; ++j) {
        const float delay = float(j) * kColorPairWaves / float(waves);
        addColorBombEffect(delay, first);
        for (const RefPtr<MyTile>& tile : *_content) {
            const Candy* treat = treatOf(tile.get());
            if (!treat || tile.get() == first || tile.get() == second || treat->getColorType() != colors[j])
                continue;
            RefPtr<MyTile> from(first), target(tile.get());
            runAfter(delay, [this, from, target] { addClearAllEffect(from.get(), target.get()); });
        }
    }
    // The soft obstacles take their hit as the last wave ends, before both
    // bombs go and the board refills.
    for (const RefPtr<MyTile>& tile : *_content) {
        if (tile.get() == first || tile.get() == second || tile->getObstructType() == ObstructNone ||
            !tile->getObstruct() || tile->getObstruct()->getIsHard())
            continue;
        RefPtr<MyTile> from(first), target(tile.get());
        runAfter(kColorPairWaves - kStarFlight, [this, from, target] { addClearAllEffect(from.get(), target.get()); });
    }
    addColorBombEffect(kColorPairWaves, first);
    RefPtr<MyTile> keepFirst(first), keepSecond(second);
    runAfter(kColorPairEnd, [this, keepFirst, keepSecond] { onClearAllEffctEnd(keepFirst.get(), keepSecond.get()); });
}

void BoxClearBombPart::addClearAllEffect(MyTile* firstTile, MyTile* targetTile) {
    if (!firstTile || !targetTile)
        return;
    newGenLightning(firstTile, targetTile);
    // The cell is cleared as the star lands, unless its treat has gone and
    // another took its place meanwhile.
    RefPtr<MyTile> target(targetTile);
    RefPtr<Candy> expected(treatOf(targetTile));
    runAfter(kStarFlight, [this, target, expected] {
        if (expected && treatOf(target.get()) != expected.get() && target->getObstructType() == ObstructNone)
            return;
        onClear(target.get());
    });
}

void BoxClearBombPart::onClearAllEffctEnd(MyTile* firstTile, MyTile* secondTile) {
    onClear(firstTile);
    onClear(secondTile);
    if (_cycle.addTipsTimer)
        _cycle.addTipsTimer();
    if (_cycle.clearTile)
        _cycle.clearTile(0);
    else
        log("BoxClearBombPart: the colour bombs are gone but the board has no clearing pass to run");
}

float BoxClearBombPart::startColorWithTreat(MyTile* bombTile, MyTile* treatTile, bool& handled) {
    Candy* colorBomb = treatOf(bombTile);
    Candy* partner = treatOf(treatTile);
    const ColorType color = partner->getColorType();
    const BombType partnerBomb = partner->getBombType();

    colorBomb->setBombType(BombNone);
    _readyToRemoveTiles->insert(bombTile);
    _readyToRemoveTiles->insert(treatTile);

    for (const RefPtr<MyTile>& tile : *_content) {
        Candy* treat = treatOf(tile.get());
        if (!treat || treat->getColorType() != color)
            continue;
        newGenLightning(bombTile, tile.get());
        if (partnerBomb == BombNone) {
            _readyToRemoveTiles->insert(tile.get());
            continue;
        }
        if (treat->getBombType() == BombNone) {
            BombType becomes = partnerBomb;
            if (partnerBomb == BombHorn || partnerBomb == BombVert)
                becomes = Random::next32() % 2 == 0 ? BombHorn : BombVert;
            treat->changeToBombAfterDelay(becomes, kTurnIntoBombDelay);
        }
        treat->setIsClearBySeq(true);
        handled = true;
    }
    addColorBombEffect(0, bombTile);
    if (!handled)
        return kComboDelay;

    RefPtr<MyTile> keep(bombTile);
    runAfter(kTurnIntoBombDelay, [this, keep] { onClearTileAfterDelay(keep.get()); });
    runAfter(kComboDelay, [this] { clearTileBySeq(); });
    return kComboDelay;
}

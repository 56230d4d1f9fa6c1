/*
 * Feeds colours to pies and plays the burst of a complete one, keeping no state of its own:
 * colours live on the obstruct, pending removals in the box's ready-to-remove set. A match must
 * already be in that set when collectNextToMatch runs, because only neighbours in it hand over a
 * colour. A pie completed this way joins the same set, where checkHasColorPieReadyToRemove later
 * finds it, plays its burst and reports its cell.
 */
#include "elements/ColorPieWave.h"

#include "board/Box.h"
#include "board/BoxParticles.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "elements/LightRound.h"
#include "elements/Obstruct.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {

// Left, below, above, right: the order every neighbour walk uses.
constexpr int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

constexpr float kRingWait = 0.65f;
constexpr float kRingGrowth = 1.2f;
constexpr float kRingScale = 10;
constexpr uint8_t kRingOpacity = 25;
constexpr float kRingEase = 1.5f;
constexpr float kLightStartScale = 2;
constexpr float kLightEndScale = 0;
constexpr float kLightShineTime = 0.78f;
constexpr float kSparkleLife = 0.55f;

// Gives nullptr unless the obstruct is a colour pie and its block type still agrees with the type
// the tile records. Callers rely on this one check for null tiles, cells without an obstruct and
// cells whose two records differ.
Obstruct* pieOn(const MyTile* tile) {
    Obstruct* obstruct = tile ? tile->getObstruct() : nullptr;
    return obstruct && obstruct->isColorPie() && obstruct->getBlockType() == tile->getObstructType() ? obstruct : nullptr;
}

} // namespace

void ColorPieWave::addColorAroundPie(Box* box, MyTile* pie) {
    Obstruct* obstruct = pieOn(pie);
    if (!box || !obstruct)
        return;
    // A reference, not a copy, which is fine as long as the walk below adds nothing to the set.
    const TileSet& ready = box->getReadyToRemoveTiles();
    for (const auto& step : kNeighbours) {
        MyTile* next = box->getTile(pie->getX() + step[0], pie->getY() + step[1]);
        if (!next || next->getItemType() != ItemCandy || !next->getCandy() || !ready.count(next))
            continue;
        const ColorType color = next->getCandy()->getColorType();
        if (color != ColorNone)
            obstruct->addCollectColor(color);
    }
}

float ColorPieWave::collectNextToMatch(Box* box, MyTile* pie) {
    Obstruct* obstruct = pieOn(pie);
    if (!box || !obstruct)
        return 0;
    // Collecting comes before the completeness check, so the colour that finishes the pie counts
    // in this same match.
    addColorAroundPie(box, pie);
    if (!obstruct->checkCollectComplete())
        return 0;
    box->addTileToReadyToRemove(pie);
    return obstruct->getPieCollectDelay();
}

float ColorPieWave::checkHasColorPieReadyToRemove(Box* box, int& x, int& y) {
    if (!box)
        return 0;
    bool found = false;
    // A copy: the burst must not depend on what the set does meanwhile.
    const std::vector<MyTile*> ready(box->getReadyToRemoveTiles().begin(), box->getReadyToRemoveTiles().end());
    // With several complete pies each one bursts, but x and y are overwritten each time and the
    // delay is still a single kBurstDelay: two pies give 0.75 s, not 1.5 s.
    for (MyTile* tile : ready) {
        Obstruct* obstruct = pieOn(tile);
        if (!obstruct || !obstruct->checkCollectComplete())
            continue;
        x = tile->getX();
        y = tile->getY();
        playBurst(box, tile);
        found = true;
    }
    return found ? kBurstDelay : 0;
}

void ColorPieWave::playBurst(Box* box, MyTile* pie) {
    Obstruct* obstruct = pieOn(pie);
    if (!box || !obstruct)
        return;
    const Size size = obstruct->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);

    if (Node* layer = box->getSceneLayer()) {
        Sprite* ring = Sprite::createWithSpriteFrameName("color_pie_round.png");
        ring->setName("color_pie_round.png");
        ring->setPosition(box->convertToPlayScenePosition(pie->getX(), pie->getY()));
        ring->setScale(0);
        layer->addChild(ring, kRingDepth);
        // The ring waits 0.65 s and grows for 1.2 s, so it removes itself 1.85 s after the burst.
        // It starts to show 0.1 s before the 0.75 s of kBurstDelay are over.
        auto* grow = Spawn::create(ScaleTo::create(kRingGrowth, kRingScale), FadeTo::create(kRingGrowth, kRingOpacity));
        ring->runAction(
            Sequence::create(DelayTime::create(kRingWait), EaseIn::create(grow, kRingEase), RemoveSelf::create()));
    }

    Node* holder = Node::create();
    holder->setName("colorPieLight");
    holder->setPosition(centre);
    obstruct->addChild(holder, -1);
    LightRound* light = LightRound::create("map_item_round.png", 1);
    if (light) {
        // From 2 down to 0 the light closes in on the pie instead of spreading. The setters must
        // come before startShine, which copies their values.
        light->setStartScale(kLightStartScale);
        light->setEndScale(kLightEndScale);
        light->setShineTime(kLightShineTime);
        holder->addChild(light);
        light->startShine();
    }

    Node* sparkles = BoxParticles::create("colorPieEffect.plist", false);
    sparkles->setPosition(centre);
    obstruct->addChild(sparkles, -1);
    sparkles->runAction(Sequence::create(ScaleTo::create(kSparkleLife, 0), RemoveSelf::create()));

    obstruct->shaking();
}

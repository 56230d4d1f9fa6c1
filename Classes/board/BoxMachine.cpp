// The machines: they count the matches made next to them and, once full,
// launch treats or ice onto random cells of the board.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "elements/Obstruct.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Random.h"

using namespace engine;

namespace {

constexpr int kLaunchesPerMachine = 4;
// Draws allowed for finding one target. They are random and may repeat cells, so this limit ends
// the search on a board with no fitting cell.
constexpr int kLaunchDraws = 1001;
constexpr float kJumpHeight = 200;

// Relies on the order of the ObstructType values: a machine type placed after ObstructMachine9
// neither counts matches nor launches here.
bool isLaunchingMachine(const MyTile* tile) {
    return tile->getObstruct() && isMachineObstruct(tile->getObstructType()) &&
           tile->getObstructType() <= ObstructMachine9;
}

} // namespace

// Counts one match per call, up to 3: a count of 2 still passes the test and becomes 3, while 3
// stays. The launch itself waits for checkHasMachineLaunch, which puts the count back to 0.
void Box::machineChanged(MyTile* tile) {
    if (!tile || !isLaunchingMachine(tile))
        return;
    Obstruct* machine = tile->getObstruct();
    if (machine->getInfluencedCount() <= 2) {
        machine->setInfluencedCount(machine->getInfluencedCount() + 1);
        machine->influencedBySurrounding();
    }
}

// Ends the launches without emptying the machines: checkHasMachineLaunch passes over a machine
// whose flag is false, while machineChanged ignores the flag and goes on counting.
void Box::stopMachines() {
    for (const RefPtr<MyTile>& tile : _content)
        if (isLaunchingMachine(tile.get()))
            tile->getObstruct()->setCanBeInfluenced(false);
}

// Returns a single wait however many machines fire, since their flights start together, and 0 when
// none was ready. A machine that found no target still counts as launched.
float Box::checkHasMachineLaunch() {
    bool launched = false;
    // Cells chosen by every machine of this check; each is chosen once.
    std::vector<MyTile*> chosen;
    for (const RefPtr<MyTile>& tile : _content) {
        if (!isLaunchingMachine(tile.get()))
            continue;
        Obstruct* machine = tile->getObstruct();
        if (machine->getInfluencedCount() != Obstruct::kMaxInfluence || !machine->getCanBeInfluenced())
            continue;
        machine->setInfluencedCount(0);
        machine->influencedBySurrounding();
        launchFromMachine(tile.get(), chosen);
        launched = true;
    }
    return launched ? kMachineLaunchWait : 0.0f;
}

// Draws random cells until one fits, so it can return null even though a fitting cell exists.
// Callers must handle null. Passing ColorNone as refused turns the colour test off.
MyTile* Box::pickLaunchTarget(const std::vector<MyTile*>& chosen, ColorType refused) const {
    if (_content.empty())
        return nullptr;
    for (int draw = 0; draw < kLaunchDraws; ++draw) {
        MyTile* tile = _content[Random::next32() % _content.size()].get();
        Candy* candy = tile->getCandy();
        if (tile->getItemType() != ItemCandy || !candy || tile->getObstructType() != ObstructNone)
            continue;
        if (_readyToRemoveTiles.count(tile) || candy->getBombType() != BombNone || candy->getColorType() == ColorNone)
            continue;
        if (refused != ColorNone && candy->getColorType() == refused)
            continue;
        if (std::find(chosen.begin(), chosen.end(), tile) != chosen.end())
            continue;
        return tile;
    }
    return nullptr;
}

void Box::launchFromMachine(MyTile* machine, std::vector<MyTile*>& chosen) {
    const ObstructType type = machine->getObstructType();
    const CandyType kind = type == ObstructMachine7 ? CandyPurple : CandyPink;
    for (int launch = 0; launch < kLaunchesPerMachine; ++launch) {
        // ObstructMachine9 throws ice, so any colour will do; the others refuse cells that already
        // have the launched treat's default colour.
        MyTile* target = pickLaunchTarget(chosen, type == ObstructMachine9 ? ColorNone : defaultColorForCandy(kind));
        // Without a target this launch is dropped and the next one draws afresh, so a machine may
        // launch fewer than four.
        if (!target)
            continue;
        chosen.push_back(target);
        if (type == ObstructMachine9)
            launchIce(machine, target);
        else
            launchCandy(machine, target, kind);
    }
}

void Box::launchIce(MyTile* machine, MyTile* target) {
    Obstruct* ice = Obstruct::create(ObstructIce, ColorNone);
    // Keeps the old treat alive after the cell lets go of it below. The callback holds it too, so
    // its picture stays on the board until the ice lands.
    RefPtr<Candy> oldCandy = target->getCandy();
    target->setObstruct(ice);
    target->setObstructType(ObstructIce);
    target->setItemType(ItemNone);
    target->setCandy(nullptr);

    ice->setPosition(convertToPosition(machine->getX(), machine->getY()));
    ice->setVisible(false);
    _boxBg->addChild(ice, kObstructDepth);
    ice->runAction(Sequence::create(
        Show::create(), JumpTo::create(kMachineFlight, convertToPosition(target->getX(), target->getY()), kJumpHeight, 1),
        CallFunc::create([oldCandy] {
            if (oldCandy)
                oldCandy->removeFromParent();
        })));
}

void Box::launchCandy(MyTile* machine, MyTile* target, CandyType kind) {
    // The cell counts as holding the launched kind at once; its picture
    // changes when the treat lands.
    target->getCandy()->setCandyType(kind);

    Node* layer = getSceneLayer();
    Candy* flying = Candy::create(kind);
    flying->setPosition(convertToPlayScenePosition(machine->getX(), machine->getY()));
    flying->setVisible(false);
    layer->addChild(flying, kFlyingCandyDepth);
    const float turn = target->getX() < machine->getX() ? -360.0f : 360.0f;
    // The callback runs after the flight, so it holds its own references to the cell and the
    // board.
    RefPtr<MyTile> cell = target;
    flying->runAction(Sequence::create(
        Show::create(),
        Spawn::create(JumpTo::create(kMachineFlight, convertToPlayScenePosition(target->getX(), target->getY()),
                                     kJumpHeight, 1),
                      Sequence::create(ScaleTo::create(kMachineFlight / 2, 1.3f), ScaleTo::create(kMachineFlight / 2, 1.0f)),
                      RotateBy::create(kMachineFlight, turn)),
        CallFunc::create([self = RefPtr<Box>(this), cell, kind] {
            // Read again on landing, since the cell may hold a different piece, or none, by then.
            if (Candy* old = cell->getCandy())
                old->disappear(false);
            self->placeCandy(cell.get(), kind);
        }),
        RemoveSelf::create()));
    addLandingMarker(target);
}

void Box::addLandingMarker(MyTile* target) {
    Node* marker = Node::create();
    marker->setPosition(convertToPosition(target->getX(), target->getY()));
    marker->setVisible(false);
    _boxBg->addChild(marker, kCandyDepth);
    auto grow = [](Node* node, float delay, float scale) {
        node->setScale(0);
        node->runAction(Sequence::create(DelayTime::create(delay),
                                         Spawn::create(ScaleTo::create(0.5f, scale), FadeTo::create(0.5f, 35))));
    };
    for (float delay : {kMachineFlight, 1.1f}) {
        Sprite* ring = Sprite::createWithSpriteFrameName("machine_land_round.png");
        ring->setName("machine_land_round.png");
        marker->addChild(ring, 0);
        grow(ring, delay, 0.7f);
    }
    Sprite* spot = Sprite::createWithSpriteFrameName("machine_land_spot.png");
    spot->setName("machine_land_spot.png");
    marker->addChild(spot, 1);
    grow(spot, kMachineFlight, 1.2f);
    marker->runAction(Sequence::create(DelayTime::create(kMachineFlight), Show::create(),
                                       DelayTime::create(1.85f - kMachineFlight), RemoveSelf::create()));
}

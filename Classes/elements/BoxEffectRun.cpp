// The end of the moves: the cook and the five customers run across the
// bottom of the screen in two rows, one row each way.
#include <vector>

#include "elements/BoxEffectPart.h"
#include "elements/VisibleArea.h"
#include "elements/Person.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/VisibleScreen.h"

using namespace engine;

namespace {

constexpr int kRows = 2;
constexpr int kPlaces = 3;
// When runner 3 r + p sets off, so the rows do not cross in step.
constexpr float kRunDelays[kRows * kPlaces] = {0, 0.3f, 1.8f, 0.3f, 1.3f, 1.1f};
// Runners start and end this far outside the screen's edges.
constexpr float kOutside = 0.15f;
constexpr float kMinRunSeconds = 2;
constexpr float kRunSecondsSpread = 2;

// The six skins in a random order: each draw picks one of those left.
std::vector<int> shuffledSkins() {
    std::vector<int> left;
    for (int skin = 0; skin < Person::kSkinCount; ++skin)
        left.push_back(skin);
    std::vector<int> order;
    while (!left.empty()) {
        const size_t pick = Random::next32() % left.size();
        order.push_back(left[pick]);
        left.erase(left.begin() + long(pick));
    }
    return order;
}

} // namespace

void BoxEffectPart::addPersonsRunEffect() {
    if (_personsRan)
        return;
    _personsRan = true;
    Node* target = layer();
    if (!target) {
        log("BoxEffectPart: no layer for the customers' run");
        return;
    }
    const VisibleScreen screen = VisibleArea::in(target);
    const std::vector<int> skins = shuffledSkins();
    for (int row = 0; row < kRows; ++row) {
        for (int place = 0; place < kPlaces; ++place) {
            const int index = kPlaces * row + place;
            Person* runner = Person::create();
            if (!runner)
                return;
            runner->setName(kRunnerName);
            runner->changeSkin(skins[size_t(index)], true);
            // The front place runs lowest on the screen.
            const float y = screen.at(0, 0.03f + float(kPlaces - place) * 0.08f).y;
            const float left = screen.at(-kOutside, 0).x;
            const float right = screen.at(1 + kOutside, 0).x;
            const bool rightwards = row == 0;
            if (rightwards)
                runner->turnAround();
            runner->setPosition(rightwards ? left : right, y);
            target->addChild(runner, kRunnerDepth);
            const float seconds = kMinRunSeconds + kRunSecondsSpread * float(Random::fraction());
            runner->runAction(Sequence::create(DelayTime::create(kRunDelays[index]),
                                               CallFunc::create([runner, seconds] { runner->run(seconds); }),
                                               MoveTo::create(seconds, Vec2(rightwards ? right : left, y)),
                                               RemoveSelf::create()));
        }
    }
}

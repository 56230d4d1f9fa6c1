/*
 * Keeps the counter's food as a queue: new sprites join at the back and the front one is taken
 * first. Each sprite is both a child of the scene and held in the list, so the two change
 * together.
 */
#include "elements/ShopCounter.h"

#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

namespace {
constexpr float kNudge = 0.2f;
// At most this share of the food's own size is added at random.
constexpr float kRandomShare = 0.1f;
} // namespace

void ShopCounter::addFoodInTable(const std::string& frameName, const Vec2& worldPosition) {
    if (!_scene) {
        log("ShopCounter: no scene to put \"%s\" on the counter", frameName.c_str());
        return;
    }
    Sprite* food = Sprite::createWithSpriteFrameName(frameName);
    food->setName(frameName);
    const Size size = food->getContentSize();
    // For a picture 50 points wide the x nudge lies between 0.2 and 0.2 + 0.1 x 50 = 5.2 points.
    const Vec2 nudge(kNudge + float(Random::fraction()) * kRandomShare * size.width,
                     kNudge + float(Random::fraction()) * kRandomShare * size.height);
    food->setPosition(_scene->convertToNodeSpace(worldPosition) + nudge);
    _scene->addChild(food, kFoodDepth);
    _foods.emplace_back(food);
}

void ShopCounter::removeFoodInTable() {
    if (_foods.empty())
        return;
    _foods.front()->removeFromParent();
    _foods.erase(_foods.begin());
}

void ShopCounter::clear() {
    for (const RefPtr<Sprite>& food : _foods)
        food->removeFromParent();
    _foods.clear();
}

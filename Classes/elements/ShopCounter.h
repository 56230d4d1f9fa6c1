#pragma once
// The counter's side of the shop, for the screen that shows it: the bag's
// place and the food standing on the counter, oldest first. A ShopScene
// hands getBag, addFoodInTable and removeFoodInTable to one of these.
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Sprite.h"

class ShopCounter {
public:
    // Food stands on the counter, which is drawn at this depth.
    static constexpr int kFoodDepth = 11;

    // `scene` receives the food sprites; it is not owned.
    explicit ShopCounter(engine::Node* scene = nullptr) : _scene(scene) {}

    void setScene(engine::Node* scene) { _scene = scene; }
    void setBag(engine::Sprite* bag) { _bag = bag; }
    engine::Sprite* getBag() const { return _bag.get(); }

    // A sprite of the picture at the world position, nudged a little up and
    // to the right by a random amount so that piled food does not sit in
    // one exact spot.
    void addFoodInTable(const std::string& frameName, const engine::Vec2& worldPosition);
    void removeFoodInTable();
    const std::vector<engine::RefPtr<engine::Sprite>>& getFoods() const { return _foods; }
    // Removes every food sprite (the screen is being left or rebuilt).
    void clear();

private:
    engine::Node* _scene;
    engine::RefPtr<engine::Sprite> _bag;
    std::vector<engine::RefPtr<engine::Sprite>> _foods;
};

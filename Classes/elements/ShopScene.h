#pragma once
// What the shop's characters need from the screen they stand on: the bag
// on the counter, the food put on the counter and taken off it again, and
// the queue of shop actions. The play scene implements it (usually by
// handing the counter part to a ShopCounter); tests use a small fake. Kept
// narrow so that the characters never depend on the play scene's classes.
#include <string>

#include "platform/Geometry.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

class MyActionsManager;

class ShopScene {
public:
    virtual ~ShopScene() = default;

    virtual MyActionsManager* getActionsManager() = 0;
    // The bag's place on the counter; may be absent.
    virtual engine::Sprite* getBag() = 0;
    // Puts a picture on the counter where a handed-over treat or bag landed
    // (`worldPosition`), after the food already there.
    virtual void addFoodInTable(const std::string& frameName, const engine::Vec2& worldPosition) = 0;
    // Takes the oldest food off the counter, if there is any.
    virtual void removeFoodInTable() = 0;

    // The shop a node stands in: the nearest of the node and its parents
    // that is a ShopScene, or nullptr.
    static ShopScene* of(const engine::Node* node);
};

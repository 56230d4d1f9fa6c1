#pragma once
// Shop tests: a headless host running a small screen that is a shop (a real
// counter with its bag's place and food list), the real queue ticking every
// 0.1 s on it, and level targets written straight into the level record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/MyActionsManager.h"
#include "elements/Person.h"
#include "elements/ShopCounter.h"
#include "elements/ShopScene.h"
#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Scene.h"
#include "platform/SpriteFrameCache.h"
#include "support/LevelHostTest.h"

class FakeShopScene : public engine::Scene, public ShopScene {
public:
    ENGINE_CREATE_FUNC(FakeShopScene)
    bool init() override {
        if (!Scene::init())
            return false;
        counter.setScene(this);
        engine::Sprite* bag = engine::Sprite::createWithSpriteFrameName("table_bag.png");
        bag->setPosition(250, 900);
        bag->setVisible(false);
        addChild(bag, ShopCounter::kFoodDepth);
        counter.setBag(bag);
        return true;
    }
    MyActionsManager* getActionsManager() override { return manager.get(); }
    engine::Sprite* getBag() override { return counter.getBag(); }
    void addFoodInTable(const std::string& frame, const engine::Vec2& world) override {
        landed.push_back(frame);
        counter.addFoodInTable(frame, world);
    }
    void removeFoodInTable() override { counter.removeFoodInTable(); }

    ShopCounter counter;
    engine::RefPtr<MyActionsManager> manager;
    std::vector<std::string> landed;  // every food that reached the counter
};

class ShopTest : public LevelHostTest {
protected:
    static constexpr float kCounterInset = 120;
    static constexpr float kFloor = 760;

    void SetUp() override {
        startHost();
        // Real pictures when the build has made them; named placeholders otherwise.
        for (const char* sheet : {"fruit.plist", "persons.plist"})
            if (!engine::FileUtils::getInstance()->fullPathForFilename(sheet).empty())
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        DataManager::getInstance()->setLevelTarget({});
        DataManager::getInstance()->setLevelGather(engine::ValueVector{});
        DataManager::getInstance()->setCurOrder(1);
        scene = FakeShopScene::create();
        host->runScene(scene);
        manager = MyActionsManager::create();
        manager->reSet();
        scene->manager = manager;
        manager->setKitchen(scene);
        manager->setStartPos(kCounterInset, kFloor);
    }

    void TearDown() override {
        if (manager)
            manager->reSet();
        manager = nullptr;
        LevelHostTest::TearDown();
    }

    // Targets: one record per order (order 0 stands for the goal board).
    static void setOrders(const std::vector<int>& orders) {
        engine::ValueVector targets, gathers;
        for (int order : orders) {
            targets.push_back(engine::ValueMap{{"order", order}, {"kind", 1}, {"type", order}, {"num", 3}});
            gathers.push_back(engine::ValueMap{{"order", order}, {"kind", 1}, {"type", order}, {"num", 0}});
        }
        DataManager::getInstance()->setLevelTarget(targets);
        DataManager::getInstance()->setLevelGather(gathers);
    }
    static void complete(int order) { DataManager::getInstance()->setLevelGather(order, 1, order, 3); }

    // Opens the shop as the play scene does: a customer per order, the cook,
    // the walk-ins, and the queue ticking every 0.1 s.
    void openShop(const std::vector<int>& orders) {
        setOrders(orders);
        int customers = 0;
        for (int order : orders)
            if (order > 0 && manager->addOrderCustomer(order))
                ++customers;
        manager->initCustomerPos(customers);
        MyActionsManager* queue = manager.get();
        scene->schedule([queue](float dt) { queue->ActionRunning(dt); }, MyActionsManager::kTick, "shop");
    }

    std::string movementOf(Person* person) const {
        return person->getArmature()->getAnimation()->getCurrentMovementID();
    }

    FakeShopScene* scene = nullptr;
    engine::RefPtr<MyActionsManager> manager;
};

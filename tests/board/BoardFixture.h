#pragma once
// Board tests: a headless host running a small fake play scene, levels
// written inline as JSON, and a record of the board's notifications.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "platform/SpriteFrameCache.h"
#include "support/LevelHostTest.h"

// The play scene as the board sees it: the scene itself holds the board,
// and every call the board makes into the screen is written down.
class FakeBoxScene : public engine::Scene, public BoxScene {
public:
    ENGINE_CREATE_FUNC(FakeBoxScene)
    engine::Node* getBoxLayer() override { return this; }

    void onSwapAccepted(int readyToEat) override { acceptedSwaps.push_back(readyToEat); }
    void setShadowVisible(bool visible) override { shadow.push_back(visible); }
    void checkOrderComplete() override { ++orderChecks; }
    void showPraise(int combo) override { praise.push_back(combo); }
    void stopPraiseEffects() override { ++praiseStopped; }
    int getMovesLeft() const override { return movesLeft; }
    void setMovesLeft(int moves) override { movesLeft = moves; }
    float getTimeLeft() const override { return timeLeft; }
    void showLevelComplete() override { endings.push_back("complete"); }
    void showOutOfMoves() override { endings.push_back("outOfMoves"); }
    void showLevelFailed(FailType reason) override { endings.push_back("failed " + std::to_string(int(reason))); }

    std::vector<int> acceptedSwaps;
    std::vector<bool> shadow;
    int orderChecks = 0;
    std::vector<int> praise;
    int praiseStopped = 0;
    int movesLeft = 0;
    float timeLeft = 0;
    std::vector<std::string> endings;
};

struct BoardEvent {
    std::string name;
    engine::ValueMap values;
    std::string get(const std::string& key) const { return engine::findString(values, key); }
};

// A level of w x h ordinary cells filled at random from all six colours;
// `overrides` replaces or adds keys (values are JSON text).
inline std::string makeLevel(int w, int h, const std::map<std::string, std::string>& overrides = {}) {
    auto grid = [&](int value) {
        std::string rows = "[";
        for (int y = 0; y < h; ++y) {
            rows += y ? ",[" : "[";
            for (int x = 0; x < w; ++x)
                rows += (x ? "," : "") + std::to_string(value);
            rows += "]";
        }
        return rows + "]";
    };
    std::map<std::string, std::string> keys = {
        {"boxWidth", std::to_string(w)}, {"boxHeight", std::to_string(h)}, {"gameModeName", "1"},
        {"Limit", "20"}, {"numberOfColours", "[0,1,2,3,4,5]"}, {"tile_bg", grid(1)},
        {"tile_jelly", grid(0)}, {"tile_lock", grid(0)}, {"tile_candy", grid(1)},
    };
    for (const auto& [key, value] : overrides)
        keys[key] = value;
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : keys) {
        json += (first ? "\"" : ",\"") + key + "\":" + value;
        first = false;
    }
    return json + "}";
}

// The "tile_type" a board picture's piece stands for: R Y B G P K the
// treats of colours 0-5, M a mouse, D a drop, A a piece cleared by matches
// next to it; anything else 7, left to "tile_candy" (which the pictures
// keep at 0, so no piece).
inline int pictureKind(char c) {
    const std::string kinds = "RYBGPK";
    if (size_t at = kinds.find(c); at != std::string::npos)
        return int(at);
    switch (c) {
    case 'M': return int(CandyMouse);
    case 'D': return int(CandyDrop);
    case 'A': return int(CandyAdjacentClear);
    default: return 7;
    }
}

class BoardTest : public LevelHostTest {
protected:
    void SetUp() override {
        startHost(options());
        auto* files = engine::FileUtils::getInstance();
        // Real pictures when the build has made them; named placeholders otherwise.
        if (!files->fullPathForFilename("fruit.plist").empty())
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fruit.plist");
        scene = FakeBoxScene::create();
        host->runScene(scene);
        for (const char* name : {"ScoreChanged", "CollectionSumChanged", "GingerbreadCleared"}) {
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref* object) {
                auto* event = dynamic_cast<BoxEvent*>(object);
                events.push_back({name, event ? event->getValues() : engine::ValueMap{}});
            });
        }
        DataManager::getInstance()->setRoundNum(1);
    }

    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        LevelHostTest::TearDown();
    }

    virtual HeadlessOptions options() const { return {}; }

    // Builds a board of the level on the fake scene; nullptr when it fails.
    Box* buildBox(const std::string& json, unsigned level = 1) {
        useLevel(json, level);
        DataManager* data = DataManager::getInstance();
        int w = data->getBoxWidth(), h = data->getBoxHeight();
        engine::Rect rect((768 - w * 69.0f) / 2, 200, w * 69.0f, h * 69.0f);
        Box* box = Box::create(rect, scene, 0);
        if (box)
            scene->addChild(box);
        return box;
    }

    // Makes (kind, type) a target of the level so its clears are reported.
    static void addTarget(int kind, int type, int num = 10) {
        DataManager* data = DataManager::getInstance();
        engine::ValueVector targets = data->getLevelTarget();
        targets.push_back(engine::ValueMap{{"order", 0}, {"kind", kind}, {"type", type}, {"num", num}});
        data->setLevelTarget(targets);
    }

    std::vector<BoardEvent> eventsNamed(const std::string& name) const {
        std::vector<BoardEvent> found;
        for (const BoardEvent& e : events)
            if (e.name == name)
                found.push_back(e);
        return found;
    }
    int totalScore() const {
        int sum = 0;
        for (const BoardEvent& e : eventsNamed("ScoreChanged"))
            sum += std::stoi(e.get("score"));
        return sum;
    }

    FakeBoxScene* scene = nullptr;
    std::vector<BoardEvent> events;
};

#pragma once
// Play scene tests: the real scene of an inline level in the headless host,
// with the start-up picture sheets loaded, driven by touches at the cells'
// places on screen.
#include <gtest/gtest.h>

#include <string>

#include "board/BoardFixture.h"
#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "meta/TextureHelper.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "play/PlayScene.h"
#include "support/LevelHostTest.h"

class PlayTest : public LevelHostTest {
protected:
    void SetUp() override {
        startHost();
        TextureHelper::addAllImages();
        TextureHelper::addAllSpriteFrames();
    }

    void TearDown() override {
        PlayScene::setDialogs({});
        LevelHostTest::TearDown();
    }

    // Writes the level, makes it current and opens its play scene; nullptr
    // when the scene could not be made. The game keeps a level it has read,
    // so a test that opens several levels numbers them apart.
    PlayScene* open(const std::string& json, unsigned level = 1) {
        useLevel(json, level);
        engine::Scene* scene = PlayScene::createScene();
        if (!scene)
            return nullptr;
        host->runScene(scene);
        play = dynamic_cast<PlayScene*>(scene->getChildren().front());
        return play;
    }

    // Until the target message has closed and the board waits for a touch.
    bool startPlay() {
        return host->advanceUntil([this] { return play->isPlayStarted() && !play->isBoardBusy(); }, 20);
    }
    bool settle() {
        return host->advanceUntil([this] { return !play->getEnding().empty() || (!play->isBoardBusy() && play->getBox()->isIdle()); }, 60);
    }

    engine::Vec2 cellPoint(const MyTile* tile) const {
        const engine::Rect& rect = play->getBox()->getRect();
        return rect.origin + engine::Vec2((tile->getX() + 0.5f) * BoardGeometry::kCellSize,
                                          (tile->getY() + 0.5f) * BoardGeometry::kCellSize);
    }
    // A drag from one cell onto the other, as a finger makes it.
    void drag(const MyTile* from, const MyTile* to) {
        const engine::Vec2 a = cellPoint(from), b = cellPoint(to);
        host->touchBegan(a.x, a.y);
        host->touchMoved(b.x, b.y);
        host->touchEnded(b.x, b.y);
    }

    static int colorAt(Box* box, int x, int y, MyTile* a, MyTile* b) {
        MyTile* tile = box->getTile(x, y);
        if (tile == a) tile = b;
        else if (tile == b) tile = a;
        if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy() || tile->getCandy()->getBombType() != BombNone)
            return -1;
        return tile->getCandy()->getColorType();
    }
    // Whether exchanging the pieces of a and b lines up three of a colour
    // through either cell.
    static bool makesLine(Box* box, MyTile* a, MyTile* b) {
        for (MyTile* at : {a, b}) {
            const int x = at->getX(), y = at->getY();
            const int c = colorAt(box, x, y, a, b);
            if (c < 0)
                continue;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                int run = 1;
                for (int s = 1; colorAt(box, x + s * dx, y + s * dy, a, b) == c; ++s) ++run;
                for (int s = 1; colorAt(box, x - s * dx, y - s * dy, a, b) == c; ++s) ++run;
                if (run >= 3)
                    return true;
            }
        }
        return false;
    }
    // The first pair of neighbouring plain treats whose swap does (or does
    // not) make a line.
    std::pair<MyTile*, MyTile*> findSwap(bool matching) const {
        Box* box = play->getBox();
        for (int y = 0; y < box->getHeight(); ++y)
            for (int x = 0; x < box->getWidth(); ++x)
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    MyTile* a = box->getTile(x, y);
                    MyTile* b = box->getTile(x + dx, y + dy);
                    if (!a || !b || colorAt(box, x, y, a, a) < 0 || colorAt(box, x + dx, y + dy, b, b) < 0)
                        continue;
                    if (colorAt(box, x, y, a, a) != colorAt(box, x + dx, y + dy, b, b) && makesLine(box, a, b) == matching)
                        return {a, b};
                }
        return {nullptr, nullptr};
    }

    PlayScene* play = nullptr;
};

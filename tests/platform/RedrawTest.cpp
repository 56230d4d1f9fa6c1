// Drawing only what changes: after a frame is drawn the director reports a
// dirty frame exactly when something the screen shows has changed, while
// timers and actions keep their normal step. And a new window size reaches
// the running scene so it can lay out again.
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/MainThreadQueue.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressTimer.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Singletons.h"
#include "platform/Sprite.h"
#include "support/VisibleRectScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class RedrawTest : public ::testing::Test {
public:
    void SetUp() override {
        director = Director::getInstance();
        scene = VisibleRectScene::create();
        sprite = Sprite::create();
        label = Label::createWithTTF("12", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
        bar = ProgressTimer::create(Sprite::create());
        layer = LayerColor::create(Color4B(10, 20, 30, 255), 50, 50);
        for (Node* node : std::initializer_list<Node*>{sprite, label, bar, layer}) scene->addChild(node);
        director->runWithScene(scene);
        settle();
    }
    void TearDown() override {
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // A frame, then drawn: the next question starts clean.
    void settle() {
        director->tick(1.0f / 60);
        director->markFrameDrawn();
    }
    Director* director = nullptr;
    VisibleRectScene* scene = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
    ProgressTimer* bar = nullptr;
    LayerColor* layer = nullptr;
};

struct Change {
    const char* name;
    std::function<void(RedrawTest&)> apply;
    bool shows;
};

TEST_F(RedrawTest, AFrameIsDirtyExactlyWhenSomethingItShowsChanged) {
    const std::vector<Change> changes = {
        {"nothing", [](RedrawTest&) {}, false},
        {"the same position again", [](RedrawTest& t) { t.sprite->setPosition(t.sprite->getPosition()); }, false},
        {"a new position", [](RedrawTest& t) { t.sprite->setPosition(Vec2(5, 6)); }, true},
        {"the same scale again", [](RedrawTest& t) { t.sprite->setScale(1); }, false},
        {"a turn", [](RedrawTest& t) { t.sprite->setRotation(30); }, true},
        {"the same opacity again", [](RedrawTest& t) { t.layer->setOpacity(255); }, false},
        {"a fade", [](RedrawTest& t) { t.layer->setOpacity(100); }, true},
        {"a tint", [](RedrawTest& t) { t.sprite->setColor(Color3B(1, 2, 3)); }, true},
        {"hiding", [](RedrawTest& t) { t.sprite->setVisible(false); }, true},
        {"a flip", [](RedrawTest& t) { t.sprite->setFlipX(true); }, true},
        {"the same text again", [](RedrawTest& t) { t.label->setString("12"); }, false},
        {"a new text", [](RedrawTest& t) { t.label->setString("13"); }, true},
        {"the same fill again", [](RedrawTest& t) { t.bar->setPercentage(0); }, false},
        {"a fuller bar", [](RedrawTest& t) { t.bar->setPercentage(40); }, true},
        {"a new child", [](RedrawTest& t) { t.scene->addChild(Node::create()); }, true},
        {"a child leaving", [](RedrawTest& t) { t.layer->removeFromParent(); }, true},
        {"a new drawing order", [](RedrawTest& t) { t.sprite->setLocalZOrder(5); }, true},
        {"a new scene", [](RedrawTest& t) { t.director->replaceScene(Scene::create()); }, true},
        {"a new window size", [](RedrawTest& t) { t.director->setFrameSize(1080, 1920); }, true},
    };
    for (const Change& change : changes) {
        // Each change on a fresh, drawn scene.
        TearDown();
        SetUp();
        change.apply(*this);
        director->tick(1.0f / 60);
        EXPECT_EQ(director->isFrameDirty(), change.shows) << change.name;
    }
}

TEST_F(RedrawTest, TimersAndActionsDirtyTheFrameOnlyWhenTheyChangeWhatIsShown) {
    int counted = 0;
    scene->schedule([&counted](float) { ++counted; }, 0, "counter");
    sprite->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(60, 0)), nullptr));
    int dirty = 0;
    for (int frame = 0; frame < 90; ++frame) {
        director->tick(1.0f / 60);
        if (director->isFrameDirty()) ++dirty;
        director->markFrameDrawn();
    }
    // Every timer and action step still ran on time...
    EXPECT_EQ(counted, 90);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 60);
    // ...but only the half second of moving showed anything.
    EXPECT_GE(dirty, 29);
    EXPECT_LE(dirty, 31);
    for (int frame = 0; frame < 30; ++frame) settle();
    director->tick(1.0f / 60);
    EXPECT_FALSE(director->isFrameDirty()) << "a finished move leaves the screen still";
}

TEST_F(RedrawTest, ParticlesDirtyEveryFrameWhileAnyLive) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(10);
    system->setLife(0.2f);
    system->setEmissionRate(50);
    system->setDuration(0.1f);
    scene->addChild(system);
    settle();
    int frames = 0;
    while (frames < 120) {
        director->tick(1.0f / 60);
        bool dirty = director->isFrameDirty();
        director->markFrameDrawn();
        if (!dirty) break;
        ++frames;
    }
    // 0.1 s of emitting and 0.2 s of life: about 18 frames of sparks.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 22);
    for (int i = 0; i < 10; ++i) {
        director->tick(1.0f / 60);
        EXPECT_FALSE(director->isFrameDirty()) << "a spent system shows nothing new";
    }
}

TEST_F(RedrawTest, ANewWindowSizeTellsTheRunningSceneItsVisibleRectangle) {
    director->setFrameSize(768, 1136);
    EXPECT_TRUE(scene->told.empty()) << "the design size itself moves nothing";

    director->setFrameSize(1536, 1136);  // twice as wide: the height sets the scale
    ASSERT_EQ(scene->told.size(), 1u);
    EXPECT_EQ(scene->told[0], Rect(0, 284, 768, 568));
    // Touches follow the new mapping at once: the window's centre is the design centre.
    EXPECT_EQ(director->convertToGL(Vec2(768, 568)), Vec2(384, 568));

    director->setFrameSize(1536, 1136);
    EXPECT_EQ(scene->told.size(), 1u) << "the same size again is no change";
}

} // namespace

// Covers: the waffle layers and grass, and the breathing sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "elements/CoverItem.h"
#include "elements/GTAnimSprite.h"
#include "meta/DataManager.h"
#include "support/EffectCount.h"
#include "support/SceneTest.h"

namespace {

class CoverItemTest : public SceneTest {};

TEST_F(CoverItemTest, WaffleLayersPeelOneAtATimeAndCountTheLast) {
    CoverItem* cover = CoverItem::create(CoverIceThrice);
    ASSERT_NE(cover, nullptr);
    scene->addChild(cover);
    EXPECT_FLOAT_EQ(cover->getScaleX(), 1.08f);
    EXPECT_FLOAT_EQ(cover->getScaleY(), 1.05f);
    DataManager* data = DataManager::getInstance();
    // Starting from 4 instead of zero makes a counter that was reset look different from one left
    // alone.
    data->setCurJerryClear(4);

    // Holds the results of the first two hits only. The third hit is checked apart, since it also
    // counts the jelly and detaches the cover.
    const std::pair<CoverType, const char*> chain[] = {
        {CoverIceTwice, "cover_twice_ice.png"}, {CoverIce, "cover_ice.png"}};
    for (const auto& [type, picture] : chain) {
        cover->disappear();
        EXPECT_EQ(cover->getCoverType(), type);
        EXPECT_EQ(cover->getName(), picture);
        EXPECT_EQ(data->getCurJerryClear(), 4u);
        EXPECT_EQ(cover->getParent(), scene);
    }
    cover->disappear();
    EXPECT_EQ(cover->getCoverType(), CoverNone);
    EXPECT_EQ(data->getCurJerryClear(), 5u);
    EXPECT_EQ(cover->getParent(), nullptr);
    bool effect = false;
    // The effect is looked for among the scene's children, because the cover that caused it has
    // already left the tree. One match is enough, so unrelated children do no harm.
    for (engine::Node* child : scene->getChildren())
        effect |= child->getName() == "dropOfIce.plist" && child->getLocalZOrder() == 10 && child->getScale() == 2;
    EXPECT_TRUE(effect);
    EXPECT_GT(countEffects(*host, "waffle_disappear.mp3"), 0);
}

TEST_F(CoverItemTest, GrassIsNeverHitAndUnknownCoversFail) {
    CoverItem* grass = CoverItem::create(CoverGrass);
    ASSERT_NE(grass, nullptr);
    EXPECT_FLOAT_EQ(grass->getScaleX(), 1.0f);
    EXPECT_EQ(grass->getName(), "cover_grass.png");
    grass->disappear();
    EXPECT_EQ(grass->getCoverType(), CoverGrass);
    for (int type : {0, 5, -1, 100})
        EXPECT_EQ(CoverItem::create(static_cast<CoverType>(type)), nullptr) << type;
}

TEST_F(CoverItemTest, BreathingSpriteScalesOutOfPhaseAndWrapsItsClock) {
    // The counted reference keeps the sprite alive for the clock readings taken after it leaves
    // the scene.
    engine::RefPtr<GTAnimSprite> sprite = GTAnimSprite::createGTAnimSprite("new_game.png", true);
    ASSERT_NE(sprite.get(), nullptr);
    scene->addChild(sprite.get());
    host->setStep(0.1);
    host->advance(0.3);
    const float t = sprite->getRunningTime();
    EXPECT_NEAR(t, 0.3f, 1e-4);
    // Both axes share one clock, but one uses sine and the other cosine. At t = 0.3 the angle is
    // 1.5, giving about 1.0999 across and 1.0535 up.
    EXPECT_NEAR(sprite->getScaleX(), 1 + 0.05f * (std::sin(5 * t) + 1), 1e-5);
    EXPECT_NEAR(sprite->getScaleY(), 1 + 0.05f * (std::cos(5 * t) + 1), 1e-5);
    // The total is now 31.8 s, just past ten pi (about 31.416), so a clock that never wrapped
    // would fail the next check.
    host->advance(31.5);
    EXPECT_LT(sprite->getRunningTime(), 10 * 3.1416f);
    // Off screen it rests.
    sprite->removeFromParent();
    const float rested = sprite->getRunningTime();
    host->advance(1);
    EXPECT_FLOAT_EQ(sprite->getRunningTime(), rested);
}

} // namespace

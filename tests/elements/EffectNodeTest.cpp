// The line bomb's light beam: it grows in fixed steps to its full length,
// then a straight line bomb's beam thins and fades; every beam removes itself.
#include "board/BoardFixture.h"
#include "elements/BoxEffectPart.h"
#include "elements/EffectNode.h"
#include "platform/ParticleSystem.h"
#include "support/CaseNames.h"

namespace {

class EffectNodeTest : public BoardTest {
protected:
    // A beam on the stage, stepped in frames of exactly one beam step.
    EffectNode* showBeam(BombType type) {
        host->setStep(EffectNode::kStepSeconds);
        EffectNode* beam = EffectNode::create(type);
        scene->addChild(beam, BoxEffectPart::kBeamDepth);
        beam->showEffect();
        return beam;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            host->frame(EffectNode::kStepSeconds);
    }
};

TEST_F(EffectNodeTest, GrowsByItsStepToFullLengthKeepingScaleProportional) {
    EffectNode* beam = showBeam(BombHorn);
    engine::RefPtr<EffectNode> keep(beam);
    EXPECT_FLOAT_EQ(beam->getBeamLength(), 10);
    EXPECT_FLOAT_EQ(beam->getBeam()->getScaleX(), 1.0f / 30);
    for (int i = 1; i <= 15; ++i) {
        steps(1);
        EXPECT_NEAR(beam->getBeamLength(), 10 + i * beam->getGrowStep(), 1e-3) << "step " << i;
        EXPECT_NEAR(beam->getBeam()->getScaleX(), beam->getBeamLength() / 300, 1e-4) << "step " << i;
        EXPECT_FLOAT_EQ(beam->getBeam()->getScaleY(), 1) << "no thinning while it grows";
    }
    EXPECT_NEAR(beam->getBeam()->getScaleX(), 800.0f / 300, 1e-4);
    // Fully grown: it stops growing and thins by a fifth each step, losing a
    // little opacity each time.
    const float grownScale = beam->getBeam()->getScaleX();
    for (int i = 1; i <= 5; ++i) {
        steps(1);
        EXPECT_FLOAT_EQ(beam->getBeam()->getScaleX(), grownScale);
        EXPECT_NEAR(beam->getBeam()->getScaleY(), 1 - 0.2f * i, 1e-5) << "thin step " << i;
        EXPECT_EQ(beam->getBeam()->getOpacity(), 255 - i);
        EXPECT_EQ(beam->getParent(), scene) << "thin step " << i;
    }
}

TEST_F(EffectNodeTest, StartsItsSparkle) {
    EffectNode* beam = showBeam(BombVert);
    int sparkles = 0;
    for (engine::Node* child : beam->getChildren())
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
            EXPECT_EQ(system->getPlistFile(), "rainbowEffect.plist");
            EXPECT_TRUE(system->isAutoRemoveOnFinish());
            ++sparkles;
        }
    EXPECT_EQ(sparkles, 1);
}

struct LifeCase {
    const char* name;
    BombType type;
    int lastStepOnStage;  // the node is gone one step later
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class EffectNodeLifeTest : public EffectNodeTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(EffectNodeLifeTest, RemovesItselfWhenDone) {
    engine::RefPtr<EffectNode> beam(showBeam(GetParam().type));
    steps(GetParam().lastStepOnStage);
    EXPECT_EQ(beam->getParent(), scene);
    steps(1);
    EXPECT_EQ(beam->getParent(), nullptr);
    EXPECT_EQ(beam->getNumberOfRunningActions(), 0u);
}

// Line bombs: 15 growing steps, 5 thinning steps, removed on the next.
// Any other beam goes on the step after it has grown.
INSTANTIATE_TEST_SUITE_P(Types, EffectNodeLifeTest,
                         ::testing::Values(LifeCase{"Horn", BombHorn, 20}, LifeCase{"Vert", BombVert, 20},
                                           LifeCase{"Rect", BombRect, 15}, LifeCase{"BigXCross", BombBigXCross, 15},
                                           LifeCase{"Cross", BombCross, 15}),
                         case_names::ByName());

TEST_F(EffectNodeTest, LineEffectsPutOneTurnedBeamPerEntryAboveTheBoard) {
    const engine::Vec2 point(300, 400);
    BoxEffectPart::addLineEffects(scene, point, {{45, {0, -69}}, {-45, {0, 69}}});
    std::vector<EffectNode*> beams;
    for (engine::Node* child : scene->getChildren())
        if (auto* beam = dynamic_cast<EffectNode*>(child))
            beams.push_back(beam);
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_EQ(beams[0]->getPosition(), point + engine::Vec2(0, -69));
    EXPECT_FLOAT_EQ(beams[0]->getRotation(), 45);
    EXPECT_EQ(beams[1]->getPosition(), point + engine::Vec2(0, 69));
    EXPECT_FLOAT_EQ(beams[1]->getRotation(), -45);
    for (EffectNode* beam : beams)
        EXPECT_EQ(beam->getLocalZOrder(), BoxEffectPart::kBeamDepth);
    host->advance(0.3);
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<EffectNode*>(child), nullptr);
}

} // namespace

// Particle systems: the simulation (no GL needed) and what it draws.
#include "RenderTestSupport.h"

#include "platform/ParticleSystem.h"
#include "platform/PlistWriter.h"

#include <cmath>

using namespace engine;

namespace {

// Builds particle systems from small value maps and checks their counts, positions and lifetimes,
// then what they light on screen. This function supplies a steady white default effect and lets
// each test override single keys, so a test names only what it depends on. The ParticleLogic tests
// advance systems by hand or through the host without GL; the ParticleDraw tests advance first and
// then draw, as the picture shows the simulation's present state. With the defaults, 50 particles
// living 2 s give 25 a second.
ValueMap effect(std::initializer_list<std::pair<const char*, double>> values) {
    ValueMap map = {{"maxParticles", Value(50)}, {"duration", Value(-1)}, {"particleLifespan", Value(2)},
                    {"angle", Value(90)},         {"speed", Value(0)},     {"startParticleSize", Value(8)},
                    {"finishParticleSize", Value(8)}, {"startColorRed", Value(1)}, {"startColorGreen", Value(1)},
                    {"startColorBlue", Value(1)}, {"startColorAlpha", Value(1)}, {"finishColorRed", Value(1)},
                    {"finishColorGreen", Value(1)}, {"finishColorBlue", Value(1)}, {"finishColorAlpha", Value(1)}};
    // Applied after the defaults, so the caller's value wins; keys without a default, such as
    // "gravityy", are simply added.
    for (const auto& [key, value] : values) map[key] = Value(value);
    return map;
}

class ParticleLogic : public ::testing::Test {
protected:
    // Hands the new system to the autorelease pool, so a test that needs it beyond the pool's next
    // drain must give it an owner, such as a scene.
    ParticleSystem* make(const ValueMap& map) {
        ParticleSystem* system = new ParticleSystem();
        EXPECT_TRUE(system->initWithDictionary(map, ""));
        system->autorelease();
        return system;
    }
    HeadlessHost _host;
};

TEST_F(ParticleLogic, EmitsAtTheRateUpToTheCapAndAgesParticlesOut) {
    struct Case {
        const char* what;
        ValueMap map;
        float seconds;
        unsigned low, high;
    };
    // The bounds leave one particle of slack where the moment of emission matters. At 100 a second
    // for 2 s the second case would reach 200, so the cap of 50 decides. The short-lived case
    // settles at 20 * 0.2 = 4. In the last, the final particle is born by 0.5 s and dead by 1.5 s,
    // before the 2 s are over.
    const Case cases[] = {
        {"rate = particles per lifespan: 25/s for 1 s", effect({}), 1.0f, 24, 26},
        {"capped at maxParticles", effect({{"emissionRate", 100}}), 5.0f, 50, 50},
        {"steady state: rate x lifespan", effect({{"maxParticles", 500}, {"emissionRate", 25}}), 5.0f, 49, 51},
        {"an explicit emission rate", effect({{"emissionRate", 10}}), 1.0f, 9, 11},
        {"short-lived particles are replaced as they die", effect({{"particleLifespan", 0.2}, {"emissionRate", 20}}),
         3.0f, 3, 5},
        {"a finished duration leaves nothing once all have aged",
         effect({{"duration", 0.5}, {"particleLifespan", 1}}), 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* system = make(c.map);
        system->advance(c.seconds);
        EXPECT_GE(system->getParticleCount(), c.low);
        EXPECT_LE(system->getParticleCount(), c.high);
    }
}

// Particles born during a long step must be moved and aged only from their own birth. The rate is
// 200 / 0.8 = 250 a second, so both systems hold about 200 at the end, and 5 covers the difference
// in rounding between one step and 180.
TEST_F(ParticleLogic, OneLongAdvanceMatchesManyFrames) {
    ValueMap map = effect({{"particleLifespan", 0.8}, {"speed", 100}, {"maxParticles", 200}});
    ParticleSystem* once = make(map);
    ParticleSystem* frames = make(map);
    once->advance(3.0f);
    for (int i = 0; i < 180; ++i) frames->advance(1.0f / 60);
    EXPECT_NEAR(double(once->getParticleCount()), double(frames->getParticleCount()), 5.0);
    float highest = 0;
    // The default angle of 90 points straight up, so height is the distance travelled: at most 0.8
    // * 100 = 80.
    for (const auto& p : once->getParticles()) highest = std::max(highest, p.position.y);
    EXPECT_LE(highest, 80.5f);  // nobody outlived 0.8 s at 100 points/s
    // Also fails when there are no particles or they were not moved, cases the upper limit alone
    // would accept.
    EXPECT_GT(highest, 60.f);
}

TEST_F(ParticleLogic, GravityAndRadialModesMoveParticlesTheirWay) {
    ParticleSystem* falling = make(effect({{"gravityy", -200}, {"particleLifespan", 5}}));
    falling->advance(1.0f);
    for (const auto& p : falling->getParticles()) EXPECT_LE(p.position.y, 0.f);
    // After 1 s the oldest particle has fallen close to 200 / 2 = 100 points; passing -50 takes
    // about 0.7 s, so the front one must be among the older.
    EXPECT_LT(falling->getParticles().front().position.y, -50.f);

    // Equal radii keep each particle on a circle of 100 while it rotates, and the angle variance
    // spreads them all round it. The distance must therefore hold whatever the angle.
    ParticleSystem* ring = make(effect({{"emitterType", 1}, {"maxRadius", 100}, {"minRadius", 100},
                                        {"rotatePerSecond", 90}, {"angleVariance", 180}}));
    ring->advance(1.0f);
    // The loop below would pass unseen on an empty system.
    ASSERT_GT(ring->getParticleCount(), 0u);
    for (const auto& p : ring->getParticles())
        EXPECT_NEAR(std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y), 100.f, 0.5f);
}

TEST_F(ParticleLogic, RemovesItselfWhenFinishedIfAsked) {
    Scene* scene = Scene::create();
    _host.runScene(scene);
    ParticleSystem* burst = make(effect({{"duration", 0.1}, {"particleLifespan", 0.5}}));
    burst->setAutoRemoveOnFinish(true);
    ParticleSystem* kept = make(effect({{"duration", 0.1}, {"particleLifespan", 0.5}}));
    scene->addChild(burst);
    scene->addChild(kept);
    // Emission ended at 0.1 s but the particles live 0.5 s, so the burst is still showing and must
    // not leave yet. The last die at about 0.6 s, well before the next check at 1.3 s.
    _host.advance(0.3);
    EXPECT_EQ(burst->getParent(), scene);
    EXPECT_GT(burst->getParticleCount(), 0u);
    _host.advance(1.0);
    // Only the scene and the other system are asked from here on, because leaving the scene gives
    // up its hold on the burst.
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the burst left, the other stays
    EXPECT_TRUE(kept->isFinished());
}

TEST_F(ParticleLogic, ReadsPlistFilesAndRefusesBrokenOnes) {
    render_test::ScratchFolder folder;
    FileUtils::getInstance()->setResourceRoots({folder.root()});
    // The blend factors are stored as plain GL numbers, and this pair must be read back as
    // BlendFunc::ADDITIVE.
    ValueMap map = effect({{"maxParticles", 100}, {"blendFuncSource", 770}, {"blendFuncDestination", 1}});
    map["textureFileName"] = Value("spark.png");
    folder.write("spark.png", render_test::solidPng(4, 4, {255, 255, 255, 255}));
    folder.write("fx.plist", PlistWriter::toXml(map));
    // Well-formed, but an effect with room for no particles is refused just like an unreadable
    // file.
    folder.write("zero.plist", PlistWriter::toXml(effect({{"maxParticles", 0}})));
    folder.write("broken.plist", std::string("<plist><dict><key>maxP"));

    ParticleSystem* system = ParticleSystem::create("fx.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 100u);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);

    // Emptied so that the messages found below come from these three failed loads.
    Log::clear();
    EXPECT_EQ(ParticleSystem::create("zero.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
    EXPECT_TRUE(Log::contains("broken.plist"));
    EXPECT_TRUE(Log::contains("missing.plist"));
}

// Needs a real picture, unlike ParticleLogic, and adds nothing to the shared fixture.
class ParticleDraw : public render_test::PictureTest {};

TEST_F(ParticleDraw, AfterOneSecondParticlesLightTheirRegionOnly) {
    // 25 particles a second rising at 100 points a second, spread 20 points
    // left and right: after 1 s they fill the column above the emitter.
    ParticleSystem* system = new ParticleSystem();
    ASSERT_TRUE(system->initWithDictionary(
        effect({{"speed", 100}, {"sourcePositionVariancex", 20}, {"startColorGreen", 0}, {"finishColorGreen", 0}}),
        ""));
    system->autorelease();
    system->setPosition(Vec2(400, 300));
    system->advance(1.0f);
    ASSERT_EQ(system->getParticleCount(), 25u);
    draw(system);
    // Particles are 8 points wide, so they can reach x 376..424 and y 296..404; the box leaves a
    // margin around that.
    int inColumn = litPixels(370, 290, 430, 410);
    // Each particle covers about 64 pixels but they overlap, so only 20 lit pixels apiece are
    // asked for.
    EXPECT_GT(inColumn, 25 * 20);
    // Equal counts mean that nothing was lit outside the column.
    EXPECT_EQ(litPixels(0, 0, 768, 1136), inColumn);
    EXPECT_EQ(_frame->lastStats().drawCalls, 1u);
    // Magenta: green was taken out of the colours.
    bool sawGreen = false;
    for (int y = 290; y < 410; ++y)
        for (int x = 370; x < 430; ++x) sawGreen |= at(float(x), float(y)).g > 2;
    EXPECT_FALSE(sawGreen);
}

TEST_F(ParticleDraw, FreeParticlesStayBehindAMovingEmitter) {
    ParticleSystem* system = new ParticleSystem();
    // A cap of one and a life of 10 s leave a single motionless particle, born in the 0.05 s step
    // below while the emitter stands at (100, 100).
    ASSERT_TRUE(system->initWithDictionary(effect({{"particleLifespan", 10}, {"maxParticles", 1},
                                                   {"emissionRate", 100}}),
                                           ""));
    system->autorelease();
    system->setPosition(Vec2(100, 100));
    draw(system);  // on a scene so world positions are real
    system->advance(0.05f);
    system->setPosition(Vec2(300, 100));
    // Drawn again without advancing, so only the emitter's move could shift the particle; a free
    // one keeps its birthplace.
    drawTree(_scene.get());
    EXPECT_GT(litPixels(90, 90, 110, 110), 30);
    EXPECT_EQ(litPixels(290, 90, 310, 110), 0);
    // The same particle is now placed relative to the emitter, so it appears at x = 300 and leaves
    // its old place dark.
    system->setPositionType(ParticleSystem::PositionType::Grouped);
    drawTree(_scene.get());
    EXPECT_EQ(litPixels(90, 90, 110, 110), 0);
    EXPECT_GT(litPixels(290, 90, 310, 110), 30);
}

} // namespace

// The game's own particle files and skeleton, read with the real readers:
// every effect emits, and the characters' skeleton has the bones and
// movements the shop plays.
#include "RenderTestSupport.h"

#include "platform/Armature.h"
#include "platform/ArmatureDataManager.h"
#include "platform/ParticleSystem.h"

#include <filesystem>

using namespace engine;

namespace {

// Loads shipped resources through the engine's own readers under a HeadlessHost, so no picture is
// drawn. One test creates a system from each particle file and advances it; the other registers
// the armature files, builds the skeleton and looks up bones and movement lengths by name. Both
// skip when their resources are absent.
TEST(GameContent, EveryParticleFileEmits) {
    HeadlessHost host;
    std::string folder = std::string(MATCH3_SOURCE_RESOURCES) + "/effect";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no effect folder in " << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        RefPtr<ParticleSystem> system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        // Half a second in one step; an effect that needs longer to emit its first particle would
        // fail here.
        system->advance(0.5f);
        EXPECT_GT(system->getParticleCount(), 0u);
        EXPECT_LE(system->getParticleCount(), system->getTotalParticles());
    }
    // Without this a folder holding no .plist file would pass with nothing checked.
    EXPECT_GT(files, 0);
}

TEST(GameContent, TheCharactersSkeletonHasTheShopsBonesAndMovements) {
    HeadlessHost host;
    if (!FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->fullPathForFilename("human.xml")))
        GTEST_SKIP() << "human.xml is not among the resources";
    // Registration has to come first, since the armature is then created by the name "human"
    // alone.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("human.png", "human.plist", "human.xml"));
    RefPtr<Armature> human = Armature::create("human");
    ASSERT_NE(human, nullptr);
    for (const char* bone : {"head", "mouth", "body", "armUpR", "armUpL", "armLowR", "armLowL", "handR", "handL",
                             "legUpR", "legUpL", "legLowR", "legLowL", "footL", "footR"})
        EXPECT_NE(human->getBone(bone), nullptr) << bone;
    struct Movement {
        const char* name;
        float seconds;  // 0: any length
    };
    const Movement movements[] = {{"walk", 0},   {"stand", 0},    {"idle", 0},    {"eat", 0.77f},  {"give", 1.15f},
                                  {"cut2", 0.77f}, {"sad", 1.46f}, {"clap", 1.5f}, {"come", 1.33f}, {"loop", 0.933f},
                                  {"guitar", 12.168f}, {"hi", 2.4f}};
    for (const Movement& m : movements) {
        SCOPED_TRACE(m.name);
        // Stops the test before the length of a movement that does not exist is asked for.
        ASSERT_TRUE(human->getAnimation()->hasMovement(m.name));
        float seconds = human->getArmatureData().movementSeconds(m.name);
        // The listed lengths are rounded, so 0.02 s of slack is allowed: "eat" may last from 0.75
        // to 0.79 s. Movements listed with 0 only have to last longer than nothing.
        if (m.seconds > 0) EXPECT_NEAR(seconds, m.seconds, 0.02f);
        else EXPECT_GT(seconds, 0.f);
    }
}

} // namespace

// Obstacles: what each kind looks like, what a hit turns it into, and the
// machines' display and shaking.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "board/BoxScene.h"
#include "elements/Obstruct.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "support/SceneTest.h"

namespace {

// Obstacles go on a board node inside the scene, one level down. That lets the tests tell effects
// placed beside the board from children of the board itself.
class ObstructTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        board = engine::Node::create();
        scene->addChild(board);
    }

    // A level whose only purpose is its colour list.
    void useColours(const std::string& colours) {
        // Writes a level of a single cell and makes it the current one. This must come before an
        // obstacle that draws its colour is created. The stream is a temporary, so the file is
        // closed and complete by the end of that statement, before the level is selected.
        auto* files = engine::FileUtils::getInstance();
        std::string dir = host->writableDir();
        std::ofstream(dir + "level077.txt")
            << "{\"boxWidth\":1,\"boxHeight\":1,\"gameModeName\":1,\"Limit\":5,\"numberOfColours\":" << colours
            << ",\"tile_bg\":[[1]],\"tile_jelly\":[[0]],\"tile_lock\":[[0]],\"tile_candy\":[[1]]}";
        std::vector<std::string> paths = files->getSearchPaths();
        // Placed in front, so this file wins over another of the same name further along the
        // search path.
        paths.insert(paths.begin(), dir);
        files->setSearchPaths(paths);
        DataManager::getInstance()->setCurLevel(77);
    }

    // Hits an obstacle until it is gone; the kinds and pictures it passed.
    static std::vector<std::pair<int, std::string>> hitUntilGone(Obstruct* obstruct) {
        std::vector<std::pair<int, std::string>> chain;
        // The limit of ten hits ends the loop for a kind that never reaches ObstructNone, and the
        // comparison of chains then fails instead of the test hanging.
        for (int hit = 0; hit < 10 && obstruct->getBlockType() != ObstructNone; ++hit) {
            obstruct->disappear();
            // Recorded after the hit, so the starting kind is missing from the chain and the last
            // entry is the finished state.
            chain.emplace_back(obstruct->getBlockType(), obstruct->getName());
        }
        return chain;
    }

    engine::Node* board = nullptr;
};

TEST_F(ObstructTest, KindsWithoutAPictureAreNotCreated) {
    for (int type : {0, 10, 11, 21, 120, -1})
        EXPECT_EQ(Obstruct::create(static_cast<ObstructType>(type)), nullptr) << type;
    // The last column says whether the kind starts out hard, which decides whether disappear has
    // any effect on it.
    struct Case { ObstructType type; const char* picture; bool hard; } cases[] = {
        {ObstructCage, "obstruct_cage_0.png", false},     {ObstructIce, "obstruct_ice_0.png", false},
        {ObstructMachine3, "obstruct_machine_back.png", true}, {ObstructStone0, "obstruct_stone_0.png", false},
        {ObstructStone1, "obstruct_stone_1.png", false},  {ObstructMachine9, "obstruct_machine_back.png", true},
        {ObstructChocolate2, "obstruct_chocoolate_2.png", false}, {ObstructTreasure, "treasure_back.png", true},
        {ObstructColorPieFive, "color_pie_five.png", true}, {ObstructColorPieSix, "color_pie_six.png", true},
    };
    for (const Case& c : cases) {
        Obstruct* obstruct = Obstruct::create(c.type);
        ASSERT_NE(obstruct, nullptr) << c.type;
        EXPECT_EQ(obstruct->getName(), c.picture);
        EXPECT_EQ(obstruct->getIsHard(), c.hard) << c.type;
        EXPECT_EQ(obstruct->getColorType(), ColorNone);
        // The count starts at 25 for each kind in the table, not just for the treasure.
        EXPECT_EQ(obstruct->getTreasureLeft(), 25);
    }
}

TEST_F(ObstructTest, EachHitMovesOneStepDownTheChain) {
    using Chain = std::vector<std::pair<int, std::string>>;
    // Kind 0 is ObstructNone. The last hit changes the kind but not the picture, so the final two
    // entries of a longer chain share a name: ObstructStone1 goes to ObstructStone0 and then to 0,
    // both with "obstruct_stone_0.png". Coloured ice is given a colour here so that none is drawn
    // from the level.
    struct Case { ObstructType type; ColorType color; Chain chain; } cases[] = {
        {ObstructCage, ColorNone, {{0, "obstruct_cage_0.png"}}},
        {ObstructStone1, ColorNone, {{ObstructStone0, "obstruct_stone_0.png"}, {0, "obstruct_stone_0.png"}}},
        {ObstructColorIce, ColorBlue, {{ObstructChocolate0, "obstruct_chocoolate_0.png"}, {0, "obstruct_chocoolate_0.png"}}},
        {ObstructChocolate4, ColorNone,
         {{ObstructChocolate3, "obstruct_chocoolate_3.png"}, {ObstructChocolate2, "obstruct_chocoolate_2.png"},
          {ObstructChocolate1, "obstruct_chocoolate_1.png"}, {ObstructChocolate0, "obstruct_chocoolate_0.png"},
          {0, "obstruct_chocoolate_0.png"}}},
    };
    for (const Case& c : cases) {
        // Holds a reference because the obstacle is still read after it has taken itself off the
        // board.
        engine::RefPtr<Obstruct> obstruct = Obstruct::create(c.type, c.color);
        board->addChild(obstruct);
        EXPECT_EQ(hitUntilGone(obstruct), c.chain) << c.type;
        // The kind is already 0 at this point, but the node stays until its shrinking is over, so
        // time has to pass before the parent is checked.
        host->advance(0.15);
        EXPECT_EQ(obstruct->getParent(), nullptr) << "a finished obstacle shrinks away";
    }
    EXPECT_FALSE(host->audio().effectsPlayed().empty());
}

TEST_F(ObstructTest, HitsShowTheirParticleEffectOnTheBoardsLayer) {
    // The effect belongs to the kind as it was before the hit. ObstructStone1 shows
    // "iceCrush.plist", and not the "stoneCrush.plist" of the ObstructStone0 it turns into.
    struct Case { ObstructType type; ColorType color; const char* effect; } cases[] = {
        {ObstructCage, ColorNone, "iceDrop.plist"},      {ObstructIce, ColorNone, "iceCrush.plist"},
        {ObstructStone0, ColorNone, "stoneCrush.plist"}, {ObstructStone1, ColorNone, "iceCrush.plist"},
        {ObstructColorIce, ColorRed, "dropOfIce1.plist"}, {ObstructChocolate3, ColorNone, "dropOfChocoolate.plist"},
    };
    for (const Case& c : cases) {
        Obstruct* obstruct = Obstruct::create(c.type, c.color);
        board->addChild(obstruct);
        obstruct->disappear();
        bool found = false;
        // Searches the board's parent, since the effect is placed there at depth 10 and not under
        // the obstacle or the board.
        for (engine::Node* child : scene->getChildren())
            found |= child->getName() == c.effect && child->getLocalZOrder() == 10;
        EXPECT_TRUE(found) << c.effect;
    }
}

TEST_F(ObstructTest, HardObstaclesTakeNoHits) {
    for (ObstructType type : {ObstructMachine3, ObstructMachine6, ObstructTreasure, ObstructColorPieFive}) {
        Obstruct* obstruct = Obstruct::create(type);
        board->addChild(obstruct);
        obstruct->disappear();
        EXPECT_EQ(obstruct->getBlockType(), type);
    }
    // A colour pie once complete is soft and goes in one hit.
    Obstruct* pie = Obstruct::create(ObstructColorPieSix);
    board->addChild(pie);
    // Hardness is a state of its own, apart from the kind. Clearing it is what lets the next hit
    // count.
    pie->setIsHard(false);
    pie->disappear();
    EXPECT_EQ(pie->getBlockType(), ObstructNone);
}

TEST_F(ObstructTest, ColouredIceShowsItsColourOrDrawsOneFromTheLevel) {
    Obstruct* pink = Obstruct::create(ObstructColorIce, ColorPink);
    EXPECT_EQ(pink->getName(), "obstruct_ice_6.png");
    // Changing the colour later must also swap the picture, not just the stored value.
    pink->setColorType(ColorRed);
    EXPECT_EQ(pink->getName(), "obstruct_ice_1.png");

    // Special kinds in the list are drawn again until a colour comes up.
    useColours("[10,11,4,10]");
    // Of the four entries only 4 is an ordinary colour. A single draw could land on it by luck, so
    // the draw is repeated to make a special kind that slips through likely to show.
    for (int i = 0; i < 5; ++i) {
        Obstruct* drawn = Obstruct::create(ObstructColorIce, ColorNone);
        EXPECT_EQ(drawn->getColorType(), ColorPurple);
        EXPECT_EQ(drawn->getName(), "obstruct_ice_5.png");
    }
}

TEST_F(ObstructTest, MachineShowsItsCountAndShakesWhenFull) {
    Obstruct* machine = Obstruct::create(ObstructMachine6);
    board->addChild(machine);
    machine->setPosition(100, 100);
    // The sprites stay the same throughout the test and only their visibility changes, so this one
    // reference serves for each later check.
    const auto& treats = machine->getMachineCandies();
    ASSERT_EQ(treats.size(), 4u);
    const engine::Size size = machine->getContentSize();
    EXPECT_FLOAT_EQ(treats[2]->getPositionX(), size.width * 0.40f);
    EXPECT_FLOAT_EQ(treats[2]->getPositionY(), size.height * 0.71f);
    auto visible = [&] {
        std::vector<bool> shown;
        for (engine::Sprite* treat : treats)
            shown.push_back(treat->isVisible());
        return shown;
    };
    // The display follows the count in uneven steps: one treat at 0, two at 1 and all four at 2. A
    // count of 3 has no further treat to show and makes the machine shake instead.
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false, false}));
    machine->setInfluencedCount(1);
    // Setting the count is followed by this call each time, as this is the step after which the
    // display and the shaking are checked.
    machine->influencedBySurrounding();
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, false}));
    machine->setInfluencedCount(2);
    machine->influencedBySurrounding();
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, true}));
    machine->setInfluencedCount(3);
    machine->influencedBySurrounding();
    EXPECT_TRUE(machine->isShaking());

    // The shake needs a little time to carry the machine off its place. Without it, the later
    // check that the position is restored would prove nothing.
    host->advance(0.05);
    EXPECT_NE(machine->getPosition(), engine::Vec2(100, 100));
    // Frozen while full: the count stays and the machine comes to rest.
    machine->setCanBeInfluenced(false);
    EXPECT_FALSE(machine->isShaking());
    // Stopping has to undo what the shake did to position, rotation and skew, or the machine would
    // be left crooked in its cell.
    EXPECT_EQ(machine->getPosition(), engine::Vec2(100, 100));
    EXPECT_FLOAT_EQ(machine->getRotation(), 0);
    EXPECT_FLOAT_EQ(machine->getSkewY(), 0);
    // While influence is switched off the setter is ignored, so the count remains 3. The next
    // update must not start the shaking again either, even though 3 is the count that set it off
    // before.
    machine->setInfluencedCount(0);
    EXPECT_EQ(machine->getInfluencedCount(), 3);
    machine->influencedBySurrounding();
    EXPECT_FALSE(machine->isShaking());

    // Influence has to be allowed again before the count is set, otherwise the zero would be
    // dropped like the one above.
    machine->setCanBeInfluenced(true);
    machine->setInfluencedCount(0);
    machine->influencedBySurrounding();
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(ObstructTest, OtherMachinesShowNothing) {
    Obstruct* machine = Obstruct::create(ObstructMachine7);
    board->addChild(machine);
    EXPECT_TRUE(machine->getMachineCandies().empty());
    // The same count that makes ObstructMachine6 shake. Here there are no treats to show, and the
    // update has to cope with the empty list.
    machine->setInfluencedCount(3);
    machine->influencedBySurrounding();
    EXPECT_FALSE(machine->isShaking());
}

} // namespace

// The skeleton: description parsing, bone poses, movements and their
// call-backs, display replacement, and the drawn result.
#include "RenderTestSupport.h"

#include "platform/Armature.h"
#include "platform/ArmatureDataManager.h"
#include "platform/LayerColor.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

#include <cmath>

using namespace engine;

namespace {

// An arm: the upper arm 40 up from the body, the hand 30 further along it.
const char* kSkeleton = R"(<skeleton name="puppet" frameRate="10">
  <bone name="body" x="100" y="100" z="1" display="body.png"/>
  <bone name="arm" parent="body" x="0" y="40" z="3" display="arm.png"/>
  <bone name="hand" parent="arm" x="30" y="0" z="2" display="hand.png" anchorX="0" anchorY="0"/>
  <movement name="wave" duration="10" loop="1">
    <track bone="arm">
      <key frame="0" rotation="0"/>
      <key frame="5" rotation="90"/>
      <key frame="10" rotation="0"/>
    </track>
  </movement>
  <movement name="hop" duration="5" loop="0">
    <track bone="body">
      <key frame="0" y="0"/>
      <key frame="5" y="50"/>
    </track>
  </movement>
</skeleton>)";

// Logic tests without drawing. The resource root is pointed at a scratch folder before the
// description is registered, because the file is looked up there. Neither the picture nor the
// plist is written: registering succeeds with the skeleton alone.
class ArmatureLogic : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoots({_folder.root()});
        _folder.write("puppet.xml", std::string(kSkeleton));
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("puppet.png", "puppet.plist", "puppet.xml"));
    }
    // Gives the place of the bone's own origin after all its parents' poses are applied. The bone
    // must exist, as the result of getBone is used unchecked.
    static Vec2 worldOf(Armature* armature, const std::string& bone) {
        return armature->getBone(bone)->convertToWorldSpace(Vec2::ZERO);
    }
    HeadlessHost _host;
    render_test::ScratchFolder _folder;
};

TEST_F(ArmatureLogic, BrokenDescriptionsAreOneClearError) {
    struct Case {
        const char* xml;
        const char* fault;
    };
    // Each fault must yield no data and an error that names both the file and the cause. In the
    // third case the parent is missing; the wording "or later" shows that a parent has to be
    // declared before its children.
    const Case cases[] = {
        {"<skeleton><bone name=\"a\"", "XML error"},
        {"<armature/>", "no <skeleton>"},
        {"<skeleton><bone name=\"a\" parent=\"b\"/></skeleton>", "unknown (or later) parent \"b\""},
        {"<skeleton><bone name=\"a\"/><bone name=\"a\"/></skeleton>", "declared twice"},
        {"<skeleton><bone name=\"a\"/><movement name=\"m\" duration=\"4\"><track bone=\"z\"/></movement></skeleton>",
         "unknown bone \"z\""},
        {"<skeleton frameRate=\"0\"/>", "frameRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::string error;
        EXPECT_EQ(ArmatureData::parse(c.xml, "bad.xml", error), nullptr);
        EXPECT_NE(error.find("bad.xml"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    EXPECT_EQ(Armature::create("nobody"), nullptr);
}

TEST_F(ArmatureLogic, ChildBonesFollowTheirParentsPose) {
    Armature* puppet = Armature::create("puppet");
    ASSERT_NE(puppet, nullptr);
    ASSERT_EQ(puppet->getBones().size(), 3u);
    // At rest the offsets simply add up: 100 + 0 + 30 = 130 across and 100 + 40 + 0 = 140 up.
    EXPECT_NEAR(worldOf(puppet, "hand").x, 130, 1e-3);
    EXPECT_NEAR(worldOf(puppet, "hand").y, 140, 1e-3);

    Scene* scene = Scene::create();
    scene->addChild(puppet);
    // The puppet has to be in the running scene, as its movement goes forward with the host's
    // clock.
    _host.runScene(scene);
    puppet->getAnimation()->play("wave");
    _host.advance(0.5);  // frame 5: the arm is turned 90 degrees clockwise
    EXPECT_NEAR(puppet->getAnimation()->getCurrentFrame(), 5, 0.2);
    Vec2 hand = worldOf(puppet, "hand");
    // A clockwise quarter turn carries the hand's offset from (30, 0) to (0, -30), so it hangs
    // below the arm at (100, 140 - 30). The tolerance allows for the frame not being exactly 5.
    EXPECT_NEAR(hand.x, 100, 1.5);
    EXPECT_NEAR(hand.y, 110, 1.5);
    EXPECT_NEAR(worldOf(puppet, "arm").y, 140, 1e-3);  // the arm itself only turns

    puppet->setScaleX(-1);  // turned around: the pose mirrors with the node
    _host.advance(0.5);
    // Half a second later the wave is at frame 10 and the arm is back at 0 degrees, so the hand is
    // at 130 again before mirroring. The puppet stands at x 0, which turns that into -130.
    EXPECT_NEAR(worldOf(puppet, "hand").x, -130, 1.5);
}

TEST_F(ArmatureLogic, MovementsReportStartFinishAndLoops) {
    Armature* puppet = Armature::create("puppet");
    Scene* scene = Scene::create();
    scene->addChild(puppet);
    _host.runScene(scene);
    std::vector<std::string> events;
    puppet->getAnimation()->setMovementEventCallFunc(
        [&events](Armature*, MovementEventType type, const std::string& id) {
            // The enum value is used as an index, so these names must follow the order of
            // MovementEventType.
            const char* names[] = {"start", "complete", "loop"};
            events.push_back(std::string(names[int(type)]) + ":" + id);
        });
    puppet->getAnimation()->play("hop");  // 5 frames at 10 per second, once
    _host.advance(0.4);
    EXPECT_EQ(events, (std::vector<std::string>{"start:hop"}));
    // Five frames at 10 per second end at 0.5 seconds: 0.4 falls before the end and 0.6 after it.
    // The further second below shows that completion is reported once.
    _host.advance(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"start:hop", "complete:hop"}));
    EXPECT_TRUE(puppet->getAnimation()->isComplete());
    EXPECT_NEAR(worldOf(puppet, "body").y, 150, 1e-3);  // holds the last pose
    _host.advance(1.0);
    EXPECT_EQ(events.size(), 2u);

    events.clear();
    // The speed scale outlasts the call to play, so it is set back to 1 further down. Doubled, a
    // lap of 10 frames takes 0.5 seconds, and 1.05 seconds contain two lap ends.
    puppet->getAnimation()->setSpeedScale(2);
    puppet->getAnimation()->play("wave");  // 1 s a lap, twice as fast
    _host.advance(1.05);
    EXPECT_EQ(events, (std::vector<std::string>{"start:wave", "loop:wave", "loop:wave"}));
    EXPECT_FALSE(puppet->getAnimation()->isComplete());

    // Playing once what the description loops, and an unknown name.
    events.clear();
    puppet->getAnimation()->setSpeedScale(1);
    // The second argument overrides the loop setting of the description, so the wave completes
    // after one lap instead of reporting a loop.
    puppet->getAnimation()->play("wave", 0);
    _host.advance(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start:wave", "complete:wave"}));
    // An unknown name is ignored and leaves the current movement's name in place.
    puppet->getAnimation()->play("fly");
    EXPECT_EQ(puppet->getAnimation()->getCurrentMovementID(), "wave");
    EXPECT_FLOAT_EQ(puppet->getArmatureData().movementSeconds("wave"), 1.0f);
}

TEST_F(ArmatureLogic, CallbackMayStartTheNextMovement) {
    Armature* puppet = Armature::create("puppet");
    Scene* scene = Scene::create();
    scene->addChild(puppet);
    _host.runScene(scene);
    puppet->getAnimation()->setMovementEventCallFunc([](Armature* a, MovementEventType type, const std::string& id) {
        // The next movement starts from inside the completion call-back. Whatever the animation
        // does after the call must not overwrite this new state, or the wave would be stopped at
        // once.
        if (type == MovementEventType::Complete && id == "hop") a->getAnimation()->play("wave");
    });
    puppet->getAnimation()->play("hop");
    _host.advance(0.6);
    EXPECT_EQ(puppet->getAnimation()->getCurrentMovementID(), "wave");
    EXPECT_TRUE(puppet->getAnimation()->isPlaying());
}

class ArmatureDraw : public render_test::PictureTest {};

TEST_F(ArmatureDraw, BonesShowTheirPicturesAndReplacedDisplays) {
    _scratch.write("puppet.xml", std::string(kSkeleton));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("puppet.png", "puppet.plist", "puppet.xml"));
    // The bone pictures as frames of plain textures.
    auto frame = [&](const std::string& name, render_test::Rgba colour, int w, int h) {
        _scratch.write(name, render_test::solidPng(w, h, colour));
        Sprite* s = Sprite::create(name);
        SpriteFrameCache::getInstance()->addSpriteFrame(s->getSpriteFrame(), name);
    };
    frame("body.png", {255, 0, 0, 255}, 40, 60);
    frame("arm.png", {0, 255, 0, 255}, 10, 10);
    frame("hand.png", {0, 0, 255, 255}, 12, 12);
    Armature* puppet = Armature::create("puppet");
    ASSERT_NE(puppet, nullptr);
    draw(puppet);
    EXPECT_RGB_NEAR(at(100, 100), 255, 0, 0, 2);  // body centred on its bone
    EXPECT_RGB_NEAR(at(100, 140), 0, 255, 0, 2);  // arm above it (z 3 over the body)
    // The hand's anchor is (0, 0), so its 12 by 12 picture spans 130 to 142 and 140 to 152, with
    // this point at its centre.
    EXPECT_RGB_NEAR(at(136, 146), 0, 0, 255, 2);  // hand pinned by its lower-left corner

    LayerColor* glove = LayerColor::create(Color4B(255, 255, 0, 255), 20, 20);
    puppet->getBone("hand")->setDisplayNode(glove);
    drawTree(_scene.get());
    // The glove takes over the bone's pinning and covers 130 to 150 by 140 to 160. This point lies
    // outside the old picture, which ended at (142, 152), so yellow here proves the new node is
    // drawn at its own size.
    EXPECT_RGB_NEAR(at(145, 155), 255, 255, 0, 2);
    EXPECT_RGB_NEAR(at(100, 140), 0, 255, 0, 2);
}

} // namespace

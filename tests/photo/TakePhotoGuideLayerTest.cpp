// The photo scene's help panel.
#include "PhotoFixture.h"

#include "elements/Person.h"
#include "photo/TakePhotoGuideLayer.h"
#include "platform/Layer.h"
#include "platform/Menu.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Sprite.h"

using namespace engine;
using namespace photo_test;

namespace {

// The scene's own touch handler, as the photo scene takes touches.
class TouchCounter : public Layer {
public:
    ENGINE_CREATE_FUNC(TouchCounter)
    bool init() override {
        if (!Layer::init()) return false;
        // One-by-one mode is what delivers single touches to ccTouchBegan.
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    bool ccTouchBegan(Touch*, Event*) override {
        ++touches;
        // Refusing the touch means that each tap is counted once and nothing is held back from
        // other layers.
        return false;
    }
    int touches = 0;
};

using TakePhotoGuideLayerTest = PhotoTest;

TEST_F(TakePhotoGuideLayerTest, OpensOverTheSceneTakesItsTouchesAndClosesOnce) {
    Scene* scene = Scene::create();
    TouchCounter* below = TouchCounter::create();
    scene->addChild(below);
    host().runScene(scene);
    // A short step puts the scene on stage before the panel is added, as when a player opens the
    // help.
    host().advance(0.02);
    TakePhotoGuideLayer* guide = TakePhotoGuideLayer::create();
    scene->addChild(guide, 15);
    EXPECT_EQ(guide->getOpacity(), 100);
    EXPECT_FLOAT_EQ(guide->getPanel()->getScale(), 0);
    host().advance(0.55);
    EXPECT_FLOAT_EQ(guide->getPanel()->getScale(), 1);
    Person* cook = nullptr;
    for (Node* child : guide->getPanel()->getChildren())
        if (auto* person = dynamic_cast<Person*>(child)) cook = person;
    ASSERT_NE(cook, nullptr) << "the cook explains the scene";
    EXPECT_EQ(cook->getPersonNumber(), Person::kCookSkin);
    // A negative horizontal scale mirrors the figure.
    EXPECT_LT(cook->getScaleX(), 0) << "turned round, toward the words";
    // The empty face carries its plus in its middle, as the characters do.
    Sprite* face = nullptr;
    // The face is recognised by its shape in the tree: a sprite with exactly one child, the plus.
    // Giving another sprite of the panel a single child would confuse this search.
    for (Node* child : guide->getPanel()->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getChildrenCount() == 1) face = sprite;
    ASSERT_NE(face, nullptr);
    EXPECT_FLOAT_EQ(face->getChildren().front()->getPositionX(), 0.5f * face->getContentSize().width);

    host().tap(100, 100);
    host().tap(384, 568);
    EXPECT_EQ(below->touches, 0) << "nothing below reacts while the panel stands";

    // The close button, where it is drawn.
    Node* close = nullptr;
    for (Node* child : guide->getPanel()->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child)) close = menu->getChildren().front();
    ASSERT_NE(close, nullptr);
    // Worked out once, before the closing animation can move or shrink the button, and used for
    // both taps.
    const Vec2 at = close->getParent()->convertToWorldSpace(close->getPosition());
    host().tap(at);
    host().advance(0.1);
    // The second tap comes 0.1 s into the animation. The panel must still be there at 0.4 s and be
    // gone at 0.55 s; a restarted animation would run until 0.6 s and fail the last check.
    host().tap(at);  // during the closing animation: it does not start again
    EXPECT_TRUE(guide->isClosing());
    host().advance(0.3);
    EXPECT_EQ(guide->getParent(), scene);
    host().advance(0.15);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "removed after 0.5 s";
    std::vector<std::string> played = host().audio().effectsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), "click.mp3"), 2);
    host().tap(100, 100);
    // Exactly one: the taps made while the panel stood were all kept from this layer, and this one
    // arrives because the panel took its touch handling with it.
    EXPECT_EQ(below->touches, 1);
}

} // namespace

/*
 * Drives the level map through the headless host: taps, drags and simulated time go in, and the
 * checks read the scene tree, the saved data, the log and the calls recorded by the bridge. The
 * tests of coming back from a level share one order: set the state before, show a map, change the
 * state as a finished level would, then show a second map and look for the award there. Dialogs,
 * stars and scrolling move only while the host is advanced, so the waits between steps decide what
 * a check sees.
 */
#include "MapFixture.h"

#include "headless/RecordingBridge.h"
#include "meta/LevelPositions.h"
#include "meta/PQMenu.h"
#include "meta/SettingLayer.h"
#include "platform/Label.h"
#include "platform/MenuItemSprite.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/TransitionFade.h"
#include "support/ScopedSearchPaths.h"
#include "support/CaseNames.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// Counts the star tags present among the button's children, so a button without stars gives 0.
int starsOn(Node* button) {
    int stars = 0;
    for (int tag : MapScene::kStarTags)
        if (button->getChildByTag(tag)) ++stars;
    return stars;
}
} // namespace

// Choosing a level on the map, playing it (the stand-in play scene) and
// coming back with a new state, as the results dialog leaves it.
struct ReturnCase {
    const char* name;
    unsigned farthest;
    // May lie below farthest, which makes the case a replay: level 4 with farthest 10.
    unsigned level;
    LevelState before;
    LevelState after;
    // Equals farthest when nothing new opens; a larger value also makes the test check that
    // level's button.
    unsigned farthestAfter;
    int starsAfter;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

// MapTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MapReturnTest : public MapTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(MapReturnTest, AwardsStarsAndOpensOnlyWhatTheLevelEarned) {
    const ReturnCase& c = GetParam();
    data()->setFarthest(c.farthest);
    data()->setCurLevel(c.level);
    // The first map is shown with the old state, so that the change made later counts as earned in
    // between.
    data()->setCurLevelState(c.before);
    MapScene* map = enterMap();
    ASSERT_NE(map, nullptr);
    startFromMap(map, c.level);
    // A fatal failure inside startFromMap returns from that helper alone, so this check is what
    // ends the test when no level started.
    ASSERT_EQ(playScenesBuilt, 1) << "the goal dialog's Start did not start it";
    EXPECT_EQ(data()->getLifeCount(), 4) << "starting a level spends one life";
    host().advance(1.2);

    data()->setCurLevelState(c.after);
    map = enterMap();
    // New stars arrive big and shrink into place; stars already earned do not.
    Node* firstStar = map->getLevelButton(c.level)->getChildByTag(MapScene::kStarTags[0]);
    // enterMap has advanced just 0.1 s, so an awarded star is still well above its final size. The
    // comparison relies on LevelState values rising with the result. A failed level has no first
    // star, and the null pointer then gives false, as expected.
    EXPECT_EQ(firstStar && firstStar->getScale() > 1.5f, c.after > c.before);
    host().advance(2);
    EXPECT_EQ(data()->getFarthest(), c.farthestAfter);
    EXPECT_EQ(starsOn(map->getLevelButton(c.level)), c.starsAfter);
    // Asking for a level past the last one must give null, not a button.
    EXPECT_EQ(map->getLevelButton(MapScene::kLevelCount + 1), nullptr);
    // Only a case that opens a level gets here, such as 5 to 6; at 150 the farthest level stays
    // the same and there is no next button to look at.
    if (c.farthestAfter > c.farthest) {
        MenuItemSprite* opened = map->getLevelButton(c.farthestAfter);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isEnabled());
    }
}

// Farthest moves only when the farthest level itself is passed and another follows: 5 becomes 6,
// while 150 stays. A replay of level 4 leaves farthest at 10 whether its stars improve from 1 to 3
// or stay at 2.
INSTANTIATE_TEST_SUITE_P(
    Returns, MapReturnTest,
    ::testing::Values(ReturnCase{"FirstPassOpensTheNext", 5, 5, LevelStateOpen, LevelStateGood, 6, 2},
                      ReturnCase{"LastLevelOpensNothing", 150, 150, LevelStateOpen, LevelStatePassed, 150, 1},
                      ReturnCase{"ReplayAwardsBetterStarsOnly", 10, 4, LevelStatePassed, LevelStatePerfect, 10, 3},
                      ReturnCase{"FailedLevelOpensNothing", 7, 7, LevelStateOpen, LevelStateOpen, 7, 0},
                      ReturnCase{"ReplayWithoutBetterStars", 10, 4, LevelStateGood, LevelStateGood, 10, 2}),
    case_names::ByName());

TEST_F(MapTest, NoLivesAsksForAnInterstitialFromLevelElevenOn) {
    // The two values sit on either side of the limit: 10 must ask for no advert, 11 for exactly
    // one.
    for (unsigned farthest : {10u, 11u}) {
        data()->setFarthest(farthest);
        // Takes however many lives there are at this moment, so both rounds enter the map with
        // none.
        data()->takeLife(unsigned(data()->getLifeCount()));
        // Without this the second round would also count calls left from the first.
        host().bridge().clearCalls();
        enterMap();
        EXPECT_EQ(host().bridge().callCount("displayInterstitial"), farthest >= 11 ? 1u : 0u) << farthest;
    }
}

TEST_F(MapTest, DragPastEitherEndGivesLittleAndSpringsBack) {
    MapScene* map = enterMap();
    Layer* layer = map->getMapLayer();
    ASSERT_FLOAT_EQ(layer->getPositionY(), map->getMaxY());

    host().touchBegan(384, 500);
    host().touchMoved(384, 520);
    // A pull of 20 past the end is followed in full; the other end below shows where the give
    // stops.
    EXPECT_NEAR(layer->getPositionY(), map->getMaxY() + 20, 0.01);
    host().touchEnded(384, 520);
    host().advance(1);
    // The spring back may stop within kStopThreshold of the end, so an exact comparison would be
    // too strict.
    EXPECT_NEAR(layer->getPositionY(), map->getMaxY(), MapScene::kStopThreshold);

    layer->setPositionY(map->getMinY());
    host().touchBegan(384, 500);
    host().touchMoved(384, 470);
    // The finger moves 30 but the layer goes only 20 past the end, which is the limit of the give.
    EXPECT_NEAR(layer->getPositionY(), map->getMinY() - 20, 0.01);
    host().touchEnded(384, 470);
    host().advance(1);
    EXPECT_NEAR(layer->getPositionY(), map->getMinY(), MapScene::kStopThreshold);
}

TEST_F(MapTest, OnlyAQuickReleaseGlides) {
    MapScene* map = enterMap();
    Layer* layer = map->getMapLayer();
    // Starts in the middle of the road, where a drag of 40 and the glide after it do not run into
    // the limits at the ends.
    layer->setPositionY(map->scrollForLevel(75));

    host().touchBegan(384, 400);
    host().touchMoved(384, 360);
    // This pause between the last move and the release is the only difference from the second drag
    // below.
    host().advance(0.03);
    host().touchEnded(384, 360);
    EXPECT_FALSE(map->hasInertia()) << "released 0.03 s after the last move";
    float still = layer->getPositionY();
    host().advance(0.5);
    EXPECT_FLOAT_EQ(layer->getPositionY(), still);

    host().touchBegan(384, 400);
    host().touchMoved(384, 360);
    host().touchEnded(384, 360);
    EXPECT_TRUE(map->hasInertia());
    float released = layer->getPositionY();
    host().advance(0.5);
    // The finger went down, so a glide in the same direction lowers Y further, here by more than
    // 10 in half a second.
    EXPECT_LT(layer->getPositionY(), released - 10) << "a fling keeps the map moving";
}

TEST_F(MapTest, TapsWithADialogOpenDoNothing) {
    MapScene* map = enterMap();
    // The longer wait lets the settings dialog open before the taps that it must block.
    tapNode(map->getTopButton(MapScene::TopSetting), 0.6);
    ASSERT_NE(dialog(SettingLayer::kTag), nullptr);
    tapNode(map->getLevelButton(1));
    tapNode(map->getTopButton(MapScene::TopDailyBonus));
    EXPECT_EQ(playScenesBuilt, 0);
    EXPECT_EQ(dialog(16), nullptr);
    // A new installation has 5 lives; a level started behind the dialog would have left 4.
    EXPECT_EQ(data()->getLifeCount(), 5);
}

TEST_F(MapTest, WithoutAPlaySceneATapStaysOnTheMapAndCostsNothing) {
    LevelLauncher::setPlaySceneFactory(nullptr);
    MapScene* map = enterMap();
    // Cleared here so that the message checked below can only come from this attempt.
    Log::clear();
    startFromMap(map, 1);
    host().advance(1.5);
    // The local variable hides the fixture's map(), hence this->. The same pointer means the map
    // was neither replaced nor rebuilt.
    EXPECT_EQ(this->map(), map);
    EXPECT_EQ(data()->getLifeCount(), 5);
    EXPECT_TRUE(Log::contains("no play scene is registered"));
    // The goal dialog comes back, so the player can close it or try again.
    auto* goal = dynamic_cast<LevelGoalLayer*>(dialog(LevelGoalLayer::kTag));
    ASSERT_NE(goal, nullptr);
    // 384 is half the design width of 768, so the panel is back in the middle and not left where
    // it slid out.
    EXPECT_NEAR(goal->getLayerBG()->getPositionX(), 384, 1);
}

TEST_F(MapTest, ShortOrMissingLayoutLeavesLevelsWithoutButtons) {
    std::string dir = writable() + "layout/";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, which writes the file out before anything reads it.
        std::ofstream out(dir + "levelConfig.plist");
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
               "<dict><key>xPos</key><real>300</real><key>yPos</key><real>400</real></dict>"
               "<dict><key>xPos</key><real>420</real><key>yPos</key><real>500</real></dict>"
               "<dict><key>xPos</key><string>oops</string></dict></array></plist>";
    }
    std::vector<std::string> roots = FileUtils::getInstance()->getResourceRoots();
    // Put in front of the other roots, so this short layout is found before the regular one.
    roots.insert(roots.begin(), dir);
    ScopedSearchPaths paths(roots, FileUtils::getInstance()->getSearchPaths());
    // Of three entries only two have a usable position: the third has text for xPos and no yPos,
    // and it must not become a button at some default place.
    EXPECT_EQ(LevelPositions::read(150).size(), 2u);
    EXPECT_TRUE(LevelPositions::read(150, "nowhere.plist").empty());

    MapScene* map = enterMap();
    ASSERT_NE(map->getLevelButton(2), nullptr);
    EXPECT_EQ(map->getLevelButton(3), nullptr);
    ASSERT_NE(map->getComingSoon(), nullptr);
    // The sign goes above the last button that exists, level 2 here, not above a level the layout
    // does not place.
    EXPECT_GT(map->getComingSoon()->getPositionY(), map->getLevelButton(2)->getPositionY());
}

TEST_F(MapTest, PhotoFlagWithoutItsPictureKeepsThePlainMarker) {
    // Only the flag is set; no picture is stored for it.
    data()->setHasPhoto(0, true);
    MapScene* map = enterMap();
    ASSERT_NE(map->getMarker(), nullptr);
    EXPECT_TRUE(map->getMarker()->getChildren().empty()) << "no face to wear";
}

TEST_F(MapTest, PhotoCoinsNeverShowANegativeBalance) {
    data()->giveCurCoins(5);
    data()->setIsShowUpdateCoin(true);
    MapScene* map = enterMap();
    // With just 5 coins the count starts at 0, not below it, and has reached the real balance
    // three seconds later.
    EXPECT_EQ(map->getCoinLabel()->getString(), "0");
    host().advance(3);
    EXPECT_EQ(map->getCoinLabel()->getString(), "5");
}

TEST_F(MapTest, BackKeyAsksTheHostToExit) {
    enterMap();
    EXPECT_TRUE(host().keyBack());
    EXPECT_EQ(host().bridge().callCount("exit"), 1u);
}

// A window that turns narrower while the map is shown: the road shrinks to
// the new width, the corner buttons come back inside the screen and the same
// level stays in the middle.
TEST_F(MapTest, ANewWindowShapeLaysTheMapOutAgain) {
    data()->setFarthest(40);
    data()->setCurLevel(30);
    MapScene* map = enterMap();
    ASSERT_NE(map, nullptr);
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    // A button's position is relative to its menu, so the menu's offset is added before the layer,
    // with its scroll and scale, converts the sum to world space.
    auto worldOf = [map](unsigned level) {
        return map->getMapLayer()->convertToWorldSpace(map->getLevelButton(level)->getPosition() +
                                                       map->getLevelMenu()->getPosition());
    };
    const float middleBefore = worldOf(30).y;

    // Keeps the height and narrows the width to 500/1136 of it, so any change comes from the shape
    // alone.
    director->setFrameSize(frame.height * 500 / 1136, frame.height);
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    EXPECT_NEAR(map->getMapScale(), visible.width / 768, 0.01f);
    MenuItem* setting = map->getTopButton(MapScene::TopSetting);
    EXPECT_LE(setting->getPositionX() + setting->getContentSize().width / 2, origin.x + visible.width + 1);
    const Vec2 button = worldOf(30);
    EXPECT_GT(button.x, origin.x);
    EXPECT_LT(button.x, origin.x + visible.width);
    // The road is scaled anew, so the level may shift a little, but by no more than 40 units.
    EXPECT_NEAR(button.y, middleBefore, 40) << "the level in the middle moved away";
    director->setFrameSize(frame.width, frame.height);
}

namespace {
// Where a node and its own pictures (a panel's heart, coin and plus) stand
// on screen.
Rect drawnArea(Node* node) {
    // Converts two opposite corners and sorts them, so a mirrored node still gives a rectangle
    // with positive width and height.
    auto world = [](Node* of) {
        Vec2 a = of->convertToWorldSpace(Vec2::ZERO), b = of->convertToWorldSpace(Vec2(of->getContentSize().width, of->getContentSize().height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    Rect area = world(node);
    // Takes in direct children only; pictures nested deeper do not widen the area.
    for (Node* child : node->getChildren()) area = area.unionWithRect(world(child));
    return area;
}
} // namespace

// The top bar and the sign above the last level keep inside the screen and
// clear of each other, at the design width and in a window much narrower.
TEST_F(MapTest, TheTopBarAndTheLastSignStayWholeOnScreen) {
    data()->setFarthest(150);
    data()->setCurLevel(150);
    MapScene* map = enterMap();
    ASSERT_NE(map, nullptr);
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    // The host's own width comes first, then the narrow one, so the second round also covers a
    // change of shape on a map already shown.
    for (float width : {frame.width, frame.height * 500 / 1136}) {
        SCOPED_TRACE("window " + std::to_string(int(width)) + " wide");
        director->setFrameSize(width, frame.height);
        host().advance(1);
        const float left = director->getVisibleOrigin().x;
        const float right = left + director->getVisibleSize().width;
        const Rect life = drawnArea(map->getTopButton(MapScene::TopLife));
        const Rect coin = drawnArea(map->getTopButton(MapScene::TopCoin));
        const Rect photo = drawnArea(map->getPhotoButton());
        EXPECT_GE(life.getMinX(), left);
        EXPECT_LT(life.getMaxX(), coin.getMinX()) << "the lives panel runs into the coins";
        EXPECT_LT(coin.getMaxX(), photo.getMinX()) << "the coins run into the photo button";
        EXPECT_LE(photo.getMaxX(), right);
        ASSERT_NE(map->getComingSoon(), nullptr);
        const Rect sign = drawnArea(map->getComingSoon());
        EXPECT_GE(sign.getMinX(), left) << "the sign's words are cut at the left edge";
        EXPECT_LE(sign.getMaxX(), right);
    }
    director->setFrameSize(frame.width, frame.height);
}

// Coming back from a won level through the fade, the new stars and the walk
// to the next level start once the map is fully on screen, not behind the black.
TEST_F(MapTest, ReturnStarsWaitForTheFadeToEnd) {
    data()->setFarthest(5);
    data()->setCurLevel(5);
    data()->setCurLevelState(LevelStateOpen);
    ASSERT_NE(enterMap(), nullptr);
    data()->setCurLevelState(LevelStateGood);
    Scene* next = MapScene::createScene();
    // The new scene is not running yet, so map() would still find the old map; the new one is
    // taken from the scene's first child.
    auto* back = dynamic_cast<MapScene*>(next->getChildren().front());
    ASSERT_NE(back, nullptr);
    Director::getInstance()->replaceScene(TransitionFade::create(1, next));
    // 0.7 s into a fade of 1 s: past the halfway swap of scenes, but before the end.
    host().advance(0.7);
    ASSERT_TRUE(back->isRunning()) << "the new map takes its place halfway through the fade";
    // The button is built with the stars the level has; the award replaces
    // them with big ones that shrink into place.
    Node* built = back->getLevelButton(5)->getChildByTag(MapScene::kStarTags[0]);
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->getScale(), 1) << "no award behind the black";
    EXPECT_EQ(back->getMarker()->getNumberOfRunningActions(), 1u) << "only its pulse";
    // The opening of the next level waits as well, not just the stars.
    EXPECT_EQ(data()->getFarthest(), 5u);
    // 1.1 s in all, so the fade has ended and the award is about 0.1 s old.
    host().advance(0.4);
    // Looked up again because the award put a new node in place of the built one.
    Node* star = back->getLevelButton(5)->getChildByTag(MapScene::kStarTags[0]);
    ASSERT_NE(star, nullptr);
    EXPECT_GT(star->getScale(), 1.5f) << "it is still dropping in";
    // The next level is recorded while the star is still dropping, not after the animations
    // finish.
    EXPECT_EQ(data()->getFarthest(), 6u);
    host().advance(2);
    EXPECT_NEAR(star->getScale(), 1, 1e-4);
    EXPECT_EQ(starsOn(back->getLevelButton(5)), 2);
}

// Pieces: their pictures, kind changes, bombs and the animations the board
// waits for.
#include "BoardFixture.h"
#include "platform/ActionInterval.h"

namespace {

// Checks single pieces: which picture and colour they take, how they turn into bombs, gingerbread
// men or dirty treats, and how they fall, explode and disappear. Kind, bomb, dirt and colour
// together decide the picture, so tests change one of them and read the name back. State such as
// the kind or the dirt flag changes at once, while movement and removal need the piece in the
// scene and time moved on by host->advance. Special treats draw their colour from the current
// level, so tests that depend on it call useLevel with a single colour first.
class CandyTest : public BoardTest {};

TEST_F(CandyTest, NewPieceTakesItsPictureAndColourFromKindBombAndDirt) {
    useLevel(makeLevel(1, 1, {{"numberOfColours", "[3]"}}));
    // A bomb's picture replaces the treat's and is numbered by colour, as in bomb_vert_5 for pink;
    // the colour bomb has one picture for all. Dirt shows as the ending 5 in place of 0.
    struct Case { CandyType kind; BombType bomb; bool dirty; const char* picture; ColorType color; } cases[] = {
        {CandyBlue, BombNone, false, "fruit_2_0.png", ColorBlue},
        {CandyBlue, BombNone, true, "fruit_2_5.png", ColorBlue},
        {CandyRed, BombHorn, false, "bomb_horn_0.png", ColorRed},
        {CandyPink, BombVert, false, "bomb_vert_5.png", ColorPink},
        {CandyYellow, BombRect, false, "bomb_rect_1.png", ColorYellow},
        {CandyGreen, BombBigXCross, false, "bomb_cross_3.png", ColorGreen},
        {CandyGreen, BombColor, false, "bomb_color_0.png", ColorGreen},
        {CandyAdjacentClear, BombNone, false, "fruit_10_0.png", ColorNone},
        {CandyMouse, BombNone, false, "fruit_11_0.png", ColorNone},
        {CandyDrop, BombNone, false, "fruit_8_0.png", ColorNone},
        {CandyColorless6, BombNone, false, "fruit_6_0.png", ColorNone},
        // Special treats draw their colour from the level (green only here).
        {CandyGingerbread, BombNone, false, "fruit_9_4.png", ColorGreen},
        {CandyTimeBomb, BombNone, false, "fruit_12_3.png", ColorGreen},
    };
    for (const Case& c : cases) {
        Candy* candy = Candy::create(c.kind, c.bomb, c.dirty);
        ASSERT_NE(candy, nullptr);
        EXPECT_EQ(candy->getName(), c.picture) << c.kind << "/" << c.bomb;
        EXPECT_EQ(candy->getColorType(), c.color) << c.kind << "/" << c.bomb;
        // The recorded bomb follows the piece's bomb for basic kinds and stays BombNone for the
        // others, so the two getters can differ.
        EXPECT_EQ(candy->getUpdateBomb(), isBasicBomb(c.bomb) ? c.bomb : BombNone);
        EXPECT_EQ(candy->getChildByTag(Candy::kTagRectEffect) != nullptr, c.bomb == BombRect);
        EXPECT_TRUE(candy->getIsFallCompleted());
        EXPECT_EQ(candy->getFallStartDepth(), -1);
        EXPECT_FALSE(candy->getValueBoard()->isVisible());
        EXPECT_FALSE(candy->getTimeLabel()->isVisible());
    }
}

TEST_F(CandyTest, MouseAndAdjacentClearRefuseToBecomeBombs) {
    for (CandyType kind : {CandyMouse, CandyAdjacentClear}) {
        Candy* candy = Candy::create(kind);
        candy->changeToBomb(BombHorn);
        EXPECT_EQ(candy->getCandyType(), kind);
        EXPECT_EQ(candy->getBombType(), BombNone);
        EXPECT_EQ(candy->getUpdateBomb(), BombNone);
    }
}

TEST_F(CandyTest, SpecialTreatTurnedIntoABombBecomesAnOrdinaryTreatOfItsColour) {
    // Purple is the level's one colour, so the gingerbread man must draw it. That makes the
    // ordinary kind and the number 4 in the bomb's picture predictable.
    useLevel(makeLevel(1, 1, {{"numberOfColours", "[4]"}}));
    engine::RefPtr<Candy> ginger = Candy::create(CandyGingerbread);
    ASSERT_EQ(ginger->getColorType(), ColorPurple);
    ginger->changeToBomb(BombVert);
    EXPECT_EQ(ginger->getCandyType(), CandyPurple);
    EXPECT_EQ(ginger->getBombType(), BombVert);
    EXPECT_EQ(ginger->getUpdateBomb(), BombVert);
    EXPECT_EQ(ginger->getName(), "bomb_vert_4.png");
    EXPECT_TRUE(effectPlayed("bomb_create.mp3"));

    Candy* timeBomb = Candy::create(CandyTimeBomb);
    timeBomb->setLeftTime(9);
    ASSERT_TRUE(timeBomb->getTimeLabel()->isVisible());
    EXPECT_EQ(timeBomb->getTimeLabel()->getString(), "9");
    timeBomb->changeToBomb(BombRect, true);
    EXPECT_EQ(timeBomb->getCandyType(), CandyPurple);
    // The piece is no time bomb any more, so its countdown has to vanish along with the old kind.
    EXPECT_FALSE(timeBomb->getTimeLabel()->isVisible());
    EXPECT_NE(timeBomb->getChildByTag(Candy::kTagRectEffect), nullptr);
}

TEST_F(CandyTest, ColourBombLosesItsColourAndColourlessPiecesKeepTheirPicture) {
    Candy* red = Candy::create(CandyRed, BombRect);
    red->changeToBomb(BombColor, true);
    EXPECT_EQ(red->getColorType(), ColorNone);
    EXPECT_EQ(red->getName(), "bomb_color_0.png");
    EXPECT_EQ(red->getChildByTag(Candy::kTagRectEffect), nullptr);
    EXPECT_EQ(red->getUpdateBomb(), BombColor);

    Candy* drop = Candy::create(CandyDrop);
    drop->changeToBomb(BombHorn, true);
    // A drop has no colour to choose a bomb picture by. It keeps its own picture although its bomb
    // type has changed.
    EXPECT_EQ(drop->getName(), "fruit_8_0.png");
    EXPECT_EQ(drop->getBombType(), BombHorn);

    // The swap blasts are no basic bomb: nothing is recorded for them.
    Candy* blue = Candy::create(CandyBlue, BombHorn);
    blue->changeToBomb(BombCross, true);
    EXPECT_EQ(blue->getUpdateBomb(), BombHorn);
}

TEST_F(CandyTest, ChangeToGingerBreadAndBombAfterDelay) {
    Candy* candy = Candy::create(CandyYellow, BombRect, true);
    scene->addChild(candy);
    // The change strips the bomb, its effect child and the dirt as well as the old kind.
    // Gingerbread pictures run one ahead of the colour number: blue is 2 and gives fruit_9_3.
    candy->changeToGingerBread(ColorBlue);
    EXPECT_EQ(candy->getCandyType(), CandyGingerbread);
    EXPECT_EQ(candy->getColorType(), ColorBlue);
    EXPECT_EQ(candy->getBombType(), BombNone);
    EXPECT_FALSE(candy->getIsDirty());
    EXPECT_EQ(candy->getName(), "fruit_9_3.png");
    EXPECT_EQ(candy->getChildByTag(Candy::kTagRectEffect), nullptr);

    Candy* later = Candy::create(CandyRed);
    scene->addChild(later);
    later->changeToBombAfterDelay(BombHorn, 0.4f);
    // The two steps stand on either side of the 0.4 seconds: nothing has changed at 0.3, and the
    // bomb is there at 0.5.
    host->advance(0.3);
    EXPECT_EQ(later->getBombType(), BombNone);
    host->advance(0.2);
    EXPECT_EQ(later->getBombType(), BombHorn);
}

TEST_F(CandyTest, DirtTurnsOnAndOffInSixFrames) {
    Candy* candy = Candy::create(CandyGreen);
    scene->addChild(candy);
    // The return value is the length of the animation, for callers that have to wait. The flag and
    // the picture name are already final when the call returns.
    EXPECT_FLOAT_EQ(candy->dirtyFruit(), 0.6f);
    EXPECT_TRUE(candy->getIsDirty());
    EXPECT_EQ(candy->getName(), "fruit_3_5.png");
    EXPECT_FLOAT_EQ(candy->cleanFruit(), 0.6f);
    EXPECT_FALSE(candy->getIsDirty());
    EXPECT_EQ(candy->getName(), "fruit_3_0.png");
}

TEST_F(CandyTest, ValueBoardAndTimeLabelShowTheirNumbers) {
    Candy* candy = Candy::create(CandyRed);
    candy->setCandyAdd(3);
    EXPECT_TRUE(candy->getValueBoard()->isVisible());
    EXPECT_EQ(candy->getValueLabel()->getString(), "3");
    candy->setCandyAdd(0);
    EXPECT_FALSE(candy->getValueBoard()->isVisible());

    scene->addChild(candy);
    candy->setLeftTime(12);
    EXPECT_EQ(candy->getTimeLabel()->getString(), "12");
    EXPECT_FLOAT_EQ(candy->getRotation(), 0);
    // The last moves shake the bomb: five rounds of -7, +7, +7, -7 degrees.
    candy->setLeftTime(3);
    // One round takes the angle through -7, 0, 7 and 0, so the piece ends upright however many
    // rounds are played. A countdown of 12 left it still.
    host->advance(0.03);
    EXPECT_NEAR(candy->getRotation(), -7, 1e-3);
    host->advance(0.6);
    EXPECT_NEAR(candy->getRotation(), 0, 1e-3);
}

TEST_F(CandyTest, DisappearRemovesThePieceAfterItsAnimation) {
    // Held here so the pieces can still be asked for their parent once the
    // board has let go of them.
    engine::RefPtr<Candy> quiet = Candy::create(CandyRed);
    engine::RefPtr<Candy> loud = Candy::create(CandyBlue);
    scene->addChild(quiet);
    scene->addChild(loud);
    quiet->disappear(false);
    loud->disappear(true);
    EXPECT_TRUE(effectPlayed("candy_disappear.mp3"));
    host->advance(0.2);
    EXPECT_EQ(quiet->getParent(), nullptr);
    EXPECT_EQ(loud->getParent(), nullptr);
}

TEST_F(CandyTest, GingerbreadRemovalIsAnnouncedAndMouseCries) {
    useLevel(makeLevel(1, 1));
    engine::RefPtr<Candy> ginger = Candy::create(CandyGingerbread);
    scene->addChild(ginger);
    ginger->disappear(true);
    auto announced = eventsNamed("GingerbreadCleared");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].get("GingerBreadCleared"), "1");
    EXPECT_FALSE(ginger->isVisible());

    engine::RefPtr<Candy> mouse = Candy::create(CandyMouse);
    scene->addChild(mouse);
    mouse->disappear(true);
    // A mouse stays longer than the ordinary treats above: it is still in the scene after 0.1
    // seconds and gone by 0.25.
    host->advance(0.1);
    EXPECT_NE(mouse->getParent(), nullptr);
    host->advance(0.15);
    EXPECT_EQ(mouse->getParent(), nullptr);
    EXPECT_EQ(ginger->getParent(), nullptr);
}

TEST_F(CandyTest, ShineRunsUntilStopped) {
    Candy* candy = Candy::create(CandyRed);
    scene->addChild(candy);
    candy->shine();
    host->advance(0.15);
    EXPECT_NEAR(candy->getScale(), 1.05f, 1e-3);
    candy->stopAnimation();
    EXPECT_EQ(candy->getActionByTag(Candy::kTagShine), nullptr);
    // Stopping removes the tagged action at once. The scale is read a little later, when it must
    // be back at 1 and not stuck at a size from the middle of the shine.
    host->advance(0.2);
    EXPECT_NEAR(candy->getScale(), 1.0f, 1e-4);
}

TEST_F(CandyTest, ExplodePlaysTheBombsSoundAndHandsOffItsBeams) {
    Box* box = buildBox(makeLevel(2, 1, {{"bomb", "[[0,0,2],[1,0,3]]"}}));
    ASSERT_NE(box, nullptr);
    Candy* vert = box->getTile(0, 0)->getCandy();
    Candy* rect = box->getTile(1, 0)->getCandy();
    vert->explode();
    // The bomb type is cleared as soon as the explosion starts, while the piece itself leaves when
    // its animation is over.
    EXPECT_EQ(vert->getBombType(), BombNone);
    EXPECT_TRUE(effectPlayed("hengshuboom.mp3"));
    int beams = 0;
    // The beam is a child of the scene and not of the piece, so it can outlast it. Beams are
    // counted before the second bomb goes off, so that one cannot add to the number.
    for (engine::Node* child : scene->getChildren())
        if (child->getName() == "rainbow.png") {
            ++beams;
            EXPECT_FLOAT_EQ(child->getRotation(), 90);
        }
    EXPECT_EQ(beams, 1);
    rect->explode();
    EXPECT_TRUE(effectPlayed("bomb_active.mp3"));
    host->advance(0.5);
    EXPECT_EQ(vert->getParent(), nullptr);
    EXPECT_EQ(rect->getParent(), nullptr);
}

TEST_F(CandyTest, FallPlaysTheQueueThenLands) {
    Candy* candy = Candy::create(CandyRed);
    candy->setPosition(100, 300);
    scene->addChild(candy);
    candy->getFallActions().emplace_back(engine::MoveBy::create(0.1f, {0, -69}));
    candy->getFallActions().emplace_back(engine::DelayTime::create(0.1f));
    candy->getFallActions().emplace_back(engine::DelayTime::create(0.1f));
    candy->setFallDelay(0.3f);
    candy->setWaitingTime(2);
    // The two trailing delays of 0.1 are dropped and the move stays. Each takes 0.1 off the fall
    // delay, 0.3 to 0.1, and one off the waiting time, 2 to 0.
    candy->removeEmptyAction(0.1f);
    EXPECT_EQ(candy->getFallActions().size(), 1u);
    EXPECT_NEAR(candy->getFallDelay(), 0.1f, 1e-5);
    EXPECT_EQ(candy->getWaitingTime(), 0);

    candy->fall();
    EXPECT_TRUE(candy->getFallActions().empty());
    EXPECT_FALSE(candy->getIsFallCompleted());
    host->advance(0.2);
    // While it bounces it stands on its bottom edge.
    EXPECT_EQ(candy->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // The move ends at 300 - 69 = 231 for the centre. With the anchor on the bottom edge the same
    // place reads half a height lower, and landing must restore both anchor and position.
    EXPECT_NEAR(candy->getPositionY(), 231 - candy->getContentSize().height / 2, 1e-3);
    host->advance(0.5);
    EXPECT_TRUE(candy->getIsFallCompleted());
    EXPECT_EQ(candy->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_NEAR(candy->getPositionY(), 231, 1e-3);
    EXPECT_TRUE(effectPlayed("fruit_land.mp3"));
}

} // namespace

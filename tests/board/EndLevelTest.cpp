// The end of a level: when it counts as won, the bombs left on the board,
// the celebration, the result the screen is asked to show and the board
// sliding away.
#include "EndFixture.h"

namespace {

class EndLevelTest : public EndFixture {};

// Modes 3 and 4 also weigh the covers cleared against the goal. With a goal of 5, 4 cleared is too
// few while both 5 and 6 are enough, so going past the goal does no harm.
TEST_F(EndLevelTest, CompleteWhenTargetsMetAndInCoverModesEveryCoverCleared) {
    struct Case {
        const char* mode;
        bool targets;
        unsigned cleared, goal;
        bool complete;
    };
    const Case cases[] = {
        {"1", true, 0, 5, true},   // covers only count in the cover modes
        {"1", false, 5, 5, false},
        {"2", true, 0, 5, true},
        {"3", true, 4, 5, false},
        {"3", true, 5, 5, true},
        {"4", true, 4, 5, false},
        {"4", true, 6, 5, true},
        {"4", false, 5, 5, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(buildWithEnd(plainBoard(3, 3, c.mode)));
        // Goal and count are kept in the DataManager singleton rather than on the board, so every
        // case sets both and inherits nothing from the one before.
        DataManager::getInstance()->setCurJerryGoal(c.goal);
        DataManager::getInstance()->setCurJerryClear(c.cleared);
        box->setIsTargetComplete(c.targets);
        EXPECT_EQ(end->checkCompleteLevel(), c.complete) << "mode " << c.mode << " cleared " << c.cleared;
        box->removeFromParent();
    }
}

TEST_F(EndLevelTest, ClearBombInBoxSetsOffEveryBombTheClearingPassCanReach) {
    Picture p;
    p.pieces = {"RYB", "GPK", "RYB"};
    // Rows are drawn top first, so the m in the last row stands on cell (0, 0).
    p.locks = {"...", "...", "m.."};
    ASSERT_TRUE(buildWithEnd(p));
    ASSERT_TRUE(piece(0, 0)) << "the machine holds no piece";
    piece(2, 2)->changeToBomb(BombRect, true);
    piece(1, 1)->changeToBomb(BombColor, true);
    piece(0, 0)->changeToBomb(BombHorn, true);  // under the machine: out of reach
    piece(2, 0)->changeToBomb(BombXCross, true);  // sweeps nothing

    end->clearBombInBox();

    EXPECT_EQ(box->getGameState(), GameStateClearingBombs);
    EXPECT_EQ(kindAt(2, 2), -1) << "the area bomb went off";
    EXPECT_EQ(piece(0, 0)->getBombType(), BombHorn);
    // The colour bomb waits, pulsing, for the board to settle.
    ASSERT_TRUE(piece(1, 1));
    EXPECT_TRUE(piece(1, 1)->getIsBombing());
    // These two are passed over for different reasons: the first by its cell, which the machine
    // covers, the second by its bomb kind, though its cell is free.
    EXPECT_FALSE(BoxEndPart::isRemovableBomb(at(0, 0)));
    EXPECT_FALSE(BoxEndPart::isRemovableBomb(at(2, 0)));
}

TEST_F(EndLevelTest, CelebrationHopsColumnByColumnAndLastsAtLeastASecond) {
    ASSERT_TRUE(buildWithEnd(plainBoard(12, 2)));
    // Column 11 starts its hop after 11 * 0.05 = 0.55 s and the hop takes another 0.55 s, 1.10 s
    // in all.
    EXPECT_FLOAT_EQ(end->celebrate(), 11 * 0.05f + 0.55f);
    EXPECT_TRUE(piece(0, 0)->getActionByTag(Candy::kTagShine));
    EXPECT_TRUE(piece(11, 1)->getActionByTag(Candy::kTagShine));
    // The last column holding a treat sets the time, not the board's width.
    for (int y = 0; y < 2; ++y)
        at(11, y)->setItemType(ItemNone);
    // Now column 10 is the last to hop: 0.50 + 0.55 = 1.05 s, still above the one-second minimum.
    EXPECT_FLOAT_EQ(end->celebrate(), 10 * 0.05f + 0.55f);

    ASSERT_TRUE(buildWithEnd(plainBoard(4, 2)));
    // Four columns need only 3 * 0.05 + 0.55 = 0.70 s, so the minimum applies.
    EXPECT_FLOAT_EQ(end->celebrate(), 1.0f);
}

TEST_F(EndLevelTest, WonLevelCelebratesThenOpensTheCompleteDialogAndSlidesAway) {
    ASSERT_TRUE(buildWithEnd(plainBoard(5, 4)));
    box->setIsTargetComplete(true);
    // Score and one-star mark are equal on purpose: reaching the mark exactly is enough to win.
    setOneStarScore(1000);
    setLevelScore(1000);
    box->setGameState(GameStateOver);

    end->completeLevel();
    const float party = 1.0f;  // five columns hop within the minimum second
    host->advance(party + 2.4);
    EXPECT_TRUE(scene->endings.empty()) << "the dialog waits for the well-done banner";
    const auto music = host->audio().musicPlayed();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0], "win.mp3");
    EXPECT_FALSE(host->audio().isMusicLooping());
    // The clock goes from 3.4 s to 3.6 s, so the dialog has to open about 2.5 s after the
    // celebration ends.
    host->advance(0.2);
    EXPECT_EQ(scene->endings, std::vector<std::string>{"complete"});

    // Slid out 2 s after the celebration, to one and a half screens right,
    // level with the board's middle, and hidden.
    engine::Sprite* bg = box->getBoxBg();
    EXPECT_NEAR(bg->getPosition().x, 1.5f * 768, 0.5f);
    EXPECT_NEAR(bg->getPosition().y, box->getRect().getMidY(), 0.5f);
    EXPECT_FALSE(bg->isVisible());

    end->completeLevel();
    host->advance(5);
    EXPECT_EQ(scene->endings.size(), 1u) << "a level ends once";
}

TEST_F(EndLevelTest, TargetsMetWithTooFewPointsFailForScoreAfterTheCelebration) {
    ASSERT_TRUE(buildWithEnd(plainBoard(12, 3)));
    box->setIsTargetComplete(true);
    setOneStarScore(5000);
    // One point short of the mark, the smallest miss there is.
    setLevelScore(4999);
    box->setGameState(GameStateOver);

    end->completeLevel();
    const float party = 11 * 0.05f + 0.55f;
    // The checks stand at 1.05 s and 1.15 s, either side of the 1.10 s celebration. No banner
    // delay follows it, unlike on a win.
    host->advance(party - 0.05);
    EXPECT_TRUE(scene->endings.empty()) << "the treats celebrate first";
    host->advance(0.1);
    EXPECT_EQ(scene->endings, std::vector<std::string>{"failed " + std::to_string(int(FailScore))});
    EXPECT_EQ(box->getFailType(), FailScore);
    EXPECT_TRUE(host->audio().musicPlayed().empty());
    // The board is still sliding when the dialog opens, so it is hidden only later.
    EXPECT_TRUE(box->getBoxBg()->isVisible());
    host->advance(2.5);
    EXPECT_FALSE(box->getBoxBg()->isVisible());
}

TEST_F(EndLevelTest, UnfinishedLevelOffersMovesExceptInTimedModesWhichFailAtOnce) {
    struct Case {
        const char* mode;
        std::string ending;
    };
    const Case cases[] = {
        {"1", "outOfMoves"},
        {"2", "failed 0"},
        {"3", "outOfMoves"},
        {"4", "failed 0"},
        {"5", "outOfMoves"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(buildWithEnd(plainBoard(3, 3, c.mode)));
        // Empties the scene's record so that the comparison below sees this case's ending alone.
        scene->endings.clear();
        box->setGameState(GameStateOver);
        end->completeLevel();
        // The clock has not moved since completeLevel(), so the ending must be asked for within
        // the call itself.
        EXPECT_EQ(scene->endings, std::vector<std::string>{c.ending}) << "mode " << c.mode;
        // Failing slides the board out; the offer keeps it for playing on.
        host->advance(0.5);
        EXPECT_EQ(box->getBoxBg()->isVisible(), c.ending == "outOfMoves") << "mode " << c.mode;
        box->removeFromParent();
    }
}

TEST_F(EndLevelTest, SpecialFailuresWaitForTheirEffectBeforeTheDialog) {
    struct Case {
        FailType reason;
        float wait;
    };
    // A wait of 2.0 s is checked at 1.95 s and 2.05 s, one of 2.2 s at 2.15 s and 2.25 s. A wait
    // of zero must open the dialog inside the call.
    const Case cases[] = {{FailGingerbread, 2.0f}, {FailTimeBomb, 2.2f}, {FailGeneral, 0.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(buildWithEnd(plainBoard(3, 3)));
        scene->endings.clear();
        box->setGameState(GameStateSpecialFail);
        box->setFailType(c.reason);
        end->completeLevel();
        if (c.wait > 0) {
            host->advance(c.wait - 0.05);
            EXPECT_TRUE(scene->endings.empty()) << "reason " << int(c.reason);
            host->advance(0.1);
        }
        EXPECT_EQ(scene->endings, std::vector<std::string>{"failed " + std::to_string(int(c.reason))});
        host->advance(0.5);
        EXPECT_FALSE(box->getBoxBg()->isVisible());
        box->removeFromParent();
    }
}

} // namespace

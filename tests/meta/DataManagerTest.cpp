/*
 * Tests DataManager, which holds the player's progress, settings, boosters, coins and the state of
 * the current level. Saved values go to UserDefault, coins to ItemBalanceStore with a cached copy
 * in memory, and level targets and scores stay in memory only. The tests call a setter, then read
 * the value back through DataManager, straight from the store beneath it, or after restart() to
 * see what was really saved. The later fixtures prepare target and gather records or level files
 * for the checks on orders and board size.
 */
#include <fstream>
#include <functional>

#include "meta/DataManager.h"
#include "meta/MetaFixture.h"
#include "platform/ItemBalanceStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefault.h"
#include "platform/analytics/Analytics.h"
#include "support/FileContents.h"

using engine::UserDefault;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

DataManager* data() {
    return DataManager::getInstance();
}

// Reads the store directly and bypasses the cached coin count, so that the two can be compared.
int balance(const char* item) {
    engine::StoreError error;
    return engine::ItemBalanceStore::getInstance()->getBalance(item, error);
}

} // namespace

using DataManagerTest = MetaTest;

TEST_F(DataManagerTest, FreshInstallReadsTheDefaults) {
    DataManager* d = data();
    EXPECT_EQ(d->getCurLevel(), 1u);
    EXPECT_EQ(d->getFarthest(), 1u);
    EXPECT_EQ(d->getCurLevelState(), LevelStateOpen);
    EXPECT_EQ(d->getLevelState(1), LevelStateOpen);
    EXPECT_EQ(d->getLevelState(2), LevelStateLocked);
    EXPECT_EQ(d->getLevelState(150), LevelStateLocked);
    // Booster stock starts at 3 of each kind, which the arithmetic in later tests builds on.
    for (ExtraBooster kind : {ExtraAddMove, ExtraRectBomb, ExtraColor})
        EXPECT_EQ(d->getExtraToolNum(kind), 3) << kind;
    EXPECT_TRUE(d->isMusicOn());
    EXPECT_TRUE(d->isSoundOn());
    EXPECT_TRUE(d->getIsShowRater());
    EXPECT_FALSE(d->getAdmob());
    EXPECT_FLOAT_EQ(d->getBannerHeight(), 0.0f);
    EXPECT_EQ(d->getBonusDayNum(), 1u);
    EXPECT_FALSE(d->getHasGotBonusToday());
    EXPECT_EQ(d->getLastDailyBonusDate(), 0u);
    EXPECT_EQ(d->getVideoState(), 0u);
    // Neither an online parameter nor a saved amount exists yet, so this is the built-in default.
    EXPECT_EQ(d->getVideoCoins(), 5);
    EXPECT_EQ(d->getLastCutLifeTime(), 0u);
    EXPECT_FALSE(d->getHasPhoto(0));
    EXPECT_FALSE(d->getHasGotCoinByPhoto(0));
    EXPECT_FALSE(d->getIsShowedPhotoGuide());
    EXPECT_FALSE(d->getHasShowExtraGuide(5));
    EXPECT_EQ(d->getCurCoins(), 0u);
    // In-memory record at creation.
    EXPECT_EQ(d->getFreeCoinsCount(), 200u);
    EXPECT_EQ(d->getReadyToChangePhoto(), -1);
    EXPECT_EQ(d->getRoundNum(), 1);
    EXPECT_EQ(d->getServerDate(), 0u);
    EXPECT_EQ(d->getCurDate(), "2024-03-05");
    ASSERT_EQ(d->getBoosters().size(), 4u);
    const char* frames[] = {"tools_remove_one.png", "tools_remove_row.png", "tools_remove_col.png",
                            "tools_remove_color.png"};
    for (int i = 0; i < 4; ++i) {
        const ValueMap& booster = d->getBoosters()[i].asValueMap();
        EXPECT_EQ(engine::findString(booster, "boosterName"), frames[i]);
        EXPECT_EQ(engine::findInt(booster, "boosterNumber"), 1);
        // Kinds are numbered from 1 while the list is indexed from 0.
        EXPECT_EQ(engine::findInt(booster, "boosterKind"), i + 1);
    }
}

// Each setter writes its own saved key (other builds and tools read these
// names) and is durable at once unless the key is one that waits for the next
// flush.
TEST_F(DataManagerTest, SettersWriteTheirKeysAndFlushAsRequired) {
    // The function set runs the setter, stored looks at the raw key without going through
    // DataManager, and flushed tells whether the write must already be on disk when the setter
    // returns.
    struct Case {
        const char* key;
        std::function<void()> set;
        std::function<bool()> stored;
        bool flushed;
    };
    UserDefault* s = UserDefault::getInstance();
    // Enum numbers are part of the save format: ExtraColor ends up in the name "extraTool2", and
    // LevelStateGood is stored as 3. Renumbering either enum would misread existing saves. Flags
    // that are on by default are read with true as the fallback, so a setter that wrote nothing
    // would be noticed. The two entries with false at the end, admob and hasGotCoin2, are the ones
    // that wait for a later flush.
    const Case cases[] = {
        {"curLevel", [] { data()->setCurLevel(7); }, [s] { return s->getIntegerForKey("curLevel") == 7; }, true},
        {"levelState7", [] { data()->setCurLevel(7); data()->setCurLevelState(LevelStateGood); },
         [s] { return s->getIntegerForKey("levelState7") == 3; }, true},
        {"extraTool2", [] { data()->setExtraToolNum(ExtraColor, 9); },
         [s] { return s->getIntegerForKey("extraTool2") == 9; }, true},
        {"musicOn", [] { data()->setMusicOn(false); }, [s] { return !s->getBoolForKey("musicOn", true); }, true},
        {"CookieSoundOn", [] { data()->setSoundOn(false); },
         [s] { return !s->getBoolForKey("CookieSoundOn", true); }, true},
        {"isShowRater", [] { data()->setIsShowRater(false); },
         [s] { return !s->getBoolForKey("isShowRater", true); }, true},
        {"admob", [] { data()->setAdmob(true); }, [s] { return s->getBoolForKey("admob"); }, false},
        {"bHeight", [] { data()->setBannerHeight(88.5f); }, [s] { return s->getFloatForKey("bHeight") == 88.5f; },
         true},
        {"lastDailyBonus", [] { data()->setLastDailyBonusDate(1240305); },
         [s] { return s->getStringForKey("lastDailyBonus") == "1240305"; }, true},
        {"hasGotBonusToday", [] { data()->setHasGotBonusToday(true); },
         [s] { return s->getBoolForKey("hasGotBonusToday"); }, true},
        {"bonusDayNum", [] { data()->setBonusDayNum(4); }, [s] { return s->getIntegerForKey("bonusDayNum") == 4; },
         true},
        {"hasHeadPhoto2", [] { data()->setHasPhoto(2, true); }, [s] { return s->getBoolForKey("hasHeadPhoto2"); },
         true},
        {"hasGotCoin2", [] { data()->setHasGotCoinByPhoto(2, true); },
         [s] { return s->getIntegerForKey("hasGotCoin2") == 1; }, false},
        {"showedPhotoGuide", [] { data()->setIsShowedPhotoGuide(true); },
         [s] { return s->getIntegerForKey("showedPhotoGuide") == 1; }, true},
        {"level12ExtraGuide", [] { data()->setHasShowExtraGuide(12, true); },
         [s] { return s->getBoolForKey("level12ExtraGuide"); }, true},
        {"VideoState", [] { data()->setVideoState(1); }, [s] { return s->getIntegerForKey("VideoState") == 1; },
         true},
        {"farthest", [] { data()->setFarthest(4); },
         [s] { return s->getIntegerForKey("farthest") == 4 && s->getIntegerForKey("levelState4") == 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Clears writes left over from the case before, so that the pending count below speaks for
        // this setter alone.
        s->flush();
        c.set();
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(s->pendingCount() == 0, c.flushed);
    }
}

TEST_F(DataManagerTest, ProgressSurvivesARestart) {
    data()->setCurLevel(12);
    // Has to precede setCurLevelState: opening level 12 writes the state "open" for it, which
    // would overwrite "perfect" if it came later.
    data()->setFarthest(12);
    data()->setCurLevelState(LevelStatePerfect);
    // 3 at the start less 2 leaves the 1 expected after the restart.
    data()->takeExtraToolNum(ExtraRectBomb, 2);
    restart();
    EXPECT_EQ(data()->getCurLevel(), 12u);
    EXPECT_EQ(data()->getFarthest(), 12u);
    EXPECT_EQ(data()->getCurLevelState(), LevelStatePerfect);
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), 1);
}

TEST_F(DataManagerTest, SetFarthestOnlyOpensNewLevelsUpTo150) {
    data()->setFarthest(5);
    EXPECT_EQ(data()->getFarthest(), 5u);
    EXPECT_EQ(data()->getLevelState(5), LevelStateOpen);

    // A level already passed must not be knocked back to "open".
    UserDefault::getInstance()->setIntegerForKey("levelState3", LevelStatePerfect);
    // In turn: the current farthest level, one already passed, no level at all, the first number
    // beyond the last level, and one far beyond it.
    for (unsigned refused : {5u, 3u, 0u, 151u, 400u}) {
        data()->setFarthest(refused);
        EXPECT_EQ(data()->getFarthest(), 5u) << refused;
    }
    EXPECT_EQ(data()->getLevelState(3), LevelStatePerfect);
    EXPECT_EQ(data()->getLevelState(151), LevelStateLocked);
    // The locked answer for 151 is not a saved value; neither the refused call nor the read
    // creates a key.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("levelState151"));

    // A jump from 5 straight to the last level is accepted, so levels need not be opened one by
    // one.
    data()->setFarthest(150);
    EXPECT_EQ(data()->getFarthest(), 150u);
    EXPECT_EQ(data()->getLevelState(150), LevelStateOpen);
}

TEST_F(DataManagerTest, BoosterStockNeverGoesBelowZero) {
    // 3 less 5 stops at 0 and the shortage is not remembered, so giving 2 afterwards makes 2.
    data()->takeExtraToolNum(ExtraColor, 5);
    EXPECT_EQ(data()->getExtraToolNum(ExtraColor), 0);
    data()->giveExtraToolNum(ExtraColor, 2);
    EXPECT_EQ(data()->getExtraToolNum(ExtraColor), 2);
    // A negative gift is limited in the same way: 2 - 7 becomes 0.
    data()->giveExtraToolNum(ExtraColor, -7);
    EXPECT_EQ(data()->getExtraToolNum(ExtraColor), 0);
    data()->setExtraToolNum(ExtraAddMove, -1);
    EXPECT_EQ(data()->getExtraToolNum(ExtraAddMove), 0);
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), 3);
}

TEST_F(DataManagerTest, CoinChangesKeepCacheAndStoreInStepAndAreAnnounced) {
    int announced = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, "CoinNumberChanged",
                                                           [&](engine::Ref*) { ++announced; });
    data()->giveCurCoins(120);
    data()->takeCurCoins(45);
    // 120 - 45 = 75 must appear in three places: the cached count, DataManager's read of the
    // store, and the store itself.
    EXPECT_EQ(data()->getCurCoins(), 75u);
    EXPECT_EQ(data()->getCurCoinsFromDatanbase(), 75);
    EXPECT_EQ(balance("currency_coin"), 75);
    EXPECT_EQ(announced, 2);

    // Only gifts are reported to analytics, as bonus source 1.
    std::string log = readText(analytics::Analytics::logPath());
    // Matched in two parts because the time stamp stands between the event name and the amount.
    EXPECT_NE(log.find("\"event\":\"bonus\",\"ms\":"), std::string::npos) << log;
    EXPECT_NE(log.find("\"amount\":120,\"source\":1"), std::string::npos) << log;
    std::size_t bonusEvents = 0;
    // Starting the next search at + 1 moves past the match just found. One hit in total shows that
    // taking coins wrote no bonus event.
    for (std::size_t at = log.find("\"bonus\""); at != std::string::npos; at = log.find("\"bonus\"", at + 1))
        ++bonusEvents;
    EXPECT_EQ(bonusEvents, 1u) << log;

    restart();
    EXPECT_EQ(data()->getCurCoins(), 75u);
}

TEST_F(DataManagerTest, StoreErrorsAreLoggedWithTheirPlaceAndTheGameGoesOn) {
    data()->giveCurCoins(50);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    int announced = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, "CoinNumberChanged",
                                                           [&](engine::Ref*) { ++announced; });
    // Emptied so that the messages found below come from the failing calls.
    engine::Log::clear();
    // A switch on the whole store and not on one object, so it has to be turned off again before
    // the real balance can be read.
    engine::ItemBalanceStore::setFailureForTesting(true);

    data()->takeCurCoins(20);
    // The cache goes from 50 to 30 although the store refused the change, so the two differ by 20
    // from here on. Observers are told all the same.
    EXPECT_EQ(data()->getCurCoins(), 30u);  // treated as done
    EXPECT_EQ(announced, 1);
    // The text stops before the line number, so moving code does not break the check, but renaming
    // the file or the function does.
    EXPECT_TRUE(engine::Log::contains("DataManagerLives.cpp function:takeCurCoins line:"));
    EXPECT_EQ(data()->getCurCoinsFromDatanbase(), 0);  // a failed read is 0
    EXPECT_TRUE(engine::Log::contains("function:getCurCoinsFromDatanbase line:"));

    engine::ItemBalanceStore::setFailureForTesting(false);
    EXPECT_EQ(balance("currency_coin"), 50);  // the failed take changed nothing underneath
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(DataManagerTest, VideoCoinsFollowTheOnlineParameterWhenItIsANumber) {
    // Does what an operator's edit followed by a refresh would do. The file is closed at the end
    // of its statement, before updateOnlineConfig reads it.
    auto refresh = [&](const std::string& json) {
        std::ofstream(analytics::Analytics::paramsPath()) << json;
        analytics::Analytics::getInstance()->updateOnlineConfig(nullptr);
    };
    EXPECT_EQ(data()->getVideoCoins(), 5);
    refresh(R"({"videoCoins": "12"})");
    EXPECT_EQ(data()->getVideoCoins(), 12);
    refresh(R"({"videoCoins": "oops"})");
    // Text that is no number is ignored, and the last good amount, 12, stays in force.
    EXPECT_EQ(data()->getVideoCoins(), 12);
    refresh(R"({"videoCoins": "-4"})");
    // A negative number does count as a number, but is raised to 0.
    EXPECT_EQ(data()->getVideoCoins(), 0);
    refresh(R"({"videoCoins": 8})");
    // The parameter may be a JSON number as well as a string.
    EXPECT_EQ(data()->getVideoCoins(), 8);
    // Without the parameter the saved amount is used, across restarts too.
    std::remove(analytics::Analytics::paramsPath().c_str());
    restart();
    EXPECT_EQ(data()->getVideoCoins(), 8);
}

TEST_F(DataManagerTest, FreeCoinTestPassesOncePerDateAndOnlyForSaneAmounts) {
    // More than a question: a true answer also stores the current date under "lastSendDate", which
    // is why the second call on the same date gives false.
    EXPECT_TRUE(data()->isSendCoins());
    EXPECT_FALSE(data()->isSendCoins());
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("lastSendDate"), "2024-03-05");

    data()->setCurDate("2024-03-06");
    // The amounts just outside the accepted range of 1 to 500.
    for (unsigned refused : {0u, 501u}) {
        data()->setFreeCoinsCount(refused);
        EXPECT_FALSE(data()->isSendCoins()) << refused;
    }
    data()->setFreeCoinsCount(500);
    // Still passes on 6 March, so the two refusals before it did not use up the date.
    EXPECT_TRUE(data()->isSendCoins());

    data()->setCurDate("");
    // The amount is still an acceptable 500; the empty date alone causes the refusal.
    EXPECT_FALSE(data()->isSendCoins());
}

TEST_F(DataManagerTest, FirstLaunchIsSeenExactlyOnce) {
    // Asking changes the answer: the first call records that the game has been launched. Code that
    // needs the result twice has to keep it.
    EXPECT_TRUE(data()->getIsFirstLaunched());
    EXPECT_FALSE(data()->getIsFirstLaunched());
    restart();
    EXPECT_FALSE(data()->getIsFirstLaunched());
}

TEST_F(DataManagerTest, TargetScoresOnlyForTheStarStates) {
    data()->setTargetScore(LevelStatePassed, 1000);
    data()->setTargetScore(LevelStateGood, 2000);
    data()->setTargetScore(LevelStatePerfect, 3000);
    data()->setTargetScore(LevelStateOpen, 99);
    EXPECT_EQ(data()->getTargetScore(LevelStatePassed), 1000);
    EXPECT_EQ(data()->getTargetScore(LevelStateGood), 2000);
    EXPECT_EQ(data()->getTargetScore(LevelStatePerfect), 3000);
    // The value 99 set for the open state was dropped. States without stars read as 0, which is
    // not an error mark.
    EXPECT_EQ(data()->getTargetScore(LevelStateOpen), 0);
    EXPECT_EQ(data()->getTargetScore(LevelStateLocked), 0);
    restart();
    EXPECT_EQ(data()->getTargetScore(LevelStatePassed), 0);  // in memory only
}

namespace {

// One row of the target or gather list. The order, kind and type together identify it and num is
// the amount; order 0 is the goal board, higher orders are customers.
Value record(int order, int kind, int type, int num) {
    return Value(ValueMap{{"order", Value(order)}, {"kind", Value(kind)}, {"type", Value(type)}, {"num", Value(num)}});
}

} // namespace

class LevelRecordTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // Goal board: 10 red treats and gingerbread; customer 1 wants 2
        // cages and 1 colour bomb; customer 2 wants 3 covers.
        data()->setLevelTarget({record(0, 1, 1, 10), record(0, 1, 9, 2), record(1, 3, 1, 2), record(1, 4, 4, 1),
                                record(2, 2, 1, 3)});
        // The same rows as the targets with nothing gathered yet. A target row and its gather row
        // belong together through equal order, kind and type.
        data()->setLevelGather({record(0, 1, 1, 0), record(0, 1, 9, 0), record(1, 3, 1, 0), record(1, 4, 4, 0),
                                record(2, 2, 1, 0)});
        data()->setCurOrder(1);
    }

    // The setter replaces the number, so the old one is read and added first. Meant for rows made
    // in SetUp: for a missing row the number read is -1, not 0.
    void gather(int order, int kind, int type, int count) {
        data()->setLevelGather(order, kind, type, data()->getLevelGatherNum(order, kind, type) + count);
    }
};

TEST_F(LevelRecordTest, LookupsFindTheFirstMatchingRecord) {
    EXPECT_EQ(data()->getLevelTargetNum(1, 3, 1), 2);
    // -1 means that there is no such row, which keeps it apart from a row asking for 0.
    EXPECT_EQ(data()->getLevelTargetNum(2, 3, 1), -1);
    data()->setLevelTargetNum(0, 1, 1, 7);
    EXPECT_EQ(data()->getLevelTargetNum(0, 1, 1), 7);
    data()->setLevelTargetNum(5, 5, 5, 7);  // no match: nothing changes
    EXPECT_EQ(data()->getLevelTarget().size(), 5u);
    gather(1, 3, 1, 1);
    EXPECT_EQ(data()->getLevelGatherNum(1, 3, 1), 1);

    data()->setLevelTarget({});
    data()->setLevelGather(ValueVector{});
    EXPECT_EQ(data()->getLevelTargetNum(0, 1, 1), -1);
    EXPECT_EQ(data()->getLevelGatherNum(0, 1, 1), -1);
    EXPECT_FALSE(data()->isCandyInTarget(1, 1));
    // With no records the two checks differ: the current order cannot be completed, since it has
    // no rows, but the whole level counts as complete, since nothing is left to gather.
    EXPECT_FALSE(data()->checkCurCollectComplete());
    EXPECT_TRUE(data()->checkAllCollectComplete());
}

TEST_F(LevelRecordTest, OnlyActiveUnfinishedTargetsCount) {
    EXPECT_TRUE(data()->isCandyInTarget(1, 1));   // goal board, always active
    EXPECT_TRUE(data()->isCandyInTarget(3, 1));   // current customer
    EXPECT_FALSE(data()->isCandyInTarget(2, 1));  // the next customer's
    EXPECT_FALSE(data()->isCandyInTarget(1, 2));  // not a target
    // Reaches the target of 2 exactly, after which this candy is no longer wanted.
    gather(1, 3, 1, 2);
    EXPECT_FALSE(data()->isCandyInTarget(3, 1));  // done
}

TEST_F(LevelRecordTest, CompletingTheCurrentOrderMovesOnExactlyOnce) {
    EXPECT_FALSE(data()->checkCurCollectComplete());
    gather(1, 3, 1, 2);
    // Order 1 has two rows and the colour bomb is still missing, so the order stays where it is.
    EXPECT_FALSE(data()->checkCurCollectComplete());
    EXPECT_EQ(data()->getCurOrder(), 1);
    gather(1, 4, 4, 1);
    // Only asks and does not move on. If it did, the next call would test order 2, which is still
    // empty, and give false.
    EXPECT_TRUE(data()->checkCollectCompleteWithOrder(1));
    // This is the call that advances: a true result has already raised the current order by one,
    // so calling it again asks about the next customer.
    EXPECT_TRUE(data()->checkCurCollectComplete());
    EXPECT_EQ(data()->getCurOrder(), 2);
    EXPECT_FALSE(data()->checkCurCollectComplete());  // order 2 still lacks covers
    EXPECT_EQ(data()->getCurOrder(), 2);
    gather(2, 2, 1, 3);
    EXPECT_TRUE(data()->checkCurCollectComplete());
    EXPECT_EQ(data()->getCurOrder(), 3);
    // No record of order 3: false, order kept.
    EXPECT_FALSE(data()->checkCurCollectComplete());
    EXPECT_EQ(data()->getCurOrder(), 3);
    // An order without records is never complete here, so the current order cannot run on past the
    // last customer.
    EXPECT_FALSE(data()->checkCollectCompleteWithOrder(3));
}

TEST_F(LevelRecordTest, WholeLevelChecks) {
    EXPECT_FALSE(data()->checkAllCollectComplete());
    EXPECT_FALSE(data()->checkRemoveBagInTable());
    EXPECT_FALSE(data()->checkGingerColloctComplete());
    // True for exactly one row: order 2 has one, order 1 has two and order 9 has none.
    EXPECT_TRUE(data()->checkOnlyHasOneFood(2));
    EXPECT_FALSE(data()->checkOnlyHasOneFood(1));
    EXPECT_FALSE(data()->checkOnlyHasOneFood(9));

    gather(1, 3, 1, 2);
    gather(1, 4, 4, 1);
    gather(2, 2, 1, 5);  // more than asked still counts as done
    // Looks at the customers' rows alone: orders 1 and 2 are filled, while the goal board with
    // order 0 still has nothing.
    EXPECT_TRUE(data()->checkRemoveBagInTable());
    EXPECT_FALSE(data()->checkAllCollectComplete());
    gather(0, 1, 9, 2);
    // Depends on the row of type 9 on the goal board and not on the 10 red treats, which are still
    // missing.
    EXPECT_TRUE(data()->checkGingerColloctComplete());
    gather(0, 1, 1, 10);
    EXPECT_TRUE(data()->checkAllCollectComplete());
}

class LevelConfigTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        std::filesystem::create_directories(writable() + "res/level");
        // Level files are found by joining the resource root and the search path, here res and
        // level, so the directory made above has to match both.
        engine::FileUtils::getInstance()->setResourceRoots({writable() + "res"});
        engine::FileUtils::getInstance()->setSearchPaths({"level"});
    }
    // Writes a small but complete level file in which the four tile layers share one grid of ones.
    // Width 3 and height 2, for example, give [[1,1,1],[1,1,1]].
    void writeLevel(unsigned level, int width, int height, int mode) {
        std::string row = "[";
        for (int x = 0; x < width; ++x)
            row += (x ? ",1" : "1");
        row += "]";
        std::string grid = "[";
        for (int y = 0; y < height; ++y)
            grid += (y ? "," : "") + row;
        grid += "]";
        char name[32];
        // The number is padded to three digits, so level 3 becomes level003.txt.
        std::snprintf(name, sizeof name, "level%03u.txt", level);
        std::ofstream(writable() + "res/level/" + name)
            << "{\"boxWidth\":" << width << ",\"boxHeight\":" << height << ",\"gameModeName\":" << mode
            << ",\"Limit\":20,\"numberOfColours\":[0,1,2],\"tile_bg\":" << grid << ",\"tile_jelly\":" << grid
            << ",\"tile_lock\":" << grid << ",\"tile_candy\":" << grid << "}";
    }
};

TEST_F(LevelConfigTest, TheCurrentLevelsFileIsReadOnDemand) {
    writeLevel(3, 7, 8, 3);
    writeLevel(4, 9, 9, 1);
    data()->setCurLevel(3);
    const ValueMap* first = data()->getCurLevelConfig();
    ASSERT_NE(first, nullptr);
    // The same pointer both times: the configuration is kept while the level stays the same.
    EXPECT_EQ(data()->getCurLevelConfig(), first);
    EXPECT_EQ(data()->getBoxWidth(), 7);
    EXPECT_EQ(data()->getBoxHeight(), 8);
    EXPECT_EQ(data()->getGameMode(), 3);

    // Changing the level makes the next question read the other file. The pointer in first
    // belonged to level 3 and is not used again.
    data()->setCurLevel(4);
    EXPECT_EQ(data()->getBoxWidth(), 9);
    EXPECT_EQ(data()->getGameMode(), 1);

    // A level without a usable file reads as an empty board, with the reason.
    data()->setCurLevel(5);
    EXPECT_EQ(data()->getCurLevelConfig(), nullptr);
    EXPECT_EQ(data()->getBoxWidth(), 0);
    // No file was written for level 5. The callers get null and a width of 0, and the error text
    // names the file that was looked for.
    EXPECT_NE(data()->getLevelConfigError().find("level005.txt"), std::string::npos)
        << data()->getLevelConfigError();
}

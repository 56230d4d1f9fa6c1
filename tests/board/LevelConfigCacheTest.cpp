/*
 * Drives a cache that remembers one level at a time, counting reads to tell a remembered answer
 * from a fresh one. Asking for another level replaces the remembered one, and a failed load is
 * remembered too, as a null result with its error text. The order of calls in each test therefore
 * decides the counts.
 */
#include <gtest/gtest.h>

#include "board/LevelConfigCache.h"
#include "board/LevelFile.h"
#include "board/LevelTestSupport.h"
#include "platform/Log.h"

using LevelConfigCacheTest = TestLevelFiles;

TEST_F(LevelConfigCacheTest, SameLevelTwiceReadsOnceAnotherLevelInBetweenRereads) {
    LevelConfigCache cache;
    const engine::ValueMap* first = cache.get(12);
    ASSERT_NE(first, nullptr) << cache.lastError();
    EXPECT_EQ(cache.get(12), first);
    EXPECT_EQ(cache.readCount(), 1u);

    const engine::ValueMap* other = cache.get(13);
    ASSERT_NE(other, nullptr) << cache.lastError();
    EXPECT_EQ(LevelFile::limit(*other), 13);

    const engine::ValueMap* again = cache.get(12);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LevelFile::limit(*again), 12);
    // The reads are 12, 13 and 12 again; the repeated first request cost none.
    EXPECT_EQ(cache.readCount(), 3u);
}

TEST_F(LevelConfigCacheTest, FailedLevelGivesNullptrAndNeverTheOldDictionary) {
    LevelConfigCache cache;
    ASSERT_NE(cache.get(12), nullptr);
    // Emptied here so that the message found below must come from the failing load.
    engine::Log::clear();

    EXPECT_EQ(cache.get(14), nullptr);
    EXPECT_EQ(cache.lastError(), "level014.txt: \"tile_lock\" has 1 rows, expected 2");
    EXPECT_TRUE(engine::Log::contains("level014.txt"));
    // Remembered as failed: no second read, still no dictionary.
    EXPECT_EQ(cache.get(14), nullptr);
    EXPECT_EQ(cache.readCount(), 2u);

    EXPECT_EQ(cache.get(99), nullptr);
    EXPECT_EQ(cache.lastError(), "level099.txt: file not found");

    const engine::ValueMap* back = cache.get(12);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(LevelFile::limit(*back), 12);
    EXPECT_EQ(cache.lastError(), "");
}

TEST_F(LevelConfigCacheTest, ClearForgetsTheCachedLevel) {
    LevelConfigCache cache;
    ASSERT_NE(cache.get(13), nullptr);
    cache.clear();
    EXPECT_FALSE(cache.holds(13));
    ASSERT_NE(cache.get(13), nullptr);
    EXPECT_EQ(cache.readCount(), 2u);
}

#pragma once
// Everything the game remembers, and the record of the level being played.
//
// Saved progress lives in two stores: the key-value store (levels, settings,
// daily-bonus and photo counters, booster stock) and the item balance store
// (coins, lives, life limit). Reads go to the stores each time; only the
// current level number, the coin count and the current level's file are kept
// in memory. Most setters flush at once so that progress survives the process
// being killed.
//
// The level record (targets, what has been gathered, score thresholds, the
// active customer order) is in memory only and rebuilt at every level start.
#include <cstdint>
#include <memory>
#include <string>

#include "meta/ExtraBooster.h"
#include "meta/LevelState.h"
#include "meta/SoundType.h"
#include "platform/Ref.h"
#include "platform/Value.h"

class LevelConfigCache;
class SoundEffectHelper;

namespace engine {
class Texture2D;
}

class DataManager {
public:
    // Regeneration period of one life, and the smallest life limit.
    static constexpr uint32_t kLifePeriodMs = 900000;
    static constexpr int kMinLifeLimit = 5;
    static constexpr unsigned kLastLevel = 150;
    // What a new installation starts with.
    static constexpr unsigned kFirstStartCoins = 100;
    static constexpr unsigned kFirstStartLives = 5;

    static DataManager* getInstance();
    static void destroyInstance();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    ~DataManager();

    // --- the current level and its file ------------------------------------
    unsigned getCurLevel() const { return _curLevel; }
    void setCurLevel(unsigned level);
    // The current level's parsed file; loaded on first use and whenever the
    // current level changed since. nullptr (with a log line and
    // getLevelConfigError()) when the file cannot be used.
    const engine::ValueMap* getCurLevelConfig();
    const std::string& getLevelConfigError() const { return _levelConfigError; }
    // "boxWidth", "boxHeight", "gameModeName" of the current level; 0 when
    // the file cannot be used.
    int getBoxWidth();
    int getBoxHeight();
    int getGameMode();

    // --- level progress -----------------------------------------------------
    LevelState getCurLevelState();
    void setCurLevelState(LevelState state);
    LevelState getLevelState(int level);
    unsigned getFarthest();
    // Opens level n: the only place where a level is unlocked. Ignored when n
    // is not above the farthest level so far or lies beyond the last level.
    void setFarthest(unsigned level);

    // --- booster stock (never below 0) ---------------------------------------
    int getExtraToolNum(ExtraBooster kind);
    void setExtraToolNum(ExtraBooster kind, int num);
    void giveExtraToolNum(ExtraBooster kind, int num);
    void takeExtraToolNum(ExtraBooster kind, int num);

    // --- coins ----------------------------------------------------------------
    // The cached count; callers compare it with a price before spending.
    unsigned getCurCoins() const { return _curCoins; }
    void giveCurCoins(unsigned amount);
    void takeCurCoins(unsigned amount);
    int getCurCoinsFromDatanbase();
    void initCurCoins();

    // --- lives ------------------------------------------------------------------
    // Every read regenerates: lives that came back since the clock started are
    // added before the count is returned.
    int getLifeCount();
    void giveLife(unsigned count);
    void takeLife(unsigned count);
    // At least kMinLifeLimit; a smaller saved limit is topped up when read.
    int getLifeLimit();
    void giveLifeLimit(unsigned count);
    void takeLifeLimit(unsigned count);
    // The clock reading the next life regenerates from; 0 = not started.
    uint32_t getLastCutLifeTime();
    // First start only: 100 coins, life limit 5, 5 lives.
    void initLifeWhenFirstLaunch();

    // --- settings ---------------------------------------------------------------
    bool isMusicOn();
    void setMusicOn(bool on);
    bool isSoundOn();
    void setSoundOn(bool on);
    bool getIsShowRater();
    void setIsShowRater(bool show);
    bool getAdmob();
    void setAdmob(bool admob);
    float getBannerHeight();
    void setBannerHeight(float height);

    // --- daily bonus counters -----------------------------------------------------
    unsigned long getLastDailyBonusDate();
    void setLastDailyBonusDate(unsigned long dateNumber);
    bool getHasGotBonusToday();
    void setHasGotBonusToday(bool got);
    unsigned getBonusDayNum();
    void setBonusDayNum(int day);

    // Once-a-day test of the free-coin offer; records the date when it passes.
    bool isSendCoins();

    // --- photo feature -------------------------------------------------------------
    bool getHasPhoto(int slot);
    void setHasPhoto(int slot, bool has);
    bool getHasGotCoinByPhoto(int slot);
    void setHasGotCoinByPhoto(int slot, bool got);
    bool getIsShowedPhotoGuide();
    void setIsShowedPhotoGuide(bool showed);

    // true only on the very first call after installation.
    bool getIsFirstLaunched();

    bool getHasShowExtraGuide(unsigned level);
    void setHasShowExtraGuide(unsigned level, bool shown);

    // --- reward video ----------------------------------------------------------------
    unsigned getVideoState();
    void setVideoState(unsigned state);
    // Coins per reward video: the saved amount, refreshed from the analytics
    // online parameter "videoCoins" when it carries a number.
    int getVideoCoins();

    // --- the level being played ------------------------------------------------------
    // Target and gather records share their position in the two lists; each is
    // a map with "order", "kind", "type" and "num".
    const engine::ValueVector& getLevelTarget() const { return _levelTarget; }
    void setLevelTarget(engine::ValueVector targets) { _levelTarget = std::move(targets); }
    engine::ValueVector& getLevelGather() { return _levelGather; }
    void setLevelGather(engine::ValueVector gathers) { _levelGather = std::move(gathers); }
    // Records with "candyType" and "candyNum".
    const engine::ValueVector& getCandyTarget() const { return _candyTarget; }
    void setCandyTarget(engine::ValueVector targets) { _candyTarget = std::move(targets); }
    engine::ValueVector& getCandyGather() { return _candyGather; }

    // -1 when no record matches.
    int getLevelTargetNum(int order, int kind, int type) const;
    void setLevelTargetNum(int order, int kind, int type, int num);
    int getLevelGatherNum(int order, int kind, int type) const;
    void setLevelGather(int order, int kind, int type, int num);
    // Whether a clear of (kind, type) still counts toward an active target.
    bool isCandyInTarget(int kind, int type) const;
    // When every record of the current order is complete, moves on to the
    // next order and answers true.
    bool checkCurCollectComplete();
    bool checkCollectCompleteWithOrder(int order) const;
    bool checkAllCollectComplete() const;
    bool checkRemoveBagInTable() const;
    bool checkOnlyHasOneFood(int order) const;
    bool checkGingerColloctComplete() const;
    // Star thresholds of the level being played; other states read 0.
    void setTargetScore(LevelState state, int score);
    int getTargetScore(LevelState state) const;

    // --- sound ---------------------------------------------------------------------------
    void playMusic(const char* file, bool loop);
    void playEffect(const char* file);
    void playEffect(SoundType type);
    SoundEffectHelper* getSoundEffectHelper() const { return _soundHelper.get(); }

    // --- in-memory flags shared between scenes -----------------------------------------
    bool getIsInPhotoGuide() const { return _isInPhotoGuide; }
    void setIsInPhotoGuide(bool v) { _isInPhotoGuide = v; }
    bool getIsReadyToNextLevel() const { return _isReadyToNextLevel; }
    void setIsReadyToNextLevel(bool v) { _isReadyToNextLevel = v; }
    unsigned getCurJerryGoal() const { return _curJerryGoal; }
    void setCurJerryGoal(unsigned v) { _curJerryGoal = v; }
    unsigned getCurJerryClear() const { return _curJerryClear; }
    void setCurJerryClear(unsigned v) { _curJerryClear = v; }
    float getCurLevelScore() const { return _curLevelScore; }
    void setCurLevelScore(float v) { _curLevelScore = v; }
    const std::string& getCurDate() const { return _curDate; }
    void setCurDate(const std::string& v) { _curDate = v; }
    unsigned getFreeCoinsCount() const { return _freeCoinsCount; }
    void setFreeCoinsCount(unsigned v) { _freeCoinsCount = v; }
    bool getIsShowUpdateCoin() const { return _isShowUpdateCoin; }
    void setIsShowUpdateCoin(bool v) { _isShowUpdateCoin = v; }
    bool getIsBackCamera() const { return _isBackCamera; }
    void setIsBackCamera(bool v) { _isBackCamera = v; }
    engine::ValueVector& getBoosters() { return _boosters; }
    void setBoosters(engine::ValueVector v) { _boosters = std::move(v); }
    unsigned getServerDate() const { return _serverDate; }
    void setServerDate(unsigned v) { _serverDate = v; }
    int getCurOrder() const { return _curOrder; }
    void setCurOrder(int v) { _curOrder = v; }
    int getReadyToChangePhoto() const { return _readyToChangePhoto; }
    void setReadyToChangePhoto(int v) { _readyToChangePhoto = v; }
    bool getIsBackground() const { return _isBackground; }
    void setIsBackground(bool v) { _isBackground = v; }
    int getRoundNum() const { return _roundNum; }
    void setRoundNum(int v) { _roundNum = v; }
    const std::string& getLastPlayedBg() const { return _lastPlayedBg; }
    void setLastPlayedBg(const std::string& v) { _lastPlayedBg = v; }
    // The photo being edited; held until replaced or cleared.
    engine::Texture2D* getPhotoTexture() const;
    void setPhotoTexture(engine::Texture2D* texture);

    // Today's local date as "%d-%02d-%02d".
    static std::string localDateText();

private:
    DataManager();

    // Item balance store access; errors are logged with the caller's
    // function and line and read as 0 / treated as done.
    int storeBalance(const char* item, const char* function, int line);
    void storeGive(const char* item, int amount, const char* function, int line);
    void storeTake(const char* item, int amount, const char* function, int line);

    void storeLastCutLifeTime(uint32_t now);

    unsigned _curLevel = 1;
    unsigned _curCoins = 0;
    std::unique_ptr<LevelConfigCache> _levelCache;
    const engine::ValueMap* _levelConfig = nullptr;
    unsigned _levelConfigLevel = 0;
    bool _levelConfigLoaded = false;
    std::string _levelConfigError;

    engine::ValueVector _levelTarget;
    engine::ValueVector _levelGather;
    engine::ValueVector _candyTarget;
    engine::ValueVector _candyGather;
    engine::ValueMap _targetScores;
    engine::ValueVector _boosters;

    engine::RefPtr<SoundEffectHelper> _soundHelper;
    engine::RefPtr<engine::Texture2D> _photoTexture;

    bool _isInPhotoGuide = false;
    bool _isReadyToNextLevel = false;
    unsigned _curJerryGoal = 0;
    unsigned _curJerryClear = 0;
    float _curLevelScore = 0;
    std::string _curDate;
    unsigned _freeCoinsCount = 200;
    bool _isShowUpdateCoin = false;
    bool _isBackCamera = false;
    unsigned _serverDate = 0;
    int _curOrder = 0;
    int _readyToChangePhoto = -1;
    bool _isBackground = false;
    int _roundNum = 1;
    std::string _lastPlayedBg;
};

/*
 * Reads and writes the game's saved progress and settings through one key-value store, and keeps
 * the current level's file at hand. The single instance is built on first use; its constructor
 * loads the current level number, while settings, counters and booster stock are fetched from the
 * store at each read. A getter's default stands in for a key that was never written. Level file
 * reads go through getCurLevelConfig(), which loads again after setCurLevel() has changed the
 * number, and music or effects start only if their saved switch is on.
 */
#include "meta/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/LevelConfigCache.h"
#include "meta/NumberText.h"
#include "meta/SoundEffectHelper.h"
#include "platform/AudioEngine.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/UserDefault.h"
#include "platform/WallClock.h"
#include "platform/analytics/Analytics.h"
#include "platform/Texture2D.h"

using engine::UserDefault;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The function-local static is set up before its first use, even if another global's constructor
// asks for it. It is handed out by reference because both getInstance() and destroyInstance()
// assign to it.
DataManager*& instanceSlot() {
    static DataManager* instance = nullptr;
    return instance;
}

UserDefault* store() {
    return UserDefault::getInstance();
}

// The number is taken as long long to match the %lld in the key formats, whatever integer or enum
// type the caller has: 12 with "level%lldExtraGuide" gives "level12ExtraGuide".
std::string formatKey(const char* format, long long number) {
    char key[64];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

ValueMap boosterRecord(const char* frame, int kind) {
    return ValueMap{{"boosterName", Value(frame)}, {"boosterNumber", Value(1)}, {"boosterKind", Value(kind)}};
}

} // namespace

DataManager* DataManager::getInstance() {
    DataManager*& instance = instanceSlot();
    if (!instance) {
        // The pointer is assigned only after the constructor returns, so nothing the constructor
        // runs may call getInstance(): it would still find null and build another instance.
        instance = new DataManager();
        engine::Singletons::add("DataManager", [] { DataManager::destroyInstance(); });
    }
    return instance;
}

void DataManager::destroyInstance() {
    DataManager*& instance = instanceSlot();
    delete instance;
    // Without the reset the next getInstance() would hand out a deleted object; with it, a new
    // instance is built and registered again.
    instance = nullptr;
}

DataManager::DataManager()
    : _levelCache(std::make_unique<LevelConfigCache>()),
      _soundHelper(SoundEffectHelper::create()),
      _curDate(localDateText()) {
    // A negative saved number becomes 0; cast directly, it would turn into a huge level.
    _curLevel = static_cast<unsigned>(std::max(0, store()->getIntegerForKey("curLevel", 1)));
    _boosters = {
        Value(boosterRecord("tools_remove_one.png", 1)),
        Value(boosterRecord("tools_remove_row.png", 2)),
        Value(boosterRecord("tools_remove_col.png", 3)),
        Value(boosterRecord("tools_remove_color.png", 4)),
    };
    initCurCoins();
}

// Defined here, where LevelConfigCache is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
DataManager::~DataManager() = default;

std::string DataManager::localDateText() {
    std::tm now = engine::WallClock::localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return text;
}

// --- the current level and its file ------------------------------------------

void DataManager::setCurLevel(unsigned level) {
    _curLevel = level;
    // Capped at INT_MAX because the store takes signed integers; a larger level would be saved as
    // a negative number. The level file is not loaded here but on the next getCurLevelConfig().
    store()->setIntegerForKey("curLevel", static_cast<int>(std::min<unsigned>(level, INT_MAX)));
    store()->flush();
}

const ValueMap* DataManager::getCurLevelConfig() {
    // The loaded flag, not the pointer, tells whether this level was tried. A failed load is
    // remembered too: later calls return nullptr at once, with no second log line, until the level
    // number changes.
    if (_levelConfigLoaded && _levelConfigLevel == _curLevel)
        return _levelConfig;
    _levelConfigLoaded = true;
    _levelConfigLevel = _curLevel;
    _levelConfig = _levelCache->get(_curLevel);
    if (_levelConfig) {
        _levelConfigError.clear();
    } else {
        _levelConfigError = _levelCache->lastError();
        engine::log("level %u cannot be played: %s", _curLevel, _levelConfigError.c_str());
    }
    return _levelConfig;
}

int DataManager::getBoxWidth() {
    const ValueMap* config = getCurLevelConfig();
    return config ? engine::findInt(*config, "boxWidth") : 0;
}

int DataManager::getBoxHeight() {
    const ValueMap* config = getCurLevelConfig();
    return config ? engine::findInt(*config, "boxHeight") : 0;
}

int DataManager::getGameMode() {
    const ValueMap* config = getCurLevelConfig();
    return config ? engine::findInt(*config, "gameModeName") : 0;
}

// --- level progress ------------------------------------------------------------

LevelState DataManager::getCurLevelState() {
    return static_cast<LevelState>(store()->getIntegerForKey(formatKey("levelState%lld", _curLevel).c_str(), 1));
}

void DataManager::setCurLevelState(LevelState state) {
    store()->setIntegerForKey(formatKey("levelState%lld", _curLevel).c_str(), state);
    store()->flush();
}

LevelState DataManager::getLevelState(int level) {
    // Applies while nothing is saved for the level, so at first only level 1 is open.
    int fallback = level == 1 ? LevelStateOpen : LevelStateLocked;
    return static_cast<LevelState>(store()->getIntegerForKey(formatKey("levelState%lld", level).c_str(), fallback));
}

unsigned DataManager::getFarthest() {
    return static_cast<unsigned>(std::max(0, store()->getIntegerForKey("farthest", 1)));
}

void DataManager::setFarthest(unsigned level) {
    // With the farthest level at 10, a call for 7 does nothing, so the saved state of 7 is not
    // overwritten with open. A jump from 6 to 9 opens 9 alone; 7 and 8 keep their state.
    if (getFarthest() >= level || level > kLastLevel)
        return;
    store()->setIntegerForKey("farthest", static_cast<int>(level));
    store()->setIntegerForKey(formatKey("levelState%lld", level).c_str(), LevelStateOpen);
    store()->flush();
}

// --- booster stock -----------------------------------------------------------------

int DataManager::getExtraToolNum(ExtraBooster kind) {
    // A kind that was never written counts as 3. The default is not saved until the first change:
    // giving 1 then writes 4.
    return store()->getIntegerForKey(formatKey("extraTool%lld", kind).c_str(), 3);
}

void DataManager::setExtraToolNum(ExtraBooster kind, int num) {
    // A negative stock means nothing to the game; keep the saved count sane
    // whatever a caller asks for.
    store()->setIntegerForKey(formatKey("extraTool%lld", kind).c_str(), std::max(0, num));
    store()->flush();
}

void DataManager::giveExtraToolNum(ExtraBooster kind, int num) {
    // The sum is formed in long long because an int could overflow near INT_MAX; the clamp then
    // brings it back into range.
    long long held = getExtraToolNum(kind);
    setExtraToolNum(kind, static_cast<int>(std::clamp<long long>(held + num, 0, INT_MAX)));
}

void DataManager::takeExtraToolNum(ExtraBooster kind, int num) {
    long long held = getExtraToolNum(kind);
    // Taking 5 from 2 gives -3, which is saved as 0, so a caller that must know whether the stock
    // suffices has to ask getExtraToolNum() first.
    setExtraToolNum(kind, static_cast<int>(std::clamp<long long>(held - num, 0, INT_MAX)));
}

// --- settings ---------------------------------------------------------------------------

bool DataManager::isMusicOn() {
    return store()->getBoolForKey("musicOn", true);
}

void DataManager::setMusicOn(bool on) {
    // Saves the switch and nothing more; a track already playing is affected at the next
    // playMusic() call.
    store()->setBoolForKey("musicOn", on);
    store()->flush();
}

bool DataManager::isSoundOn() {
    return store()->getBoolForKey("CookieSoundOn", true);
}

void DataManager::setSoundOn(bool on) {
    store()->setBoolForKey("CookieSoundOn", on);
    store()->flush();
}

bool DataManager::getIsShowRater() {
    return store()->getBoolForKey("isShowRater", true);
}

void DataManager::setIsShowRater(bool show) {
    store()->setBoolForKey("isShowRater", show);
    store()->flush();
}

bool DataManager::getAdmob() {
    return store()->getBoolForKey("admob", false);
}

void DataManager::setAdmob(bool admob) {
    store()->setBoolForKey("admob", admob);
}

float DataManager::getBannerHeight() {
    return store()->getFloatForKey("bHeight", 0.0f);
}

void DataManager::setBannerHeight(float height) {
    store()->setFloatForKey("bHeight", height);
    store()->flush();
}

// --- daily bonus counters ------------------------------------------------------------------

unsigned long DataManager::getLastDailyBonusDate() {
    // The default "0" reads as 0, which DailyStreak takes to mean that no bonus was ever claimed.
    return NumberText::readUnsigned(store()->getStringForKey("lastDailyBonus", "0"));
}

void DataManager::setLastDailyBonusDate(unsigned long dateNumber) {
    store()->setStringForKey("lastDailyBonus", std::to_string(dateNumber));
    store()->flush();
}

bool DataManager::getHasGotBonusToday() {
    return store()->getBoolForKey("hasGotBonusToday", false);
}

void DataManager::setHasGotBonusToday(bool got) {
    store()->setBoolForKey("hasGotBonusToday", got);
    store()->flush();
}

unsigned DataManager::getBonusDayNum() {
    // A negative saved day reads as 0, and DailyStreak::getBonusNum() answers day 1 for it.
    return static_cast<unsigned>(std::max(0, store()->getIntegerForKey("bonusDayNum", 1)));
}

void DataManager::setBonusDayNum(int day) {
    store()->setIntegerForKey("bonusDayNum", day);
    store()->flush();
}

bool DataManager::isSendCoins() {
    if (_curDate.empty())
        return false;
    // The refusals up to here leave the saved date alone, so they do not use up the day: the offer
    // can still pass once the count is between 1 and 500.
    if (_freeCoinsCount == 0 || _freeCoinsCount > 500)
        return false;
    // The test is for a different date, not a later one. _curDate comes from the constructor or
    // setCurDate(); the clock is not read here.
    if (store()->getStringForKey("lastSendDate", "") == _curDate)
        return false;
    store()->setStringForKey("lastSendDate", _curDate);
    return true;
}

// --- photo feature, first start, guides ----------------------------------------------------------

bool DataManager::getHasPhoto(int slot) {
    return store()->getBoolForKey(formatKey("hasHeadPhoto%lld", slot).c_str(), false);
}

void DataManager::setHasPhoto(int slot, bool has) {
    store()->setBoolForKey(formatKey("hasHeadPhoto%lld", slot).c_str(), has);
    store()->flush();
}

bool DataManager::getHasGotCoinByPhoto(int slot) {
    return store()->getIntegerForKey(formatKey("hasGotCoin%lld", slot).c_str(), 0) != 0;
}

void DataManager::setHasGotCoinByPhoto(int slot, bool got) {
    store()->setIntegerForKey(formatKey("hasGotCoin%lld", slot).c_str(), got ? 1 : 0);
}

bool DataManager::getIsShowedPhotoGuide() {
    return store()->getIntegerForKey("showedPhotoGuide", 0) != 0;
}

void DataManager::setIsShowedPhotoGuide(bool showed) {
    store()->setIntegerForKey("showedPhotoGuide", showed ? 1 : 0);
    store()->flush();
}

bool DataManager::getIsFirstLaunched() {
    bool first = store()->getBoolForKey("isFirstLaunched", true);
    // Asking is what ends the first launch: the flag is cleared and flushed before the answer is
    // returned, so a caller that needs it again must keep it.
    if (first) {
        store()->setBoolForKey("isFirstLaunched", false);
        store()->flush();
    }
    return first;
}

bool DataManager::getHasShowExtraGuide(unsigned level) {
    return store()->getBoolForKey(formatKey("level%lldExtraGuide", level).c_str(), false);
}

void DataManager::setHasShowExtraGuide(unsigned level, bool shown) {
    store()->setBoolForKey(formatKey("level%lldExtraGuide", level).c_str(), shown);
    store()->flush();
}

// --- reward video -------------------------------------------------------------------------------

unsigned DataManager::getVideoState() {
    return static_cast<unsigned>(std::max(0, store()->getIntegerForKey("VideoState", 0)));
}

void DataManager::setVideoState(unsigned state) {
    store()->setIntegerForKey("VideoState", static_cast<int>(std::min<unsigned>(state, INT_MAX)));
    store()->flush();
}

int DataManager::getVideoCoins() {
    int coins = store()->getIntegerForKey("qvxVideoCoins", 5);
    std::string online = analytics::Analytics::getInstance()->getConfigParam("videoCoins");
    if (!online.empty()) {
        // An operator's typo must not silently zero the reward: a value that
        // is not a number is ignored and the saved amount stays.
        std::optional<int> parsed = NumberText::readInt(online);
        if (parsed) {
            // The online number is also saved, so it outlasts a later run without the parameter:
            // saved 5 and online "8" return 8, and 8 is the starting value from then on.
            coins = *parsed;
            store()->setIntegerForKey("qvxVideoCoins", coins);
            store()->flush();
        } else {
            engine::log("online parameter videoCoins \"%s\" is not a number; keeping %d", online.c_str(), coins);
        }
    }
    // Whichever source the amount came from, a negative one reaches the caller as 0.
    return std::max(0, coins);
}

// --- sound ---------------------------------------------------------------------------------------

void DataManager::playMusic(const char* file, bool loop) {
    auto* audio = engine::AudioEngine::getInstance();
    // Stopping comes first and does not depend on the setting, so a call with a null file, or with
    // music switched off, just silences the current track.
    audio->stopBackgroundMusic();
    if (file && isMusicOn())
        audio->playBackgroundMusic(file, loop);
}

void DataManager::playEffect(const char* file) {
    if (!file || !isSoundOn())
        return;
    // The helper is asked last, so requests made while sound is off do not reach it.
    if (_soundHelper->effectCanPlay(file))
        engine::AudioEngine::getInstance()->playEffect(file);
}

void DataManager::playEffect(SoundType type) {
    const char* file = SoundEffectHelper::getSoundNameByType(type);
    // A type without a sound file is passed over in silence. The others go through the overload
    // above, so the sound switch and the helper's check apply to them as well.
    if (file)
        playEffect(file);
}

// --- photo texture ----------------------------------------------------------------------------------

engine::Texture2D* DataManager::getPhotoTexture() const {
    // The caller gets a plain pointer while _photoTexture keeps the reference, so it should not be
    // held across a setPhotoTexture() call without a reference of its own.
    return _photoTexture.get();
}

void DataManager::setPhotoTexture(engine::Texture2D* texture) {
    _photoTexture = texture;
}

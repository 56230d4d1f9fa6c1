#include "SoakRun.h"

#include "headless/HeadlessHost.h"
#include "headless/RecordingBridge.h"
#include "meta/AppLifecycle.h"
#include "meta/BuyLife.h"
#include "meta/DataManager.h"
#include "meta/MapScene.h"
#include "platform/MenuItemSprite.h"
#include "platform/MessageBox.h"
#include "platform/Scene.h"
#include "platform/render/FrameRenderer.h"
#include "play/GuideBoard.h"
#include "play/LevelCompleteLayer.h"
#include "play/LevelFailedLayer.h"
#include "play/LevelGoalLayer.h"
#include "play/LevelProgressLayer.h"
#include "play/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Five more moves on the out-of-moves offer.
constexpr unsigned kPlayOnPrice = 50;
// The lives dialog's refill.
constexpr unsigned kRefillPrice = 100;
// A dialog slides in and counts up before a player reaches for its buttons.
constexpr double kDialogSettle = 0.8;
constexpr double kResultSettle = 2.5;
// The map's new stars drop in and the marker walks on after a won level.
constexpr double kMapSettle = 3;
// Game seconds to wait for the board before looking at the screen again.
constexpr double kPlayWait = 10;

DataManager* data() { return DataManager::getInstance(); }

int starsOf(LevelState state) { return state >= LevelStatePassed ? int(state) - 1 : 0; }

} // namespace

std::string SoakPlay::line() const {
    char text[160];
    std::snprintf(text, sizeof text, "level %3u %-4s %d star(s), %2d moves, %6.1f s%s, reward %d", level,
                  won ? "won" : "lost", starsOf(stars), moves, seconds, playedOn ? ", played on" : "", reward);
    return text;
}

SoakRun::SoakRun(HeadlessHost& host, SoakOptions options)
    : _host(host), _options(std::move(options)), _player(host) {}

template <class T>
T* SoakRun::find() const {
    return _host.findShown<T>();
}

template <class T>
T* SoakRun::dialog(engine::Node* parent, int tag) const {
    return parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

bool SoakRun::fail(const std::string& what) {
    if (_fault.empty()) {
        char where[96];
        std::snprintf(where, sizeof where, " (play %zu, level %u, %.1f s of game time)", _plays.size() + 1,
                      data()->getCurLevel(), _host.elapsed());
        _fault = what + where;
    }
    return false;
}

bool SoakRun::waitFor(const std::function<bool()>& done, double limit, const std::string& what) {
    return _host.advanceUntil(done, limit) || fail("stuck: " + what);
}

void SoakRun::tapNode(engine::Node* node) { _host.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }

void SoakRun::draw() {
    if (engine::FrameRenderer* pictures = _host.pictures())
        pictures->drawFrame();
}

void SoakRun::sample() {
    draw();
    // The host writes down every call to the phone's side and every message
    // box for tests to read; over hundreds of levels that list is the
    // harness's memory, not the game's.
    _host.bridge().clearCalls();
    engine::MessageBox::clearShown();
    SoakSample taken = takeSoakSample(_host, _loops);
    taken.play = unsigned(_plays.size());
    taken.farthest = data()->getFarthest();
    _samples.push_back(taken);
}

bool SoakRun::launch() {
    _host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    _host.launch();
    return waitFor([this] { return map() != nullptr; }, 3 * _options.screenLimit, "the map never came after the intro");
}

bool SoakRun::checkMap(MapScene& map) {
    const unsigned farthest = std::min(data()->getFarthest(), DataManager::kLastLevel);
    for (unsigned level = 1; level <= MapScene::kLevelCount; ++level) {
        engine::MenuItemSprite* button = map.getLevelButton(level);
        if (!button)
            return fail("the map has no button for level " + std::to_string(level));
        if (button->isEnabled() != (level <= farthest))
            return fail("the map's button of level " + std::to_string(level) +
                        (level <= farthest ? " is locked, the save has it open" : " is open, the save has it locked"));
        int stars = 0;
        for (int tag : MapScene::kStarTags)
            stars += button->getChildByTag(tag) != nullptr;
        const int saved = starsOf(data()->getLevelState(int(level)));
        if (saved > 0 && level < MapScene::kLevelCount && level >= farthest)
            return fail("level " + std::to_string(level) + " is passed but the open level is " +
                        std::to_string(farthest));
        if (stars != saved)
            return fail("the map shows " + std::to_string(stars) + " star(s) on level " + std::to_string(level) +
                        ", the save has " + std::to_string(saved));
    }
    engine::Node* marker = map.getMarker();
    engine::MenuItemSprite* open = map.getLevelButton(farthest);
    const engine::Vec2 markerAt = marker->convertToWorldSpaceAR(engine::Vec2::ZERO);
    const engine::Vec2 openAt = open->convertToWorldSpaceAR(engine::Vec2::ZERO);
    if (!marker->isVisible() || std::fabs(markerAt.x - openAt.x) > open->getContentSize().width / 2 ||
        markerAt.y < openAt.y)
        return fail("the map's marker stands at (" + std::to_string(int(markerAt.x)) + ", " +
                    std::to_string(int(markerAt.y)) + "), not above level " + std::to_string(farthest));
    return true;
}

LevelGoalLayer* SoakRun::openFromMap(MapScene& map) {
    const unsigned level = std::min(data()->getFarthest(), DataManager::kLastLevel);
    LevelGoalLayer* goal = nullptr;
    auto goalShown = [&] {
        goal = dialog<LevelGoalLayer>(_host.runningScene(), LevelGoalLayer::kTag);
        return goal != nullptr;
    };
    // Now and then the player changes their mind: the back key closes the
    // goal dialog, the map stays and no life is spent.
    if (_samples.size() % 5 == 2) {
        const int lives = data()->getLifeCount();
        tapNode(map.getLevelButton(level));
        if (!waitFor(goalShown, _options.screenLimit, "level " + std::to_string(level) + "'s button opened no goal dialog"))
            return nullptr;
        _host.advance(kDialogSettle);
        _host.keyBack();
        if (!waitFor([&] { return !goalShown(); }, _options.screenLimit, "the goal dialog did not close on the back key"))
            return nullptr;
        _host.advance(kDialogSettle);
        if (this->map() != &map || data()->getLifeCount() != lives) {
            fail("closing the goal dialog left the map or spent a life");
            return nullptr;
        }
    }
    // The map shows the open level when it comes; a player taps it there.
    tapNode(map.getLevelButton(level));
    waitFor(
        goalShown, _options.screenLimit, "level " + std::to_string(level) + "'s button opened no goal dialog");
    return goal;
}

bool SoakRun::refillLives(engine::Node* where) {
    BuyLife* lives = dialog<BuyLife>(where, BuyLife::kTag);
    _host.advance(kDialogSettle);
    if (data()->getCurCoins() >= kRefillPrice) {
        const unsigned coins = data()->getCurCoins();
        tapNode(lives->getRefillButton());
        if (!waitFor([&] { return !dialog<BuyLife>(where, BuyLife::kTag); }, _options.screenLimit,
                     "the lives dialog's refill did not answer"))
            return false;
        ++_refillsBought;
        if (data()->getCurCoins() != coins - kRefillPrice || data()->getLifeCount() != data()->getLifeLimit())
            return fail("the refill left " + std::to_string(data()->getCurCoins()) + " coins and " +
                        std::to_string(data()->getLifeCount()) + " lives, from " + std::to_string(coins) + " coins");
        return true;
    }
    // Too few coins: the player waits for the lives to come back, which
    // the game counts by the wall clock.
    const int limit = data()->getLifeLimit();
    _host.setWallClockMs(_host.wallClockMs() + uint64_t(limit) * DataManager::kLifePeriodMs);
    _host.keyBack();
    if (!waitFor([&] { return !dialog<BuyLife>(where, BuyLife::kTag); }, _options.screenLimit,
                 "the lives dialog did not close on the back key"))
        return false;
    ++_refillsWaited;
    if (data()->getLifeCount() != limit)
        return fail("the clock gave back " + std::to_string(data()->getLifeCount()) + " of " + std::to_string(limit) +
                    " lives");
    return true;
}

bool SoakRun::start(LevelGoalLayer* goal) {
    engine::Node* where = goal->getParent();
    _host.advance(kDialogSettle);
    if (data()->getLifeCount() == 0) {
        tapNode(goal->getStartButton());
        if (!waitFor([&] { return dialog<BuyLife>(where, BuyLife::kTag) != nullptr; }, _options.screenLimit,
                     "Play! without lives opened no lives dialog") ||
            !refillLives(where))
            return false;
        // The goal dialog comes back once the lives dialog has gone.
        _host.advance(kDialogSettle);
    }
    _coinsAtStart = data()->getCurCoins();
    _stateAtStart = data()->getCurLevelState();
    _farthestAtStart = data()->getFarthest();
    _spent = 0;
    const int lives = data()->getLifeCount();
    const uint32_t lastLifeClock = data()->getLastCutLifeTime();
    tapNode(goal->getStartButton());
    // A new play scene has no ending and no dialog of the level before.
    if (!waitFor(
            [this] {
                PlayScene* scene = play();
                return scene && scene->getEnding().empty() && !scene->getChildByTag(LevelGoalLayer::kTag) &&
                       !scene->getChildByTag(LevelCompleteLayer::kTag) && !scene->getChildByTag(LevelFailedLayer::kTag);
            },
            _options.screenLimit, "Play! did not open the level"))
        return false;
    _livesAfterStart = data()->getLifeCount();
    // Below the limit a life may come back by the clock while the level
    // fades in; the clock then starts its next period.
    const bool cameBack = lives < data()->getLifeLimit() && data()->getLastCutLifeTime() != lastLifeClock &&
                          _livesAfterStart == lives;
    if (_livesAfterStart != lives - 1 && !cameBack)
        return fail("Play! left " + std::to_string(_livesAfterStart) + " lives of " + std::to_string(lives));
    return true;
}

bool SoakRun::takeOffer(SoakPlay& played) {
    PlayScene* scene = play();
    auto* offer = dialog<LevelProgressLayer>(scene, LevelProgressLayer::kTag);
    _host.advance(kDialogSettle);
    // Play on now and then while the coins last, so both answers are used.
    const bool playOn = !played.playedOn && data()->getCurCoins() >= kPlayOnPrice + kRefillPrice && _plays.size() % 2 == 0;
    if (playOn) {
        const unsigned coins = data()->getCurCoins();
        const int limit = scene->getMoveLimit();
        tapNode(offer->getPlayOnButton());
        if (!waitFor([&] { return !scene->getChildByTag(LevelProgressLayer::kTag); }, _options.screenLimit,
                     "the offer's play-on did not answer"))
            return false;
        played.playedOn = true;
        _spent += int(kPlayOnPrice);
        if (data()->getCurCoins() != coins - kPlayOnPrice || scene->getMoveLimit() != limit + 5)
            return fail("playing on left " + std::to_string(data()->getCurCoins()) + " coins and " +
                        std::to_string(scene->getMoveLimit()) + " moves");
        return true;
    }
    tapNode(offer->getGiveUpButton());
    return waitFor([&] { return scene->getChildByTag(LevelFailedLayer::kTag) != nullptr; }, _options.screenLimit,
                   "the offer's give-up opened no failed dialog");
}

bool SoakRun::playLevel(SoakPlay& played) {
    const double began = _host.elapsed();
    const double deadline = began + _options.levelLimit;
    played.level = data()->getCurLevel();
    while (_host.elapsed() < deadline) {
        PlayScene* scene = play();
        if (!scene)
            return fail("the play scene went away during the level");
        if (auto* complete = dialog<LevelCompleteLayer>(scene, LevelCompleteLayer::kTag)) {
            played.seconds = _host.elapsed() - began;
            return checkWon(*complete, played);
        }
        if (dialog<LevelFailedLayer>(scene, LevelFailedLayer::kTag)) {
            played.seconds = _host.elapsed() - began;
            return checkLost(played);
        }
        if (dialog<LevelProgressLayer>(scene, LevelProgressLayer::kTag)) {
            if (!takeOffer(played))
                return false;
            continue;
        }
        if (GuideBoard* guide = find<GuideBoard>()) {
            // The new piece's message stands until the player touches it.
            _host.advance(kDialogSettle);
            tapNode(guide->getPanel());
            if (!waitFor([&] { return !find<GuideBoard>(); }, _options.screenLimit,
                         "the new piece's message did not close on a touch"))
                return false;
            continue;
        }
        if (!_player.waitForPlay(std::min(kPlayWait, deadline - _host.elapsed())))
            continue;
        if (_player.drag()) {
            ++played.moves;
            // Every fourth level the phone takes the game away for a while
            // after a few moves, as a call would.
            if (_plays.size() % 4 == 2 && played.moves == 3) {
                _host.enterBackground();
                _host.advance(1);
                _host.enterForeground();
            }
            _player.settle(std::max(0.0, deadline - _host.elapsed()));
            draw();
        } else {
            // An ending is on its way, or the board shuffles; give it a moment.
            _host.advance(0.5);
        }
    }
    return fail("stuck: level " + std::to_string(played.level) + " gave no result within " +
                std::to_string(int(_options.levelLimit)) + " s");
}

bool SoakRun::checkWon(const LevelCompleteLayer& complete, SoakPlay& played) {
    played.won = true;
    played.stars = complete.getNewState();
    played.reward = complete.getReward();
    const LevelState saved = data()->getLevelState(int(played.level));
    const LevelState best = std::max(_stateAtStart, played.stars);
    if (saved != best)
        return fail("the won level is saved as state " + std::to_string(saved) + ", the dialog says " +
                    std::to_string(best));
    if (data()->getCurCoins() != _coinsAtStart - _spent + unsigned(played.reward))
        return fail("the save holds " + std::to_string(data()->getCurCoins()) + " coins, the dialog's reward of " +
                    std::to_string(played.reward) + " makes " +
                    std::to_string(_coinsAtStart - _spent + unsigned(played.reward)));
    if (data()->getLifeCount() < std::min(_livesAfterStart + 1, data()->getLifeLimit()))
        return fail("the won level did not give its life back: " + std::to_string(data()->getLifeCount()) + " lives");
    // The next level opens with Next, or when the map shows the win.
    const unsigned open = std::min(std::max(_farthestAtStart, played.level + 1), DataManager::kLastLevel);
    const unsigned farthest = std::min(data()->getFarthest(), DataManager::kLastLevel);
    if (farthest != open && farthest != _farthestAtStart)
        return fail("the open level is " + std::to_string(data()->getFarthest()) + " after winning level " +
                    std::to_string(played.level));
    return true;
}

bool SoakRun::checkLost(SoakPlay& played) {
    played.stars = _stateAtStart;
    if (data()->getLevelState(int(played.level)) != _stateAtStart)
        return fail("the lost level changed its saved state to " +
                    std::to_string(data()->getLevelState(int(played.level))));
    if (data()->getCurCoins() != _coinsAtStart - _spent)
        return fail("the save holds " + std::to_string(data()->getCurCoins()) + " coins after a lost level, not " +
                    std::to_string(_coinsAtStart - _spent));
    if (data()->getLifeCount() > _livesAfterStart + 1 || data()->getLifeCount() < _livesAfterStart)
        return fail("a lost level left " + std::to_string(data()->getLifeCount()) + " lives, not " +
                    std::to_string(_livesAfterStart));
    if (data()->getFarthest() != _farthestAtStart)
        return fail("a lost level moved the open level to " + std::to_string(data()->getFarthest()));
    return true;
}

bool SoakRun::leaveResult(const SoakPlay& played, LevelGoalLayer*& next) {
    next = nullptr;
    PlayScene* scene = play();
    _host.advance(kResultSettle);
    draw();
    engine::Node* button = nullptr;
    std::string name;
    if (played.won) {
        _lossesInRow = 0;
        auto* complete = dialog<LevelCompleteLayer>(scene, LevelCompleteLayer::kTag);
        // Every third won level goes on from the dialog, now and then one is
        // played again (its reward is only what the replay improves), the
        // others go by the map.
        const bool onward = _plays.size() % 3 == 1;
        const bool again = !onward && _plays.size() % 7 == 3;
        button = onward ? complete->getNextButton() : again ? complete->getRetryButton() : complete->getCloseButton();
        name = onward ? "the complete dialog's Next" : again ? "the complete dialog's Retry" : "the complete dialog's close";
    } else {
        auto* failed = dialog<LevelFailedLayer>(scene, LevelFailedLayer::kTag);
        // The first loss is tried again at once, a second by the map.
        const bool retry = _lossesInRow++ == 0;
        button = retry ? failed->getRetryButton() : failed->getQuitButton();
        name = retry ? "the failed dialog's Retry" : "the failed dialog's map button";
    }
    const bool lastWon = played.won && played.level == DataManager::kLastLevel && button != nullptr &&
                         button == dialog<LevelCompleteLayer>(scene, LevelCompleteLayer::kTag)->getNextButton();
    engine::MessageBox::clearShown();
    tapNode(button);
    if (lastWon) {
        // After the last level Next goes to the map with the message that
        // every level is passed.
        if (!waitFor([this] { return map() != nullptr; }, _options.screenLimit, "Next after the last level did not show the map"))
            return false;
        const auto shown = engine::MessageBox::shown();
        if (shown.empty() || shown.back().first != LevelCompleteLayer::kYouWinMessage)
            return fail("Next after the last level showed no \"" + std::string(LevelCompleteLayer::kYouWinTitle) + "\" message");
        return true;
    }
    return waitFor(
        [&] {
            if (map())
                return true;
            PlayScene* now = play();
            next = now ? dialog<LevelGoalLayer>(now, LevelGoalLayer::kTag) : nullptr;
            return next != nullptr;
        },
        _options.screenLimit, name + " did not answer");
}

bool SoakRun::run() {
    if (!launch())
        return false;
    LevelGoalLayer* goal = nullptr;
    while (_plays.size() < _options.plays) {
        if (!goal) {
            MapScene* shown = map();
            if (!shown && !waitFor([&] { return (shown = map()) != nullptr; }, _options.screenLimit,
                                   "the map did not come back"))
                return false;
            _host.advance(kMapSettle);
            sample();
            if (!checkMap(*shown) || !(goal = openFromMap(*shown)))
                return false;
        }
        SoakPlay played;
        if (!start(goal) || !playLevel(played))
            return false;
        if (!leaveResult(played, goal))
            return false;
        _plays.push_back(played);
        if (_options.report)
            _options.report(played.line());
    }
    // The last figures, back on the map.
    // A goal dialog opened from the result dialog closes to the map.
    if (goal) {
        _host.advance(kDialogSettle);
        _host.keyBack();
    }
    if (!map() && !waitFor([this] { return map() != nullptr; }, _options.screenLimit, "the map did not come back"))
        return false;
    _host.advance(kMapSettle);
    sample();
    return checkMap(*map());
}

std::vector<std::string> SoakRun::growth() const {
    std::vector<std::string> rising;
    if (_samples.size() <= _options.warmUp + 1)
        return rising;
    const SoakSample& base = _samples[_options.warmUp];
    const SoakSample& last = _samples.back();
    const unsigned levelsOpened = last.farthest - base.farthest;
    for (std::size_t i = 0; i < SoakSample::kNames.size(); ++i) {
        const std::string_view name = SoakSample::kNames[i];
        // The map carries three stars and a number more for every level it
        // opens; a level's picture sheet stays cached once a level used it;
        // the heap may move by what the allocator keeps. Timers, actions and
        // registrations come and go with the map's own animations, so a few
        // either way are its moment, not a leak.
        std::size_t allowed = 4;
        if (name == "refs" || name == "nodes")
            allowed = 8 * levelsOpened + 16;
        else if (name == "textures")
            allowed = 8;
        else if (name == "gl")
            allowed = 8;
        else if (name == "gl_kB")
            allowed = 4096 + base.values[i] / 10;
        else if (name == "heap_kB")
            allowed = 1024 + base.values[i] / 10;
        // With pictures the heap also holds the software GL driver's own
        // caches and bins, which swing by tens of megabytes with what a frame
        // draws; the game's heap is measured without pictures.
        if (name == "heap_kB" && _host.pictures())
            continue;
        std::size_t peak = 0;
        for (std::size_t s = _options.warmUp; s < _samples.size(); ++s)
            peak = std::max(peak, _samples[s].values[i]);
        if (peak > base.values[i] + allowed)
            rising.push_back(std::string(name) + " rose from " + std::to_string(base.values[i]) + " to " +
                             std::to_string(peak) + " (bound " + std::to_string(base.values[i] + allowed) + ")");
    }
    return rising;
}

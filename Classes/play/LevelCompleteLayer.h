#pragma once
// The dialog of a won level. Everything the win is worth is recorded the
// moment it opens: the better level state, the coins of the improvement and
// the life spent on starting it, so leaving early or losing the scene never
// loses a win. The stars flying in, the counting score and the growing
// reward only show what is already stored. Then: the next level's goal
// dialog, a replay, or the map.
#include "meta/CommonLayer.h"
#include "meta/LevelState.h"
#include "meta/OneShot.h"

class PQLabelAtlas;

class LevelCompleteLayer : public CommonLayer {
public:
    static constexpr int kTag = 51;
    static constexpr int kMenuTag = 5;
    static constexpr int kInnerTag = 1;
    static constexpr int kEmptyStarTag = 2;
    static constexpr int kReachedStarTag = 11;
    static constexpr int kDancerTag = 30;
    static constexpr unsigned kLastLevel = 150;
    static constexpr const char* kYouWinTitle = "You Win";
    static constexpr const char* kYouWinMessage = "Congratulations! You have passed all levels! new levels coming soon!";

    ENGINE_CREATE_FUNC(LevelCompleteLayer)
    bool init() override;

    void moveToCenter() override;
    void addStarAnimation();
    void starAppearAnimation(engine::Node* star, int number);
    void rewardCoins();
    static int getCoinByState(LevelState state);
    void onNextLevel(engine::Ref* sender);
    void playAgain(engine::Ref* sender);
    void onClose(engine::Ref* sender) override;
    void showLevelGoal();
    // The shop's characters celebrate standing on the panel's top edge (the
    // panel hides the counter), whole on the screen: one of a few shows,
    // chosen at random. Decoration only.
    void addPersonEffect();
    void onEnter() override;

    void initInner() override;
    void onCloseAnimEnd() override {}
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    LevelState getOldState() const { return _oldState; }
    LevelState getNewState() const { return _newState; }
    int getReward() const { return _reward; }
    int getScore() const { return _score; }
    PQLabelAtlas* getRewardLabel() const { return _rewardLabel; }
    PQLabelAtlas* getScoreLabel() const { return _scoreLabel; }
    engine::MenuItem* getNextButton() const { return _next; }
    engine::MenuItem* getRetryButton() const { return _retry; }
    engine::MenuItem* getCloseButton() const { return _close; }

private:
    void record();
    void goToMap();

    LevelState _oldState = LevelStateOpen;
    LevelState _newState = LevelStatePassed;
    int _score = 0;
    int _reward = 0;
    unsigned _level = 1;
    PQLabelAtlas* _rewardLabel = nullptr;
    PQLabelAtlas* _scoreLabel = nullptr;
    engine::MenuItem* _next = nullptr;
    engine::MenuItem* _retry = nullptr;
    engine::MenuItem* _close = nullptr;
    OneShot _chosen;
    bool _leftForMap = false;
};

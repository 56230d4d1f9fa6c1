#pragma once
// A number drawn from a digit strip that counts towards a new value instead
// of jumping to it: coins, scores and moves tick up so the player sees them
// change. Two ways of counting:
//   UpdateTypeStep   one unit per tick (every update delta) until the target;
//   UpdateTypeTimed  proportional steps so the target is reached when the
//                    update end time has passed since the last setNumber,
//                    however large the difference.
// The tick stops by itself once the target is shown.
#include "platform/LabelAtlas.h"

#include <string>

enum UpdateType {
    UpdateTypeStep = 0,
    UpdateTypeTimed = 1,
};

class PQLabelAtlas : public engine::LabelAtlas {
public:
    static PQLabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startChar);

    PQLabelAtlas() = default;
    bool initWithNumberText(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                            unsigned itemHeight, unsigned startChar);

    // Counts from the shown number towards n; nothing when n is shown already.
    void setNumber(int number);
    void setUpdateDelta(float seconds) { _updateDelta = seconds; }
    float getUpdateDelta() const { return _updateDelta; }
    void setUpdateEndTime(float seconds) { _updateEndTime = seconds; }
    float getUpdateEndTime() const { return _updateEndTime; }
    void setUpdateType(UpdateType type) { _updateType = type; }
    UpdateType getUpdateType() const { return _updateType; }

    int getShownNumber() const { return _shownNumber; }
    int getTargetNumber() const { return _targetNumber; }
    bool isIdle() const { return _idle; }

    // The counting tick, every update delta while counting.
    void onUpdateNumer(float dt);

private:
    void show(int number);
    void stopCounting();

    int _shownNumber = 0;
    int _targetNumber = 0;
    bool _idle = true;
    float _updateDelta = 0.04f;
    UpdateType _updateType = UpdateTypeStep;
    float _updateEndTime = 0.3f;
    float _elapsed = 0;
};

#pragma once
// Counts a text label's number to a target over a duration (coin counters).
// The label's text is the only state: the count starts from whatever the
// label shows when the action starts (text that is not a number counts as
// 0), and every step writes start + difference * t, truncated toward zero.
// Works on any node that is an engine::LabelProtocol.
#include "platform/ActionInterval.h"

#include <cstdint>

namespace engine {
class LabelProtocol;
}

class NumberChangeTo : public engine::ActionInterval {
public:
    static NumberChangeTo* create(float duration, int target);
    bool init(float duration, int target);
    NumberChangeTo* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    int getTargetValue() const { return _targetValue; }
    int getStartValue() const { return _startValue; }

private:
    int _targetValue = 0;
    int _startValue = 0;
    int64_t _difference = 0;   // wide: the two ends may lie far apart
    engine::LabelProtocol* _label = nullptr;
};

/*
 * Reads a label's number once at the start, then writes interpolated whole numbers back into it.
 * startWithTarget has to run before update, because it finds the label and fixes the start and
 * difference that each later step uses.
 */
#include "elements/NumberChangeTo.h"

#include "platform/LabelProtocol.h"
#include "platform/Log.h"
#include "platform/Node.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The leading whole number of the text, as a label shows it ("980", "-12",
// " 7"); anything else reads 0. Out-of-range numbers stop at the int limits.
int readWholeNumber(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    // strtoll itself stops at the long long limits, so even longer digit strings still arrive here
    // and are clamped.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

NumberChangeTo* NumberChangeTo::create(float duration, int target)
{
    return engine::createAutoreleased<NumberChangeTo>(duration, target);
}

bool NumberChangeTo::init(float duration, int target)
{
    _targetValue = target;
    return initWithDuration(duration);
}

NumberChangeTo* NumberChangeTo::clone() const { return create(_duration, _targetValue); }

void NumberChangeTo::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    _label = dynamic_cast<engine::LabelProtocol*>(target);
    if (!_label) {
        engine::log("NumberChangeTo: the target is not a text label; nothing to count");
        _startValue = _targetValue;
        _difference = 0;
        return;
    }
    _startValue = readWholeNumber(_label->getString());
    _difference = static_cast<int64_t>(_targetValue) - _startValue;
}

void NumberChangeTo::update(float t)
{
    if (!_target || !_label) return;
    // From 980 to 1000 at t = 0.33 the difference of 20 gives 6.6, cut to 6, so the label reads
    // 986. From t = 1 on the target is written directly, so the cut cannot leave it short.
    const int64_t value =
        t >= 1 ? _targetValue
               : _startValue + static_cast<int64_t>(std::trunc(static_cast<double>(_difference) * t));
    _label->setString(std::to_string(value));
}

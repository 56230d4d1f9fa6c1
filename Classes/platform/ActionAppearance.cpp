// Opacity and colour actions.
#include "platform/ActionInterval.h"

#include "platform/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Linear mix rounded to the nearest whole value: 200 to 100 at t = 0.25 gives 175.
uint8_t mixChannel(uint8_t from, uint8_t to, float t)
{
    if (t >= 1) return to;
    // Overshooting eases may push past either end; keep to the channel range.
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // Clamped before the cast, which would wrap: 250 to 0 at t = -0.1 gives 275, stored as 255 and
    // not 19.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

// --- FadeTo / FadeIn / FadeOut ------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity)
{
    _toOpacity = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so a fade later in a sequence begins from the opacity
    // the earlier actions left.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    // The target is null once the action was stopped, so a late update changes nothing.
    if (_target) _target->setOpacity(mixChannel(_fromOpacity, _toOpacity, t));
}

// Fades from the opacity the node has at the start, not from 0, so a node already at 255 shows no
// change.
FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, uint8_t{255}); }

FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, uint8_t{0}); }

FadeOut* FadeOut::clone() const { return create(_duration); }

// --- TintTo -------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    return createAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color)
{
    _to = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(_duration, _to.r, _to.g, _to.b); }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Taken afresh at each start, so the same action run again tints from the colour the node has
    // by then.
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target) return;
    _target->setColor(Color3B(mixChannel(_from.r, _to.r, t), mixChannel(_from.g, _to.g, t),
                              mixChannel(_from.b, _to.b, t)));
}

} // namespace engine

#pragma once
// A set of light rings that pulse outwards one after another: each ring
// grows from a small scale to a large one while it fades, then starts over.
// Used behind things that want attention (a move counter running low, a
// colour pie, a level on the map).
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Sprite.h"

class LightRound : public engine::Node {
public:
    static constexpr const char* kDefaultFrame = "lightRound.png";
    static constexpr float kDefaultStartScale = 0.1f;
    static constexpr float kDefaultEndScale = 2;
    static constexpr float kDefaultShineTime = 1.5f;
    static constexpr float kRingInterval = 0.75f;

    // `frameName` empty: the default ring picture. The rings start hidden.
    static LightRound* create(const std::string& frameName, int ringCount);
    bool init(const std::string& frameName, int ringCount);

    // Ring i joins i x ringInterval after the first; each then pulses for
    // ever with the scales and shine time set at this call.
    void startShine();
    // Every ring stops and hides.
    void stopShine();
    // Every ring hidden at the start scale.
    void resetAllRound();

    void setStartScale(float scale) { _startScale = scale; }
    void setEndScale(float scale) { _endScale = scale; }
    void setShineTime(float seconds) { _shineTime = seconds; }
    float getStartScale() const { return _startScale; }
    float getEndScale() const { return _endScale; }
    float getShineTime() const { return _shineTime; }
    float getRingInterval() const { return _ringInterval; }
    bool getIsShine() const { return _isShine; }
    int getRingCount() const { return _ringCount; }
    const std::vector<engine::Sprite*>& getRings() const { return _rings; }

    LightRound() = default;

private:
    std::vector<engine::Sprite*> _rings;  // children
    int _ringCount = 0;
    float _startScale = kDefaultStartScale;
    float _endScale = kDefaultEndScale;
    float _shineTime = kDefaultShineTime;
    float _ringInterval = kRingInterval;
    bool _isShine = false;
};

#include "meta/PQLabelAtlas.h"

#include "platform/Director.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {
// Ticks add up their float intervals; 75 ticks of 0.04 s must count as 3 s
// even when the sum comes out a hair short.
constexpr float kTimeTolerance = 1e-4f;
// Closer than this the proportional step would crawl one unit at a time.
constexpr int kSnapDistance = 3;
} // namespace

PQLabelAtlas* PQLabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                   unsigned itemHeight, unsigned startChar) {
    return createAutoreleasedWith<PQLabelAtlas>([&](PQLabelAtlas& label) {
        return label.initWithNumberText(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

bool PQLabelAtlas::initWithNumberText(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                      unsigned itemHeight, unsigned startChar) {
    if (!initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) return false;
    _shownNumber = _targetNumber = std::atoi(text.c_str());
    // The digit strips are drawn at twice the size they are shown at.
    if (Director::getInstance()->getContentScaleFactor() == 1.0f) setScale(0.5f);
    return true;
}

void PQLabelAtlas::show(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    setString(text);
}

void PQLabelAtlas::stopCounting() {
    unschedule(schedule_selector(PQLabelAtlas::onUpdateNumer));
    _idle = true;
}

void PQLabelAtlas::setNumber(int number) {
    if (number == _shownNumber) return;
    _targetNumber = number;
    if (_updateType == UpdateTypeTimed) _elapsed = 0;
    if (_idle) {
        _idle = false;
        schedule(schedule_selector(PQLabelAtlas::onUpdateNumer), _updateDelta);
    }
}

void PQLabelAtlas::onUpdateNumer(float dt) {
    if (_updateType == UpdateTypeStep) {
        if (_shownNumber == _targetNumber) {
            stopCounting();
            return;
        }
        _shownNumber += _targetNumber > _shownNumber ? 1 : -1;
        show(_shownNumber);
        return;
    }

    _elapsed += dt;
    if (_elapsed + kTimeTolerance >= _updateEndTime) {
        _shownNumber = _targetNumber;
        show(_shownNumber);
        stopCounting();
        return;
    }
    if (_targetNumber > _shownNumber) {
        // Spread what is left over the time that is left, this tick included.
        float timeLeft = _updateEndTime - _elapsed + dt;
        long long left = static_cast<long long>(_targetNumber) - _shownNumber;
        long long step = static_cast<long long>(static_cast<double>(left) * dt / timeLeft);
        if (step > left) step = left;
        _shownNumber += static_cast<int>(step);
        if (_targetNumber - _shownNumber < kSnapDistance) _shownNumber = _targetNumber;
        show(_shownNumber);
    } else if (_targetNumber == _shownNumber) {
        show(_shownNumber);
        stopCounting();
    }
    // A lower target waits for the end time.
}

/*
 * Scales itself from its own clock on every frame between onEnter and onExit, overriding any scale
 * set from outside.
 */
#include "elements/GTAnimSprite.h"

#include <cmath>
#include <numbers>

GTAnimSprite* GTAnimSprite::createGTAnimSprite(const std::string& name, bool isFile) {
    return engine::createAutoreleasedWith<GTAnimSprite>(
        [&](GTAnimSprite& sprite) { return sprite.initGTAnimSprite(name, isFile); });
}

bool GTAnimSprite::initGTAnimSprite(const std::string& name, bool isFile) {
    _time = 0;
    return isFile ? initWithFile(name) : initWithSpriteFrameName(name);
}

void GTAnimSprite::onEnter() {
    Sprite::onEnter();
    scheduleUpdate();
}

void GTAnimSprite::onExit() {
    unscheduleUpdate();
    Sprite::onExit();
}

void GTAnimSprite::update(float dt) {
    _time += dt;
    // Each scale swings between 1 and 1.1, one cycle taking 2 pi / 5, about 1.26 s. The clock
    // restarts after 10 pi, which is 25 whole cycles, so the jump is hardly visible.
    setScaleX(1 + 0.05f * (std::sin(5 * _time) + 1));
    setScaleY(1 + 0.05f * (std::cos(5 * _time) + 1));
    // Keeps the phase small so the breathing stays smooth over long sessions.
    if (_time > 10 * std::numbers::pi_v<float>)
        _time = 0;
}

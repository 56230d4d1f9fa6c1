#pragma once
// A sprite that breathes while it is on screen, squeezing gently in x and
// y out of phase. The map's "new game" button uses it.
#include <string>

#include "platform/Sprite.h"

class GTAnimSprite : public engine::Sprite {
public:
    // isFile: `name` is a picture file; otherwise a sprite-frame name.
    static GTAnimSprite* createGTAnimSprite(const std::string& name, bool isFile);
    bool initGTAnimSprite(const std::string& name, bool isFile);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    float getRunningTime() const { return _time; }

    GTAnimSprite() = default;

private:
    float _time = 0;
};

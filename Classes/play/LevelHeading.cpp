/*
 * Places the shared parts of the level dialogs on a panel handed in by the caller. Positions are
 * shares of the panel's size, so the same layout fits panels of different sizes. Nothing is kept
 * between calls: the sprites belong to the panel, and the caller finds the stars again by tag.
 */
#include "play/LevelHeading.h"

#include <string>

#include "meta/PQLabelAtlas.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

using namespace engine;

PQLabelAtlas* LevelHeading::add(Node* panel, unsigned level, float yShare) {
    const Size size = panel->getContentSize();
    Sprite* word = Sprite::createWithSpriteFrameName("level_complete_level.png");
    const float csf = Director::getInstance()->getContentScaleFactor();
    PQLabelAtlas* number = PQLabelAtlas::create(std::to_string(level), "complete_level_number.png", unsigned(60 / csf),
                                                unsigned(82 / csf), '0');
    // One or two digits leave a gap between the word and the number; each
    // moves outwards by a share of the word's width to close it.
    float apart = 0;
    // With a word 200 wide, level 7 moves each part by 20, level 42 by 10 and level 100 or above
    // not at all.
    if (level < 10)
        apart = word->getContentSize().width / 10;
    else if (level < 100)
        apart = word->getContentSize().width / 20;
    word->setPosition(Vec2(size.width * 0.42f - apart, size.height * yShare));
    panel->addChild(word, 2);
    // Without a number the word still stands alone and the caller gets null.
    if (number) {
        number->setAnchorPoint(Vec2(0.5f, 0.5f));
        number->setPosition(Vec2(size.width * 0.60f + apart, size.height * yShare));
        panel->addChild(number, 2);
    }
    return number;
}

// i indexes the tables unchecked and must be 0, 1 or 2.
Vec2 LevelHeading::starPlace(const Node* panel, int i) {
    // An arc under the heading; the middle star stands higher.
    static constexpr float x[3] = {0.28f, 0.5f, 0.72f};
    static constexpr float y[3] = {0.75f, 0.78f, 0.75f};
    const Size size = panel->getContentSize();
    return Vec2(size.width * x[i], size.height * y[i]);
}

void LevelHeading::addEmptyStars(Node* panel, int firstTag) {
    for (int i = 0; i < 3; ++i) {
        Sprite* star = Sprite::createWithSpriteFrameName(kEmptyStars[i]);
        star->setPosition(starPlace(panel, i));
        panel->addChild(star, 2, firstTag + i);
    }
}

void LevelHeading::starBurst(Node* panel, const Vec2& at, bool large) {
    for (const char* file : {"randomStar.plist", "starAppear.plist"}) {
        // The first letter tells the two effects apart: a small burst skips starAppear, a large
        // one adds it at double scale.
        if (!large && file[0] == 's')
            continue;
        if (ParticleSystem* burst = ParticleSystem::create(file)) {
            burst->setPosition(at);
            if (file[0] == 's')
                burst->setScale(2);
            // Nobody keeps a pointer to the burst, so it removes itself when finished.
            burst->setAutoRemoveOnFinish(true);
            panel->addChild(burst, 4);
        }
    }
}

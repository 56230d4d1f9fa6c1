// The pre-level boosters: taken from stock when the level starts, then
// flown one beside the other onto the board before the target message.
#include <cstdio>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "meta/ExtraBooster.h"
#include "meta/PQLabelAtlas.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ParticleSystem.h"
#include "platform/VisibleScreen.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr int kFlyDepth = 13;
// The levels that introduce a booster show its guide once; choosing it
// there counts as having seen it.
constexpr unsigned kExtraGuideLevels[] = {7, 10};
} // namespace

// The booster overload builds the scene through the plain createScene and expects the PlayScene to
// be its first child. Boosters are charged only when that child is found; with a null scene or
// another node in front, the stock is left alone.
Scene* PlayScene::createScene(const std::array<bool, 3>& boosters) {
    Scene* scene = createScene();
    if (scene)
        if (auto* play = dynamic_cast<PlayScene*>(scene->getChildren().front()))
            play->setExtraBooster(boosters);
    return scene;
}

// This both remembers the choice and pays for it, so a second call for the same level would take
// the stock again. _curLevel must be set before, because the guide check reads it.
void PlayScene::setExtraBooster(const std::array<bool, 3>& chosen) {
    _extraBoosters = chosen;
    DataManager* data = DataManager::getInstance();
    for (int kind = ExtraAddMove; kind <= ExtraColor; ++kind) {
        if (!chosen[size_t(kind)])
            continue;
        data->takeExtraToolNum(ExtraBooster(kind), 1);
        for (unsigned level : kExtraGuideLevels)
            if (unsigned(_curLevel) == level)
                data->setHasShowExtraGuide(level, true);
    }
}

void PlayScene::addExtraBoosterEffect() {
    const bool any = _extraBoosters[0] || _extraBoosters[1] || _extraBoosters[2];
    float t = any ? 1.3f : 0;
    const float w = any ? 0.5f : 0;
    float s = 0;
    Vec2 from(screen().origin.x, _goalBoard->getPositionY());

    if (_extraBoosters[ExtraAddMove]) {
        addFlyEffect(0, "extra_effect_add5.png", from, getGoalBoardPosition());
        runAfter(t, [this] {
            // A timed level counts seconds, so the bonus is five more of them.
            if (isTimedMode()) {
                _timeLimit += 5;
                _moveLabel->setString(std::to_string(_timeLimit));
            } else {
                _moveLimit += 5;
                updateMoveStep();
            }
        });
        s = 0.3f;
        t += 0.3f;
    }
    // The tile is drawn now but its piece changes later, so a second draw would still see an
    // ordinary piece there. Passing the first tile as exclude keeps both bombs off one cell.
    auto placeBomb = [&](BombType bomb, const MyTile* exclude) -> const MyTile* {
        MyTile* tile = _box->drawBoosterTile(exclude);
        if (!tile)
            return nullptr;
        // The counted reference keeps the piece alive until the delayed change has run.
        RefPtr<Candy> piece(tile->getCandy());
        char picture[32];
        if (bomb == BombRect)
            std::snprintf(picture, sizeof picture, "bomb_rect_%d.png", int(piece->getColorType()));
        else
            std::snprintf(picture, sizeof picture, "bomb_color_0.png");
        addFlyEffect(s, picture, from, piece->convertToWorldSpaceAR(Vec2::ZERO));
        runAfter(t + 0.1f, [piece, bomb] { piece->changeToBomb(bomb); });
        return tile;
    };
    const MyTile* rect = nullptr;
    // When no tile is found, s and t stay put and the colour bomb takes over the unused slot.
    if (_extraBoosters[ExtraRectBomb] && (rect = placeBomb(BombRect, nullptr))) {
        s += 0.3f;
        t += 0.3f;
    }
    if (_extraBoosters[ExtraColor] && placeBomb(BombColor, rect))
        t += 0.3f;
    runAfter(t + w, [this] { initTargetTips(); });
}

// from is both input and output: it comes back moved past this picture, ready for the next. For a
// picture 100 wide the centre lies 78 further right and from ends 143 further on. The target is
// given in world coordinates.
void PlayScene::addFlyEffect(float delay, const std::string& picture, Vec2& from, const Vec2& to) {
    Sprite* shown = Sprite::createWithSpriteFrameName(picture);
    const float width = shown->getContentSize().width;
    const Vec2 at = from + Vec2(0.78f * width, 0);
    shown->setPosition(at);
    shown->setVisible(false);
    shown->setScale(0);
    addChild(shown, kFlyDepth);
    // The bounces end 0.6 seconds after the delay, just as the star appears over the picture. The
    // picture then holds for 0.2 and shrinks away in another 0.2.
    shown->runAction(Sequence::create(
        DelayTime::create(delay), Show::create(), ScaleTo::create(0.2f, 1.495f), ScaleTo::create(0.1f, 1.105f),
        ScaleTo::create(0.1f, 1.3975f), ScaleTo::create(0.1f, 1.2025f), ScaleTo::create(0.1f, 1.3f),
        DelayTime::create(0.2f), ScaleTo::create(0.2f, 0), RemoveSelf::create(), nullptr));
    from = at + Vec2(0.65f * width, 0);

    Sprite* star = Sprite::createWithSpriteFrameName("complete_star.png");
    star->setScale(0.3f);
    star->setPosition(at);
    star->setVisible(false);
    star->runAction(RepeatForever::create(RotateBy::create(0.5f, 360)));
    if (ParticleSystem* trail = ParticleSystem::create("NewTail2.plist")) {
        trail->setPosition(star->getContentSize().width / 2, star->getContentSize().height / 2);
        star->addChild(trail, -1);
    }
    addChild(star, kFlyDepth);
    star->runAction(Sequence::create(DelayTime::create(delay + 0.6f), Show::create(),
                                     CallFunc::create([] { DataManager::getInstance()->playEffect("color_bomb_effect.mp3"); }),
                                     MoveTo::create(0.7f, convertToNodeSpace(to)), RemoveSelf::create(), nullptr));
}

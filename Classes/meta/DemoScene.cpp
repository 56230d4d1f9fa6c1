/*
 * Builds a fixed test page of sprites, labels, particles, a scroll strip and a button, then keeps
 * it moving with looping actions and a timer. init() loads the textures and calls build(), which
 * has one helper lay out each section from the edges of the visible rectangle. When that rectangle
 * changes, all children are thrown away and build() runs again, so the member pointers are valid
 * only between two builds. The tap count and the counting target are not part of the page and
 * survive a rebuild.
 */
#include "meta/DemoScene.h"

#include "meta/MyScrollLayer.h"
#include "meta/PQJniUtils.h"
#include "meta/PQLabelAtlas.h"
#include "meta/PQMenu.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

#include <cstdio>

using namespace engine;

namespace {
const char* const kFont = "DRAgu.ttf";
const Color3B kBrown(110, 62, 30);

Label* caption(const std::string& text, float size, const Vec2& at) {
    Label* label = Label::createWithTTF(text, kFont, size);
    label->setColor(kBrown);
    label->setPosition(at);
    return label;
}
} // namespace

Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    // A layer that fails to initialise leaves an empty scene, so the caller still gets a scene to
    // run.
    if (DemoScene* layer = DemoScene::create()) scene->addChild(layer);
    return scene;
}

DemoScene* DemoScene::create() {
    return createAutoreleased<DemoScene>();
}

bool DemoScene::init() {
    if (!Layer::init()) return false;
    // The textures have to be in before build(), which creates its sprites by frame name.
    TextureHelper::addTextureByType(UIFruit);
    TextureHelper::addTextureByType(UIPersons);
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();

    Director* director = Director::getInstance();
    build(Rect(director->getVisibleOrigin(), director->getVisibleSize()));
    setKeypadEnabled(true);
    return true;
}

void DemoScene::onVisibleRectChanged(const Rect& visible) {
    // Everything hangs from the visible edges: build it again around the new ones.
    unschedule(schedule_selector(DemoScene::onCount));
    // The children go while the members still point at them, so the four pointers are cleared
    // before build() sets them again. The schedule is dropped first because addCounter() starts a
    // new one. The new tap label reads "tap the button" until the next tap, which then shows the
    // running total, as _taps is kept.
    removeAllChildren();
    _counter = nullptr;
    _tapLabel = nullptr;
    _button = nullptr;
    _burst = nullptr;
    build(visible);
}

void DemoScene::build(const Rect& visible) {
    // Order -1 puts the background behind the captions and sprites, which use the default order,
    // and behind the button and particles above them.
    addChild(LayerColor::create(Color4B(252, 236, 212, 255)), -1);
    addChild(caption("Bakery renderer check", 54, Vec2(visible.getMidX(), visible.getMaxY() - 70)));

    addTreatRow(visible);
    addCounter(visible);
    addParticles(visible);
    addScrollStrip(visible);
    addButton(visible);
}

void DemoScene::addTreatRow(const Rect& visible) {
    float y = visible.getMaxY() - 220;
    addChild(caption("tint - opacity - turn - scale - jump - flip", 26, Vec2(visible.getMidX(), y - 70)));
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "fruit_%d_0.png", i);
        Sprite* treat = Sprite::createWithSpriteFrameName(name);
        // Taking 2.5 from the index centres six sprites 110 apart: the offsets from the middle run
        // from -275 for the first to +275 for the last.
        treat->setPosition(Vec2(visible.getMidX() + (i - 2.5f) * 110, y));
        treat->setScale(1.3f);
        // One sprite for each effect named in the caption, in the same order. Each loop ends in
        // the state it began with, so repeating it shows no jump.
        switch (i) {
        case 0:
            treat->runAction(RepeatForever::create(Sequence::create(TintTo::create(0.8f, 120, 120, 255),
                                                                    TintTo::create(0.8f, 255, 255, 255), nullptr)));
            break;
        case 1:
            treat->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(0.7f, 60), FadeTo::create(0.7f, 255), nullptr)));
            break;
        // A full turn every 2 s ends at the angle it began with, so the rounds join smoothly.
        case 2: treat->runAction(RepeatForever::create(RotateBy::create(2, 360))); break;
        case 3:
            // The second half returns to 1.3, the scale set above for all six; another end value
            // would make the first round differ from the later ones.
            treat->runAction(RepeatForever::create(Sequence::create(
                EaseInOut::create(ScaleTo::create(0.5f, 1.7f), 2), EaseInOut::create(ScaleTo::create(0.5f, 1.3f), 2),
                nullptr)));
            break;
        // Two hops of height 40 in 1.2 s with no displacement, so the sprite lands where it
        // started and does not drift over many rounds.
        case 4: treat->runAction(RepeatForever::create(JumpBy::create(1.2f, Vec2::ZERO, 40, 2))); break;
        case 5:
            // The flip is checked on a still sprite together with a grey tint, so this case runs
            // no action.
            treat->setFlipX(true);
            treat->setColor(Color3B(166, 166, 166));
            break;
        }
        addChild(treat);
    }
}

void DemoScene::addCounter(const Rect& visible) {
    float y = visible.getMaxY() - 400;
    addChild(caption("digit label counting", 26, Vec2(visible.getMidX(), y + 60)));
    // The strip holds "0" to "9" in ten equal cells.
    const char* strip = "play_scene_score_number.png";
    unsigned cellWidth = 38, cellHeight = 42;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(strip)) {
        // A strip 380 wide gives cells of 38. The division drops fractions, so the width should be
        // a multiple of ten or the later digits are cut off-centre. The sizes above serve only
        // when the frame is not found.
        cellWidth = unsigned(frame->getOriginalSize().width / 10);
        cellHeight = unsigned(frame->getOriginalSize().height);
    }
    _counter = PQLabelAtlas::create("0", strip, cellWidth, cellHeight, '0');
    // Without a label nothing is scheduled, and the rest of the page is still built.
    if (!_counter) return;
    _counter->setUpdateType(UpdateTypeTimed);
    _counter->setUpdateEndTime(2.5f);
    _counter->setScale(1.5f);
    _counter->setPosition(Vec2(visible.getMidX(), y));
    addChild(_counter);
    // The interval is longer than the 2.5 s update time set above, which leaves about a second to
    // read a finished number before the next count.
    schedule(schedule_selector(DemoScene::onCount), 3.5f);
    // Called by hand once, as the schedule would leave the label at 0 for the first 3.5 s.
    onCount(0);
}

void DemoScene::onCount(float) {
    if (!_counter) return;
    // Each step adds 500 to 9499. A target above 90000 goes back to 0 next time, so the highest
    // possible value is 90000 + 9499 = 99499 and the label never needs more than five digits.
    _countTarget = _countTarget > 90000 ? 0 : _countTarget + 500 + int(Random::next32() % 9000);
    _counter->setNumber(_countTarget);
}

void DemoScene::addParticles(const Rect& visible) {
    ParticleSystem* glow = ParticleSystem::create("mapEffect1.plist");
    if (glow) {
        glow->setPosition(Vec2(visible.getMinX() + 120, visible.getMaxY() - 420));
        addChild(glow, 2);
    }
    // A short burst, replayed on every tap of the button.
    _burst = ParticleSystem::create("BonusExplosion.plist");
    if (_burst) {
        // Stopped at once so that it stays quiet until onButton() places and resets it. It gets no
        // position here for the same reason.
        _burst->stopSystem();
        addChild(_burst, 3);
    }
    ParticleSystem* sparks = ParticleSystem::create("explode.plist");
    if (sparks) {
        sparks->setPosition(Vec2(visible.getMaxX() - 120, visible.getMaxY() - 420));
        addChild(sparks, 2);
        // The effect is restarted every 2 s. The loop runs on the same node that its call-back
        // captures, so the two belong together.
        sparks->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(2), CallFunc::create([sparks] { sparks->resetSystem(); }), nullptr)));
    }
}

void DemoScene::addScrollStrip(const Rect& visible) {
    const float width = 600, height = 160;
    float y = visible.getMinY() + 330;
    float x = visible.getMidX() - width / 2;
    addChild(caption("drag me: clipped strip", 26, Vec2(visible.getMidX(), y + height + 30)));
    LayerColor* frame = LayerColor::create(Color4B(110, 62, 30, 255), width + 12, height + 12);
    // The frame is 12 larger than the strip each way and starts 6 lower and further left, which
    // shows as an even border of 6.
    frame->setPosition(Vec2(x - 6, y - 6));
    addChild(frame);

    MyScrollLayer* strip = MyScrollLayer::create(width, height);
    strip->setPosition(Vec2(x, y));
    strip->setHornMovable(true);
    // The paper is 600 + 900 = 1500 wide and the window shows 600, so 900 is exactly the hidden
    // part. Change this number and the paper width together.
    strip->setMaxDeltaX(900);
    LayerColor* paper = LayerColor::create(Color4B(255, 250, 240, 255), width + 900, height);
    strip->addContentChild(paper);
    for (int i = 0; i < 21; ++i) {
        char name[32];
        // The first number runs through 0 to 5 and the second goes up after every six sprites: i =
        // 20 gives "fruit_2_3.png".
        std::snprintf(name, sizeof name, "fruit_%d_%d.png", i % 6, (i / 6) % 6);
        Sprite* treat = Sprite::createWithSpriteFrameName(name);
        // Sprites stand 70 apart, alternately 30 below and above the middle. The last is at 40 +
        // 20 * 70 = 1440, inside the 1500 wide paper.
        treat->setPosition(Vec2(40 + i * 70.0f, height / 2 + (i % 2 ? 30 : -30)));
        strip->addContentChild(treat);
    }
    addChild(strip);
}

void DemoScene::addButton(const Rect& visible) {
    float y = visible.getMinY() + 170;
    MenuItemSprite* item = UIUtils::createMenuItemSpriteCenter("level_goal_start.png", this,
                                                               menu_selector(DemoScene::onButton), true);
    item->setPosition(Vec2(visible.getMidX(), y));
    _button = item;
    PQMenu* menu = PQMenu::createWithArray({item});
    // With the menu at the origin, the item's position is also a position in this layer. The shine
    // below and the burst in onButton() use it unconverted.
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 1);
    if (ParticleSystem* shine = ParticleSystem::create("buttonEf.plist")) {
        shine->setPosition(item->getPosition());
        addChild(shine, 2);
    }
    _tapLabel = caption("tap the button", 30, Vec2(visible.getMidX(), y - 95));
    addChild(_tapLabel);
}

void DemoScene::onButton(Ref*) {
    ++_taps;
    char text[48];
    std::snprintf(text, sizeof text, "taps: %d", _taps);
    _tapLabel->setString(text);
    AudioEngine::getInstance()->playEffect("click.mp3");
    // A quick second tap may come in the middle of the last squash. Stopping it and resetting the
    // scale keeps two scalings from running against each other and starts each one from the same
    // size.
    _button->stopAllActions();
    _button->setScale(1);
    _button->runAction(Sequence::create(ScaleTo::create(0.08f, 1.15f, 0.85f), ScaleTo::create(0.08f, 0.9f, 1.1f),
                                        EaseBackOut::create(ScaleTo::create(0.2f, 1.0f)), nullptr));
    // The burst is null when its particle file could not be loaded; the tap still counts and
    // animates.
    if (_burst) {
        _burst->setPosition(_button->getPosition());
        _burst->resetSystem();
    }
}

void DemoScene::keyBackClicked() {
    // As on the level map: the host decides how the application ends.
    PQJniUtils::callJava("exit");
}

#pragma once
// The base of the game's simple modal dialogs: a transparent layer that takes
// every touch first (priority -128, swallowed) so nothing under it reacts,
// one panel that scales or slides in and out, and a close that runs once
// whether it comes from the close button, a second tap during the closing
// animation or the back key.
//
// A dialog derives from it, builds its content in initInner() on the panel
// (getLayerBG()), removes itself in onCloseAnimEnd() and calls initCommon()
// from its own init().
#include "meta/DialogMotion.h"
#include "meta/InOutMode.h"
#include "meta/OneShot.h"
#include "platform/LayerColor.h"

#include <string>

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
} // namespace engine

class CommonLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -128;

    // The opening animation for the current mode, with "remind_down.mp3".
    virtual void moveToCenter();
    // Every close button's handler, and the back key's.
    virtual void onClose(engine::Ref* sender);
    // By default the panel sprite of getLayerBGSpriteFrameName().
    virtual void initLayerBG();
    virtual void initInner() = 0;
    virtual void onCloseAnimEnd() = 0;
    virtual std::string getLayerBGSpriteFrameName() = 0;
    virtual InOutMode getInOutMode() const { return _inOutMode; }
    virtual void setInOutMode(InOutMode mode) { _inOutMode = mode; }

    engine::Sprite* getLayerBG() const { return _layerBG; }
    bool isClosing() const { return _closing.fired(); }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override { return true; }
    void keyBackClicked() override { onClose(nullptr); }
    // On a screen too narrow or too short for its panel the dialog is shown
    // smaller about the screen's middle, so the panel and its buttons stay whole.
    void onEnter() override;
    void onVisibleRectChanged(const engine::Rect& visible) override;

    // The panel's close button at its upper right corner (0.75 and 1.05 of
    // the button's own size in from it), calling onClose.
    engine::MenuItemSprite* addCloseButton(engine::Node* menuParent, int zOrder = 5);
    // The two buttons at the foot of a result panel, at 30 % and 70 % of its
    // width and `heightShare` of its height, in one menu on the panel. The
    // right one is the way on, so it shakes first (every 3 s) and, when
    // `popIn` is set, pops in first; the left one every 4 s.
    engine::Menu* addFootButtons(engine::MenuItemSprite* left, engine::MenuItemSprite* right, float heightShare,
                                 bool popIn, int menuTag = engine::Node::INVALID_TAG);
    // A sheet picture on the panel, centred at `xShare` and `yShare` of the
    // panel's width and height.
    engine::Sprite* addPanelPicture(const std::string& frameName, float xShare, float yShare, int zOrder = 0,
                                    int tag = engine::Node::INVALID_TAG);

protected:
    // Leaves once (later calls do nothing): "remind_up.mp3", the panel
    // shrinks (scale mode) or slides out to the right (slide mode) while the
    // layer fades (over `fadeSeconds`), then onCloseAnimEnd() once the panel
    // and the fade are done, and not before `endAfter`. false when already leaving.
    bool leave(InOutMode how, float fadeSeconds = DialogMotion::kFadeTime, float endAfter = 0);
    // Runs the set-up: layer, panel, content, first pose, opening.
    bool initCommon();
    // Where the panel rests and where mode 1 starts it.
    engine::Vec2 centre() const;

    engine::Sprite* _layerBG = nullptr;  // a child of this layer
    engine::Size _winSize;

private:
    void placePanel();

    InOutMode _inOutMode = InOutModeScale;
    OneShot _closing;
};

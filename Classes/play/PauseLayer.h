/*
 * Fills in the hooks of CommonLayer: initInner supplies the panel's contents, and the end of the
 * closing motion leads to onAfterClose.
 */
#pragma once
// The pause dialog over a level: the sound and music switches, resume, and
// quit (which asks again through the quit dialog).
#include <functional>

#include "meta/CommonLayer.h"

namespace engine {
class MenuItemToggle;
}

class PauseLayer : public CommonLayer {
public:
    static constexpr int kTag = 55;

    ENGINE_CREATE_FUNC(PauseLayer)
    bool init() override;

    // A later call replaces the earlier callback. It runs after the layer has left its parent, and
    // an empty one is skipped.
    void setOnCloseSelector(std::function<void()> callback) { _onClose = std::move(callback); }
    void onResume(engine::Ref* sender);
    void onSound(engine::Ref* sender);
    void onMusic(engine::Ref* sender);
    void onQuit(engine::Ref* sender);
    void onAfterClose();

    void initInner() override;
    void onCloseAnimEnd() override { onAfterClose(); }
    std::string getLayerBGSpriteFrameName() override { return "pause_bg_small.png"; }

    engine::MenuItemToggle* getSoundToggle() const { return _sound; }
    engine::MenuItemToggle* getMusicToggle() const { return _music; }
    engine::MenuItem* getQuitButton() const { return _quit; }
    engine::MenuItem* getResumeButton() const { return _resume; }

private:
    std::function<void()> _onClose;
    // These four point at items held by the panel's menu and stay null until initInner has run.
    engine::MenuItemToggle* _sound = nullptr;
    engine::MenuItemToggle* _music = nullptr;
    engine::MenuItem* _quit = nullptr;
    engine::MenuItem* _resume = nullptr;
};

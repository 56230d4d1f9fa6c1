#pragma once
// The map's settings dialog: the sound and music switches and the contact
// button. The switches are the same saved settings as the pause dialog's.
#include "meta/CommonLayer.h"

namespace engine {
class MenuItemToggle;
}

class SettingLayer : public CommonLayer {
public:
    static constexpr int kTag = 17;

    static SettingLayer* create();
    ~SettingLayer() override;
    bool init() override;

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "pause_bg_small.png"; }

    void onMusic(engine::Ref* sender);
    void onSound(engine::Ref* sender);
    void onContact(engine::Ref* sender);

    engine::MenuItemToggle* getMusicToggle() const { return _music; }
    engine::MenuItemToggle* getSoundToggle() const { return _sound; }
    engine::MenuItem* getContactButton() const { return _contact; }

private:
    engine::MenuItemToggle* _music = nullptr;
    engine::MenuItemToggle* _sound = nullptr;
    engine::MenuItem* _contact = nullptr;
};

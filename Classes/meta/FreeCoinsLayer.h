#pragma once
// Coins for watching a reward video. Go asks the host to play one; when none
// is ready it keeps asking every 0.5 s behind the host's waiting indicator
// and gives up after 5 s with a message. A video the host reports as watched
// is stored at once (even with this dialog closed) and shows Claim, which
// pays the current video amount once.
#include "meta/CommonLayer.h"

namespace engine {
class MenuItemSprite;
}

class FreeCoinsLayer : public CommonLayer {
public:
    static constexpr int kTag = 20;
    static constexpr int kGoTag = 50;
    static constexpr int kClaimTag = 0;
    static constexpr float kPollInterval = 0.5f;
    static constexpr float kGiveUpAfter = 5;
    static constexpr float kGoPauseAfterClaim = 0.5f;
    static constexpr const char* kUnavailableTitle = "The video is unavailable !";
    static constexpr const char* kUnavailableMessage = "Please wait for a moment and check the network .";

    static FreeCoinsLayer* create();
    ~FreeCoinsLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onGetFreeCoin(engine::Ref* sender);
    void onClaim(engine::Ref* sender);
    void onVideoChanged();
    void onCheckVideo(float dt);
    // Shows the button of that tag and hides the other.
    void switchItem(int tag);

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    engine::MenuItemSprite* getGoButton() const { return _go; }
    engine::MenuItemSprite* getClaimButton() const { return _claim; }
    bool isPolling() const { return _polling; }

private:
    engine::MenuItemSprite* makeButton(const char* text, int tag, engine::SEL_MenuHandler handler);
    void stopPolling();

    engine::MenuItemSprite* _go = nullptr;
    engine::MenuItemSprite* _claim = nullptr;
    bool _polling = false;
    float _waited = 0;
};

#pragma once
// The photo scene: the cook and the five customers stand in the shop, each
// wearing its saved photo or the empty face with a plus. Tapping a character
// puts a spotlight on it and slides in the camera and album buttons; tapping
// it again (on its cross, to delete its photo), tapping empty ground or the
// close button lets it go. A slot whose first photo is still unpaid carries
// a "+20" badge, and the reward tip says so. Coming back from the editor with
// a fresh reward, the coin panel drops in and counts the coins up.
//
// While the buttons slide (half a second) touches, the source buttons and
// the close button do nothing, so a quick second tap cannot start a second
// slide against the first.
#include "photo/PhotoSourceType.h"
#include "platform/Layer.h"
#include "platform/Ref.h"

#include <array>

namespace engine {
class Label;
class Menu;
class MenuItem;
class Scene;
class Sprite;
} // namespace engine

class Person;

class ChangePhotoScene : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 10;
    static constexpr int kSpotlightTag = 11;
    static constexpr int kFirstPersonTag = 20;
    static constexpr int kSourceMenuTag = 1;
    static constexpr int kCameraButtonTag = 5;
    static constexpr int kAlbumButtonTag = 6;
    static constexpr int kDeleteMarkerTag = 5;
    static constexpr int kGuideZOrder = 15;
    static constexpr float kBusySeconds = 0.5f;
    static constexpr float kSceneFadeSeconds = 1.0f;
    static constexpr const char* kEmptyFace = "change_photo_head.png";

    // Every caller passes false and PhotoSourceCamera; the arguments are
    // kept for the host's and the editor's calls.
    static engine::Scene* createScene(bool unused = false, PhotoSourceType source = PhotoSourceCamera);
    ENGINE_CREATE_FUNC(ChangePhotoScene)
    bool init() override;
    void onEnter() override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;

    // Menu handlers.
    void onClose(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onButtonSelected(engine::Ref* sender);

    void ChooseResource(int source);
    void selectPerson(int slot, bool withSpotlight);
    void changeSelelctPerson(int slot);
    void cancelSelectPerson();
    void showNormalShadow(int slot);
    void itemAppear(float delay, float duration, engine::Node* item);
    void itemDisappear(float delay, float duration, engine::Node* item);
    void onButtonFlyingEnd();
    // The slot whose touch box holds `point` (in the background's space), or -1.
    int getSelectedPersonNum(const engine::Vec2& point) const;
    // Whether `worldPoint` lies on the slot's delete marker.
    bool checkIsDeleteArea(const engine::Vec2& worldPoint, int slot) const;
    void addPersons();
    void showBonusTips();
    void updateCoin();
    void onPlayCoinEffect();
    void onUpdateCoinEndV1(engine::Node* coin);

    // For tests and the screens around the scene.
    int getSelectedPerson() const { return _selectedPerson; }
    bool getIsBusy() const { return _isBusy; }
    Person* getPerson(int slot) const;
    engine::Sprite* getBackground() const { return _background.get(); }
    engine::Node* getSourceMenu() const;
    engine::MenuItem* getCloseButton() const { return _closeButton; }
    engine::MenuItem* getHelpButton() const { return _helpButton; }
    engine::Sprite* getCoinPanel() const { return _coinPanel; }
    engine::Label* getCoinLabel() const { return _coinLabel; }
    engine::Sprite* getBonusTip() const { return _bonusTip; }
    engine::Sprite* getBadge(int slot) const;

private:
    void addButtons();
    void addCoinPanel();
    // Shows the slot's delete marker, made on first need, when it has a photo.
    void showDeleteMarker(int slot);
    // Where a character's delete cross stands, in its own space.
    engine::Vec2 deleteMarkerPlace() const;
    void hideDeleteMarker(int slot);
    void removeSpotlight();
    void slideSourceButtons(bool in);
    void flyCoins(int count);

    int _selectedPerson = -1;
    bool _isBusy = false;
    float _personBoxWidth = 110;
    float _personBoxHeight = 260;
    // Below 1 on a screen narrower than the shop: the characters stand
    // closer and are drawn smaller.
    float _crowdScale = 1;
    // Where the camera and album buttons wait out of sight.
    float _sourceRestX = 0;
    engine::Vec2 _visibleOrigin;
    engine::Size _visibleSize;
    engine::RefPtr<engine::Sprite> _background;
    // Children of this layer or of the background; they live as long as it.
    engine::MenuItem* _closeButton = nullptr;
    engine::MenuItem* _helpButton = nullptr;
    engine::Sprite* _coinPanel = nullptr;
    engine::Label* _coinLabel = nullptr;
    engine::Sprite* _bonusTip = nullptr;
    std::array<engine::Sprite*, 6> _badges{};
};

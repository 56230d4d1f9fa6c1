#pragma once
// The photo editor: the host's picture behind a frame with a face outline,
// moved with one finger and zoomed with two until the face sits in the round
// mask. Below the face a chin piece cut from the masked picture chews, so the
// player sees the face talk. OK saves the round face as "newHead<slot>.png"
// and the chin piece as "newMouth<slot>.png" in the writable directory, pays
// the slot's first-photo reward and goes back to the photo scene; Retake goes
// back to the camera or album.
//
// The slot is marked as having a photo, and its reward paid, only when both
// pictures were written; a slot outside 0..5 saves and pays nothing.
#include "photo/PhotoSourceType.h"
#include "platform/Layer.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

#include <string>

namespace engine {
class RenderTexture;
} // namespace engine

class HeadPhotoLayer : public engine::Layer {
public:
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 10.0f;
    // A one-finger step this long is a glitch of the touch screen, not a drag.
    static constexpr float kLongestDragStep = 100.0f;
    static constexpr int kMouthOverlayTag = 1;
    static constexpr int kChewActionTag = 1;
    static constexpr unsigned kFirstPhotoCoins = 20;
    static constexpr float kFirstMouthDelay = 3.0f;
    static constexpr float kSceneFadeSeconds = 1.0f;

    // nullptr (and a log line) when the host's picture is missing or cannot
    // be read.
    ENGINE_CREATE_FUNC(HeadPhotoLayer)
    bool init() override;

    void setSourceType(PhotoSourceType source) { _sourceType = source; }
    PhotoSourceType getSourceType() const { return _sourceType; }

    void registerWithTouchDispatcher() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}

    // Cuts the chin piece anew from the photo as it stands now.
    void getTheMouth();
    // OK and Retake; each acts once.
    void savePhoto();
    void retake();
    // Renders `shape` and the photo cut to it and saves it as
    // "<prefix><slot>.png"; false when the picture could not be written.
    bool savePicture(engine::Sprite* shape, const char* prefix);
    void rewardCoins();

    // For tests and the screens around the editor.
    engine::Sprite* getPhoto() const { return _photo.get(); }
    engine::Sprite* getMask() const { return _mask.get(); }
    engine::Sprite* getMouth() const { return _mouth.get(); }
    float getPhotoScale() const { return _photoScale; }
    engine::Vec2 getDragOffset() const { return _dragOffset; }
    engine::Size getDragLimit() const { return _dragLimit; }
    bool getIsTouching() const { return _isTouching; }

private:
    // The mask (or any shape sprite) drawn with (one, zero), then the photo
    // with (destination alpha, zero), into a new picture of `size` whose
    // lower-left corner sits at `corner` of this layer.
    engine::RenderTexture* renderMaskedPhoto(engine::Sprite* shape, const engine::Vec2& corner,
                                             const engine::Size& size);
    void addButtons(const engine::Size& frameSize);
    void startChewing();
    void pinch(engine::Touch* first, engine::Touch* second);
    void drag(const engine::Vec2& point);

    PhotoSourceType _sourceType = PhotoSourceCamera;
    engine::RefPtr<engine::Sprite> _photo;
    engine::RefPtr<engine::Sprite> _mask;
    engine::RefPtr<engine::Sprite> _mouth;
    engine::Vec2 _mouthHome;
    engine::Vec2 _visibleOrigin;
    engine::Size _visibleSize;
    engine::Vec2 _centre;
    float _photoScale = 1;
    float _lastPinchDistance = 0;
    engine::Vec2 _pinchOffset;
    engine::Vec2 _dragOffset;
    engine::Size _dragLimit;
    engine::Vec2 _lastTouchPoint;
    bool _isTouching = false;
    bool _leaving = false;
};

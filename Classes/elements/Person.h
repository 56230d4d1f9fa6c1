#pragma once
// One shop character on the "human" skeleton: the cook (skin 0) or one of
// the five customers (skins 1 to 5). It plays the shop's movements (walking
// up, eating, handing over, leaving with the bag), the shows around a level
// (pulling the board in, running across the screen, dancing) and can wear
// the player's photo as its face.
//
// A character counts as busy while a movement that others must wait for is
// running (wait / checkIsFree); the shop's queue asks before it gives the
// next order.
#include <string>

#include "board/BoardTypes.h"
#include "elements/ActionType.h"
#include "platform/Action.h"
#include "platform/Armature.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

class ShopScene;

// The kind the cook hands over for a served order: the bag, not a treat.
constexpr CandyType CandyBag = CandyType(15);

class Person : public engine::Node {
public:
    static constexpr int kSkinCount = 6;
    static constexpr int kCookSkin = 0;
    static constexpr float kScale = 0.8f;
    static constexpr int kArmatureDepth = 2;
    static constexpr int kFoodDepth = 3;
    static constexpr int kFoodBoardDepth = 3;
    // The speed a character walks at, points per second.
    static constexpr float kWalkSpeed = 200;
    // Customers walk out this far to the right before they are removed.
    static constexpr float kLeaveDistance = 800;
    // How often the busy time is counted down.
    static constexpr float kBusyTick = 0.1f;
    // The tag of the running shop movement's steps, so a new movement can
    // cut a previous one's pending steps short.
    static constexpr int kStepsTag = 71;
    // The width of the skeleton's head pictures, should they be missing.
    static constexpr float kDrawnHeadWidth = 92;

    // nullptr (and a log line) when the skeleton cannot be loaded.
    static Person* create();
    bool init() override;

    // --- the skeleton ---------------------------------------------------------
    engine::Armature* getArmature() const { return _armature.get(); }
    // The movement an action plays ("stand" for anything without one).
    static const char* movementName(ActionType type);
    // Seconds one round of the action's movement lasts; 0 where it has no
    // fixed length.
    static float getActionTime(ActionType type);
    // Plays the movement at once, looping.
    void takeAction(ActionType type);
    void takeAction(ActionType type, float delay);
    // Speed scale of the skeleton's movements.
    void setSpeed(float speed);
    // Faces the other way (its horizontal scale changes sign).
    void turnAround();
    // Where the character's pictures reach in its parent's space, as it
    // stands now; a zero rectangle without a skeleton.
    engine::Rect getFigureBox() const;
    // Drawn over the others at its depth: one walking out of the queue
    // passes in front of those still waiting, not behind them.
    void comeToFront();

    // --- skins and faces -------------------------------------------------------
    // Every bone shows the skin's picture; with `withPhoto` the saved photo
    // of that slot, if there is one, becomes the face.
    void changeSkin(int skin, bool withPhoto);
    int getPersonNumber() const { return _personNumber; }
    // The head shows `name`: the empty-slot picture "change_photo_head.png"
    // (a frame) or a photo file.
    void changeHeadPhoto(const std::string& name);
    // The mouth shows the photo file `name`.
    void changeMouthPhoto(const std::string& name);
    // Puts the saved photo of this skin's slot on the face and tells whether
    // it did. A slot whose photo file is missing or unreadable keeps the
    // plain face.
    bool initHeadAndMouth();

    // --- the queue's view ---------------------------------------------------------
    int getCollectNum() const { return _collectNum; }
    void setCollectNum(int order) { _collectNum = order; }
    // Busy for `seconds` more (added to any time already left).
    void wait(float seconds);
    bool checkIsFree() const { return _busyTime <= 0; }
    // Stops every movement step and timer; the character is free and stands
    // where it is (its screen is being left).
    void halt();
    float getBusyTime() const { return _busyTime; }
    // The speech bubble with the order; `big` places it higher.
    void setFoodBoard(engine::Sprite* board, bool big);
    engine::Sprite* getFoodBoard() const { return _foodBoard; }

    // --- the shop's movements --------------------------------------------------------
    // Walks `distance` to the left after a short random wait (+ `delay`).
    void goAhead(float distance, float delay = 0);
    // Comes in with a hop over `distance` to the left.
    void come(float distance, float delay);
    void cut();
    void cut2();
    // Sad or complaining, at random.
    void complain();
    // The cook hands `kind` over to the counter. False when it is refused:
    // the bag once every order is served.
    bool give(CandyType kind);
    void eat(CandyType kind);
    // Eats, then walks out to the right and is removed.
    void eatAndMove(CandyType kind);
    // Walks up by `distance`, takes the bag off the counter and walks out.
    void takeAndMove(float distance);
    // The cook claps `times` times; other characters do nothing.
    void celebrate(int times);

    // --- the shows ---------------------------------------------------------------------
    // Runs on the spot for `seconds`, with footsteps.
    void run(float seconds);
    // Pulls by `distance` (moving right when positive); returns how long the
    // pull takes. The character is removed a little after.
    float pull(float distance);
    void backHandspring(float delay, int count, float distance);
    void dance(float delay, float distance1, float distance2);
    void hi(float delay);

    // The pictures a handed-over or eaten kind shows.
    static std::string giveFrameName(CandyType kind);
    static std::string eatFrameName(CandyType kind);
    static std::string eatAndMoveFrameName(CandyType kind);

    Person() = default;

private:
    void onBusyTick(float dt);
    // Shows a bone's picture for the skin (anchored at its top-left corner).
    void showBonePicture(engine::Bone* bone, int skin);
    engine::Bone* bone(const char* name) const;
    ShopScene* shop() const;
    // Runs the movement's steps as this character's one tagged sequence.
    void runSteps(engine::FiniteTimeAction* steps);
    // The food sprite an eat shows over the character's head.
    void showEatenFood(const std::string& frameName, float showAt);
    // Eat, hop the food, and (maybe) the munching sound; returns the time the
    // eating takes from its start.
    float eatFrom(const std::string& frameName, float start);
    void holdBag();
    // The scale that shows a face picture as wide as the skeleton's drawn
    // heads.
    static float photoScale(const engine::Node* photo);

    engine::RefPtr<engine::Armature> _armature;
    int _personNumber = -1;
    int _collectNum = -1;
    float _busyTime = 0;
    // The scale of the face shown last; its chin piece shares it.
    float _faceScale = 0.5f;
    engine::Sprite* _foodBoard = nullptr;  // a child
};

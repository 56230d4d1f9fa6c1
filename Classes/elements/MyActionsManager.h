#pragma once
// The shop's queue: what the cook and the customers are to do next, worked
// off ten times a second by the play scene (ActionRunning). The cook hands
// over bags and treats, customers eat, take their bag and walk out, the
// next ones step up; idle cooks chop, idle customers complain, and once
// every target is met the cook claps.
//
// A screen runs the shop like this: reSet when it is built; setKitchen with
// itself (a ShopScene); addOrderCustomer for each order (and fills the
// bubble); setStartPos; initCustomerPos; ActionRunning every kTick seconds;
// queueBag one second after the start; queueEatAfterSwap after every
// accepted swap; queueOrderServed at every settle; reSet when it is left.
//
// Treat kinds for the give and eat actions travel in a second queue
// (candyTypes), consumed by exactly the actions that take one, so the two
// queues never drift apart, not even when a bag is refused.
#include <deque>
#include <vector>

#include "board/BoardTypes.h"
#include "elements/ActionType.h"
#include "elements/Person.h"
#include "platform/Ref.h"

class ShopScene;

class MyActionsManager : public engine::Ref {
public:
    // How often the play scene runs the queue.
    static constexpr float kTick = 0.1f;
    static constexpr float kCutIdleSeconds = 8;
    static constexpr float kComplainIdleSeconds = 10;
    static constexpr int kEatsBeforeLeaving = 3;
    static constexpr int kCookDepth = 10;
    // Everybody in the shop stands behind the counter (the play scene's
    // counter lies above these depths), so it hides their legs.
    static constexpr int kCustomerDepth = 10;
    static constexpr int kFoodBoardTagBase = 200;
    static constexpr int kCookClaps = 5;
    // Customers walk in from this far beyond the screen's right edge.
    static constexpr float kOffScreen = 100;
    static constexpr int kSkinRedraws = 50;
    static constexpr float kCookShareOfCounter = 1.0f / 6;

    static MyActionsManager* create();
    bool init();
    ~MyActionsManager() override;

    // Empties every queue and list, stops every character's timers and
    // movements, forgets the cook and the kitchen and zeroes the timers and
    // the layout. Called when the play scene is built and when it is left.
    void reSet();

    // --- the shop's set-up ------------------------------------------------------------
    void setKitchen(engine::Node* kitchen) { _kitchen = kitchen; }
    engine::Node* getKitchen() const { return _kitchen; }
    // `a`: how far from the screen's left edge the cook stands; `y`: the
    // floor line the characters stand on.
    void setStartPos(float a, float y);
    // The screen has changed shape: the same layout for the new cook's
    // distance and floor, with the cook and everybody on the way or at the
    // counter moved to where they stand in it.
    void moveShop(float a, float y);
    // The cook's distance for a counter picture of this width: he stands
    // behind the first of the counter's six display windows, so the bag is
    // handed over in front of the second one, where the customers reach it
    // (2.4 times his distance from the edge).
    static float cookDistanceFor(float counterWidth) { return counterWidth * kCookShareOfCounter; }
    // A customer for `order` with its speech bubble, added to the kitchen and
    // queued; the screen fills the bubble with the order's targets.
    Person* addOrderCustomer(int order);
    void addCustomer(Person* person);
    // Puts the cook behind the counter and walks in the first customers (or
    // a passer-by when the level has no orders).
    void initCustomerPos(int customerCount);

    // --- the queue ----------------------------------------------------------------------
    void addAction(ActionType type);
    void addCandyType(CandyType kind);
    // One step of the queue, `dt` seconds after the last.
    void ActionRunning(float dt);
    // `person` does `type` now; false (and nothing done) while it is busy.
    bool doAction(ActionType type, Person* person);
    static float getWaitTime(ActionType type);
    // A customer skin (1 to 5), not the one handed out last if it can help it.
    int getRandomPersonNum();
    // Brings a passer-by when nobody is waiting at the counter.
    void checkCustomerEnough();

    // --- what the play scene tells the shop ------------------------------------------
    // The level has started: while an order is open the cook puts a bag on
    // the counter.
    void queueBag();
    // A swap was accepted; `kind` is the treat the player moved. Once every
    // order is served, the cook hands that treat over and somebody eats it.
    void queueEatAfterSwap(int kind);
    // The board has settled: when the current order has just been completed
    // the cook hands over its bag and the customer takes it away. True when
    // an order was served (the level record has moved to the next order).
    bool queueOrderServed();

    // --- reading the shop -------------------------------------------------------------
    const std::vector<engine::RefPtr<Person>>& getCustomers() const { return _customers; }
    const std::vector<engine::RefPtr<Person>>& getPassers() const { return _passers; }
    const std::deque<ActionType>& getActions() const { return _actions; }
    const std::deque<CandyType>& getCandyTypes() const { return _candyTypes; }
    Person* getChef() const { return _chef.get(); }
    float getActionDelay() const { return _actionDelay; }
    int getEatCount() const { return _eatCount; }
    bool getCelebrated() const { return _celebrated; }
    float getChefX() const { return _chefX; }
    float getBaseY() const { return _baseY; }
    float getStartX() const { return _startX; }
    float getWalkDistance() const { return _walkDistance; }

    MyActionsManager() = default;

private:
    // A new character with a random customer skin and its photo, at the
    // entrance on the kitchen.
    Person* newCustomerAtEntrance(int depth);
    // The first kind waiting for a give or eat (a plain treat, with a log
    // line, should the queue be empty).
    CandyType takeCandyType();
    // The customer at the counter leaves: the next steps up, the one after
    // comes into view.
    void stepUp();
    bool everyTargetMet() const;
    void stopCharacter(Person* person);

    std::vector<engine::RefPtr<Person>> _customers;
    std::vector<engine::RefPtr<Person>> _passers;
    std::deque<ActionType> _actions;
    std::deque<CandyType> _candyTypes;
    engine::Node* _kitchen = nullptr;  // the play scene's layer, not owned
    // Kept while the shop runs so the queue never speaks to a cook that has
    // gone with its screen.
    engine::RefPtr<Person> _chef;
    float _actionDelay = 0;
    float _cutTime = 0;
    float _idleTime = 0;
    int _eatCount = 0;
    bool _celebrated = false;
    float _chefX = 0;
    float _baseY = 0;
    float _startX = 0;
    float _walkDistance = 0;
    int _lastPersonNumber = -1;
};

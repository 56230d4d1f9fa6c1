/*
 * Runs the shop's cook and customers from a queue of actions and a parallel queue of treat kinds.
 * The queue functions at the end fill both, and ActionRunning, called with the elapsed time,
 * starts at most one action per call, on the cook or on the person at the front. An action leaves
 * the queue only once its person was free to take it, so the order is strict and a busy person
 * holds up everything behind. The kitchen, then setStartPos, then the order customers must be in
 * place before initCustomerPos.
 */
#include "elements/MyActionsManager.h"

#include <algorithm>

#include "elements/ShopScene.h"
#include "elements/VisibleArea.h"
#include "meta/DataManager.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {

// Where the waiting customers stand, as shares of the walk from the
// entrance: the one being served, and the one behind.
constexpr float kFirstPlace = 5.0f / 6;
// Half of the first place, so walking the same share again brings the second customer to the
// counter: 5/12 + 5/12 = 5/6.
constexpr float kSecondPlace = 5.0f / 12;
// The one behind sets off a little after the one in front.
constexpr float kSecondDelay = 0.5f;
// How far a customer walks up to take the bag, as a share of the walk.
constexpr float kTakeStep = 1.0f / 6;
constexpr float kPasserWalkDelay = 0.5f;
constexpr float kPasserComeDelay = 1;
// The cook's distance from the screen's edge counts this many times into
// the walk: the entrance lies beyond the right edge, and the customers stop
// well before they would reach the cook.
constexpr float kCookShare = 2.4f;

// Decides who acts: these go to the cook, all others to the front customer or passer-by.
bool isCookAction(ActionType type) {
    return type == ActionCut || type == ActionGive || type == ActionCut2 || type == ActionCelebrate;
}

// Customer actions after which the customer stays at the counter.
bool keepsCustomer(ActionType type) {
    return type == ActionEat || type == ActionCelebrate2 || type == ActionComplain;
}

} // namespace

MyActionsManager* MyActionsManager::create() { return createAutoreleased<MyActionsManager>(); }

bool MyActionsManager::init() { return true; }

MyActionsManager::~MyActionsManager() = default;

void MyActionsManager::stopCharacter(Person* person) {
    if (person)
        person->halt();
}

// Halts everyone before the references are dropped. With the kitchen cleared, ActionRunning does
// nothing until a new one is set. The last skin becomes -1, which no draw of 1 to 5 can equal, so
// the first draw is accepted at once.
void MyActionsManager::reSet() {
    for (const RefPtr<Person>& person : _customers)
        stopCharacter(person.get());
    for (const RefPtr<Person>& person : _passers)
        stopCharacter(person.get());
    stopCharacter(_chef.get());
    _customers.clear();
    _passers.clear();
    _actions.clear();
    _candyTypes.clear();
    _chef = nullptr;
    _kitchen = nullptr;
    _actionDelay = _cutTime = _idleTime = 0;
    _eatCount = 0;
    _celebrated = false;
    _chefX = _baseY = _startX = _walkDistance = 0;
    _lastPersonNumber = -1;
}

// --- set-up -------------------------------------------------------------------------------------

void MyActionsManager::setStartPos(float a, float y) {
    // The screen as the kitchen, which may be scaled to fit it, sees it.
    const VisibleScreen screen = VisibleArea::in(_kitchen);
    const Vec2 origin = screen.origin;
    const Size visible = screen.size;
    _chefX = origin.x + a;
    _baseY = y;
    _startX = origin.x + visible.width + kOffScreen;
    // A full walk ends at origin.x + 2.4 a, whatever the screen width: with a = 100 the cook
    // stands 100 from the left edge and a walker stops at 240.
    _walkDistance = visible.width + kOffScreen - kCookShare * a;
}

void MyActionsManager::moveShop(float a, float y) {
    // The old entrance and walk have to be saved first, because setStartPos overwrites both.
    const float oldStart = _startX;
    const float oldWalk = _walkDistance;
    const float rise = y - _baseY;
    setStartPos(a, y);
    if (_chef)
        _chef->setPosition(_chefX, _chef->getPositionY() + rise);
    // A customer keeps its share of the walk from the entrance, so the one
    // at the counter still stands at the counter.
    auto move = [&](Person* person) {
        // With an old entrance at 700 and a walk of 600, a customer at 200 has done 5/6. If the
        // new values are 1000 and 900, it moves to 1000 - 750 = 250. A walk of zero or less counts
        // as no progress and puts the person at the entrance.
        const float along = oldWalk > 0 ? (oldStart - person->getPositionX()) / oldWalk : 0;
        person->setPosition(_startX - along * _walkDistance, person->getPositionY() + rise);
    };
    for (const RefPtr<Person>& person : _customers)
        move(person.get());
    for (const RefPtr<Person>& person : _passers)
        move(person.get());
}

Person* MyActionsManager::addOrderCustomer(int order) {
    if (!_kitchen) {
        log("MyActionsManager: no kitchen for the customer of order %d", order);
        return nullptr;
    }
    Person* person = Person::create();
    if (!person)
        return nullptr;
    Sprite* bubble = Sprite::createWithSpriteFrameName("pop_big.png");
    // The tag carries the order number, so each order's bubble has its own tag.
    bubble->setTag(kFoodBoardTagBase + order);
    person->setFoodBoard(bubble, true);
    _kitchen->addChild(person, kCustomerDepth);
    addCustomer(person);
    person->setCollectNum(order);
    return person;
}

void MyActionsManager::addCustomer(Person* person) {
    if (person)
        _customers.emplace_back(person);
}

// The new person is in the kitchen but in neither list; the caller has to add it to _passers, or
// the queue will not see it.
Person* MyActionsManager::newCustomerAtEntrance(int depth) {
    if (!_kitchen) {
        log("MyActionsManager: no kitchen for a passer-by");
        return nullptr;
    }
    Person* person = Person::create();
    if (!person)
        return nullptr;
    person->changeSkin(getRandomPersonNum(), true);
    person->setPosition(_startX, _baseY);
    _kitchen->addChild(person, depth);
    return person;
}

void MyActionsManager::initCustomerPos(int customerCount) {
    if (!_kitchen) {
        log("MyActionsManager: no kitchen for the shop");
        return;
    }
    if (Person* chef = Person::create()) {
        chef->setPosition(_chefX, _baseY);
        _kitchen->addChild(chef, kCookDepth);
        chef->turnAround();
        chef->changeSkin(Person::kCookSkin, true);
        chef->takeAction(ActionCut);
        _chef = chef;
    }
    // Never more than the customers already added, so the indexing below stays in range. With
    // none, a passer-by walks the whole way instead.
    const int count = std::min<int>(customerCount, int(_customers.size()));
    if (count == 0) {
        if (Person* passer = newCustomerAtEntrance(kCustomerDepth)) {
            _passers.emplace_back(passer);
            passer->goAhead(_walkDistance);
        }
        return;
    }
    // All start at the entrance, but only the first two set off. The rest wait there hidden until
    // stepUp shows them.
    for (int i = 0; i < count; ++i) {
        Person* customer = _customers[size_t(i)].get();
        customer->changeSkin(getRandomPersonNum(), true);
        customer->setPosition(_startX, _baseY);
        customer->takeAction(ActionWalk);
        if (i == 0)
            customer->goAhead(_walkDistance * kFirstPlace);
        else if (i == 1)
            customer->goAhead(_walkDistance * kSecondPlace, kSecondDelay);
        else
            customer->setVisible(false);
    }
}

int MyActionsManager::getRandomPersonNum() {
    auto draw = [] { return 1 + int(Random::next32() % 5); };
    int skin = draw();
    // Redraws are limited, so a repeat of the last skin is unlikely but still possible.
    for (int i = 0; i < kSkinRedraws && skin == _lastPersonNumber; ++i)
        skin = draw();
    _lastPersonNumber = skin;
    return skin;
}

void MyActionsManager::checkCustomerEnough() {
    // Passers-by fill in only when both lists are empty, so one never joins while an order
    // customer is waiting.
    if (!_customers.empty() || !_passers.empty())
        return;
    Person* passer = newCustomerAtEntrance(kCustomerDepth);
    if (!passer)
        return;
    if (Random::next32() % 2 == 1)
        passer->goAhead(_walkDistance, kPasserWalkDelay);
    else
        passer->come(_walkDistance, kPasserComeDelay);
    _passers.emplace_back(passer);
}

// --- the queue ------------------------------------------------------------------------------------

void MyActionsManager::addAction(ActionType type) { _actions.push_back(type); }

void MyActionsManager::addCandyType(CandyType kind) { _candyTypes.push_back(kind); }

// Seconds ActionRunning pauses after starting an action. With 0 the next action may start on the
// following call, provided its person is free.
float MyActionsManager::getWaitTime(ActionType type) {
    switch (type) {
    case ActionWalk:
    case ActionEat:
    case ActionCatch:
    case ActionCut2:
    case ActionUnused9:
    case ActionTakeAndMove:
    case ActionEatAndMove:
        return 2;
    case ActionGive:
        return 1;
    default:
        return 0;
    }
}

bool MyActionsManager::everyTargetMet() const { return DataManager::getInstance()->checkAllCollectComplete(); }

// Kinds are matched to actions only by order: each give, eat or eat-and-move takes one from the
// front. Whoever queues such an action must queue exactly one kind, or all later ones shift.
CandyType MyActionsManager::takeCandyType() {
    if (_candyTypes.empty()) {
        log("MyActionsManager: a give or eat without its treat; a plain treat is used");
        return CandyYellow;
    }
    const CandyType kind = _candyTypes.front();
    _candyTypes.pop_front();
    return kind;
}

bool MyActionsManager::doAction(ActionType type, Person* person) {
    // Refuses before any kind is taken, so a retry finds the kind queue unchanged.
    if (!person || !person->checkIsFree())
        return false;
    switch (type) {
    case ActionEat:
        person->eat(takeCandyType());
        break;
    case ActionCut:
        person->cut();
        break;
    case ActionCut2:
        person->cut2();
        break;
    case ActionGive:
        // A refused bag still uses up its kind, so the next give or eat
        // gets its own.
        person->give(takeCandyType());
        break;
    case ActionCelebrate:
    case ActionCelebrate2:
        person->celebrate(kCookClaps);
        break;
    case ActionComplain:
        person->complain();
        break;
    case ActionTakeAndMove:
        person->takeAndMove(_walkDistance * kTakeStep);
        break;
    case ActionEatAndMove:
        person->eatAndMove(takeCandyType());
        break;
    // A type without a case does nothing but still counts as done, so it cannot block the queue.
    default:
        break;
    }
    return true;
}

// Runs after the front person was erased, so index 0 is the former second, going from 5/12 to 5/6
// of the walk. Index 1 was hidden at the entrance and now walks to 5/12.
void MyActionsManager::stepUp() {
    if (!_customers.empty())
        _customers[0]->goAhead(_walkDistance * kSecondPlace);
    if (_customers.size() > 1) {
        _customers[1]->setVisible(true);
        _customers[1]->goAhead(_walkDistance * kSecondPlace, kSecondDelay);
    }
}

void MyActionsManager::ActionRunning(float dt) {
    // A reset shop is closed until it has a kitchen again.
    if (!_kitchen)
        return;
    const bool allMet = everyTargetMet();
    // Waits for the queue to drain, so the cook and then the customer celebrate after the last
    // delivery. The flag keeps this to once until reSet.
    if (!_celebrated && allMet && _actions.empty()) {
        addAction(ActionCelebrate);
        addAction(ActionCelebrate2);
        _celebrated = true;
    }
    if (_actionDelay > 0) {
        // The call that uses up the delay also returns, so the next action starts one call later
        // and any overshoot is dropped.
        _actionDelay -= dt;
        return;
    }
    _actionDelay = 0;
    if (_actions.empty()) {
        if (allMet)
            return;
        // Two separate clocks run while nothing is queued: one makes the cook cut, the other makes
        // the customer complain. Each restarts when its own side is next asked to act.
        _idleTime += dt;
        _cutTime += dt;
        if (_cutTime > kCutIdleSeconds) {
            addAction(ActionCut2);
            _cutTime = 0;
        }
        if (_idleTime > kComplainIdleSeconds) {
            addAction(ActionComplain);
            _idleTime = 0;
        }
        return;
    }
    if (!allMet)
        checkCustomerEnough();

    ActionType action = _actions.front();
    if (action == ActionEat) {
        // Every fourth attempt, waiting ones included, the eater leaves.
        if (_eatCount == kEatsBeforeLeaving) {
            // Only the local copy changes. The queue still holds ActionEat, so a refused attempt
            // comes back as an ordinary eat and is counted again.
            action = ActionEatAndMove;
            _eatCount = 0;
        } else {
            ++_eatCount;
        }
    }

    if (isCookAction(action)) {
        _cutTime = 0;
        if (doAction(action, _chef.get())) {
            _actions.pop_front();
            _actionDelay = getWaitTime(action);
        }
        return;
    }

    _idleTime = 0;
    // Order customers come first; passers-by are served only when there are none.
    std::vector<RefPtr<Person>>& queue = _customers.empty() ? _passers : _customers;
    if (queue.empty())
        return;
    RefPtr<Person> person = queue.front();
    if (!doAction(action, person.get()))
        return;
    _actions.pop_front();
    _actionDelay = getWaitTime(action);
    if (keepsCustomer(action))
        return;
    // Must precede checkCustomerEnough, which acts only on empty lists, and stepUp, which expects
    // the next customer at index 0.
    queue.erase(queue.begin());
    if (!allMet)
        checkCustomerEnough();
    stepUp();
}

// --- what the play scene tells the shop --------------------------------------------------------

void MyActionsManager::queueBag() {
    // Opposite test to queueEatAfterSwap, so for the same state only one of the two queues
    // anything.
    if (DataManager::getInstance()->checkRemoveBagInTable())
        return;
    addCandyType(CandyBag);
    addAction(ActionGive);
}

void MyActionsManager::queueEatAfterSwap(int kind) {
    if (!DataManager::getInstance()->checkRemoveBagInTable())
        return;
    // No more orders: the bag's place on the counter is for treats now.
    if (ShopScene* shop = ShopScene::of(_kitchen))
        if (Sprite* bag = shop->getBag(); bag && bag->isVisible())
            bag->setVisible(false);
    // The kind goes in twice because the cook's give and the customer's eat each take one.
    addCandyType(CandyType(kind));
    addAction(ActionGive);
    addCandyType(CandyType(kind));
    addAction(ActionEat);
}

bool MyActionsManager::queueOrderServed() {
    if (!DataManager::getInstance()->checkCurCollectComplete())
        return false;
    addCandyType(CandyBag);
    addAction(ActionGive);
    // Needs no kind of its own, so one bag covers both actions. It is not among the actions that
    // keep a customer, so the front one leaves and the queue steps up.
    addAction(ActionTakeAndMove);
    return true;
}

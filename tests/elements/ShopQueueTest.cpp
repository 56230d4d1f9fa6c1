// The shop's queue running on a real counter: walk-ins, serving orders,
// feeding after the orders, idling, waiting for busy characters and the
// final claps.
#include <algorithm>
#include <cmath>

#include "ShopFixture.h"
#include "platform/Director.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

// Runs the shop's queue on the fixture's counter and checks who stands where, what lies on the
// counter and what is still queued. openShop comes first in each test: it writes one target per
// order, brings in the people and starts the tick. A test then queues actions, or leaves the shop
// idle, and advances the host, as queued work is carried out by the ticks. Actions and treat kinds
// wait in two separate lists that have to empty in step. The cook and the customers are judged by
// the name of the movement they play, and a complaint may show as either of two movements.
bool isComplaint(const std::string& movement) { return movement == "complain" || movement == "sad"; }

class ShopQueueTest : public ShopTest {};

} // namespace

TEST_F(ShopQueueTest, ALevelWithoutOrdersHasAPasserByWhoWalksInAndEatsEverySwap) {
    openShop({0});
    ASSERT_TRUE(manager->getCustomers().empty());
    ASSERT_EQ(manager->getPassers().size(), 1u);
    Person* passer = manager->getPassers()[0].get();
    EXPECT_EQ(passer->getParent(), scene);
    EXPECT_FLOAT_EQ(passer->getPositionX(), manager->getStartX());
    ASSERT_NE(manager->getChef(), nullptr);
    EXPECT_LT(manager->getChef()->getScaleX(), 0) << "the cook faces the customers";
    EXPECT_EQ(manager->getChef()->getPersonNumber(), 0);

    // The whole walk in one go, at 200 points a second after a short pause.
    host->advance(manager->getWalkDistance() / 200 + 0.35);
    // People enter at the start and walk to the left, so the distance is subtracted; the extra
    // 0.35 s above covers the pause and the ticks.
    EXPECT_NEAR(passer->getPositionX(), manager->getStartX() - manager->getWalkDistance(), 0.01);
    EXPECT_TRUE(passer->checkIsFree());

    for (int swap = 0; swap < 3; ++swap) {
        manager->queueEatAfterSwap(CandyBlue);
        // Four seconds let the hand-over and the eat both finish, so each swap starts with an
        // empty queue.
        host->advance(4);
        EXPECT_TRUE(manager->getActions().empty()) << "swap " << swap;
        EXPECT_TRUE(manager->getCandyTypes().empty()) << "swap " << swap;
        EXPECT_TRUE(scene->counter.getFoods().empty()) << "the eater took the treat off the counter";
    }
    // The landed list keeps every food that reached the counter, even after it was eaten, while
    // getFoods() holds only what still lies there.
    EXPECT_EQ(scene->landed, std::vector<std::string>(3, "fruit_2_0.png"));
    ASSERT_EQ(manager->getPassers().size(), 1u);
    EXPECT_EQ(manager->getPassers()[0].get(), passer) << "three eats: the passer-by stays";
    EXPECT_EQ(manager->getEatCount(), 3);
}

TEST_F(ShopQueueTest, EveryFourthEatAttemptEatsAndLeaves) {
    openShop({0});
    host->advance(4);
    // Held by the test, because the manager lets go of this passer-by and the scene removes it
    // before the last checks.
    RefPtr<Person> first = manager->getPassers()[0];
    for (int swap = 0; swap < 4; ++swap) {
        manager->queueEatAfterSwap(CandyGreen);
        host->advance(4);
    }
    // The fourth attempt sets the count back to 0, so the newcomer starts a fresh round of four.
    EXPECT_EQ(manager->getEatCount(), 0);
    ASSERT_EQ(manager->getPassers().size(), 1u);
    EXPECT_NE(manager->getPassers()[0], first) << "a new passer-by comes for the next treat";
    EXPECT_LT(first->getScaleX(), 0) << "turned round to walk out";
    host->advance(3);
    EXPECT_EQ(first->getParent(), nullptr) << "walked out and removed";
    EXPECT_TRUE(scene->counter.getFoods().empty());
}

TEST_F(ShopQueueTest, ThreeCustomersShowTwoAndTheThirdStepsUpWhenTheFirstTakesItsBag) {
    openShop({1, 2, 3});
    // A copy of the list with its own references: the first customer leaves the manager's list
    // below and is still asked for its parent.
    const auto customers = manager->getCustomers();
    ASSERT_EQ(customers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(customers[i]->getCollectNum(), i + 1);
        ASSERT_NE(customers[i]->getChildByTag(200 + i + 1), nullptr) << "the order's speech bubble";
    }
    EXPECT_TRUE(customers[0]->isVisible());
    EXPECT_TRUE(customers[1]->isVisible());
    EXPECT_FALSE(customers[2]->isVisible());

    const float start = manager->getStartX(), walk = manager->getWalkDistance();
    // The first place is 5/6 of the walk and the second half of that, 5/12. With a walk of 600 the
    // customers stop 500 and 250 points from the start, and the first needs 2.5 s at 200 points a
    // second.
    host->advance(walk * 5 / 6 / 200 + 0.4);
    EXPECT_NEAR(customers[0]->getPositionX(), start - walk * 5 / 6, 0.01);
    EXPECT_NEAR(customers[1]->getPositionX(), start - walk * 5 / 12, 0.01);
    EXPECT_FLOAT_EQ(customers[2]->getPositionX(), start);

    // The first bag goes on the counter at the start of the level.
    manager->queueBag();
    host->advance(1.5);
    EXPECT_EQ(scene->landed, std::vector<std::string>{"table_bag.png"});

    complete(1);
    // Order 1 now has 3 of 3, so this call succeeds and moves the current order on to 2. The
    // second call finds 0 of 3 for order 2 and must change nothing.
    ASSERT_TRUE(manager->queueOrderServed());
    EXPECT_EQ(DataManager::getInstance()->getCurOrder(), 2);
    EXPECT_FALSE(manager->queueOrderServed()) << "order 2 is still open";
    host->advance(1.2);  // the next bag is handed over ...
    EXPECT_EQ(scene->landed.size(), 2u);
    host->advance(0.2);  // ... and the first customer sets off for the first
    // The customer leaves the list as soon as it sets off, though it is still on the scene; its
    // removal is checked after the walk out.
    ASSERT_EQ(manager->getCustomers().size(), 2u);
    EXPECT_EQ(manager->getCustomers()[0], customers[1]);
    EXPECT_TRUE(customers[2]->isVisible()) << "the third customer comes into view";

    host->advance(6);
    EXPECT_EQ(customers[0]->getParent(), nullptr) << "left with the bag";
    EXPECT_EQ(scene->counter.getFoods().size(), 1u) << "one bag taken, one waiting";
    EXPECT_NEAR(customers[1]->getPositionX(), start - walk * 5 / 6, 0.01);
    EXPECT_NEAR(customers[2]->getPositionX(), start - walk * 5 / 12, 0.01);
}

TEST_F(ShopQueueTest, AnIdleCookChopsEveryEightSecondsAndAnIdleCustomerComplainsAfterTen) {
    openShop({1});
    Person* chef = manager->getChef();
    Person* customer = manager->getCustomers()[0].get();
    EXPECT_EQ(movementOf(chef), "cut");

    // Just short of the eight seconds, so a chop that comes too early is caught before the search
    // for the first one starts.
    host->advance(7.9);
    EXPECT_EQ(movementOf(chef), "cut");
    ASSERT_TRUE(host->advanceUntil([&] { return movementOf(chef) == "cut2"; }, 0.5));
    const double firstChop = host->elapsed();
    EXPECT_FALSE(isComplaint(movementOf(customer)));

    // The cook's chop holds the queue for its cool-down, which the idle
    // customer's ten seconds do not count.
    ASSERT_TRUE(host->advanceUntil([&] { return isComplaint(movementOf(customer)); }, 5));
    // Ten idle seconds plus the chop's cool-down of two make 12; the remaining 0.2 and the
    // tolerance cover the ticks.
    EXPECT_NEAR(host->elapsed(), 12.2, 0.3);
    EXPECT_FALSE(customer->checkIsFree());
    ASSERT_TRUE(host->advanceUntil([&] { return movementOf(chef) == "cut2"; }, 12));
    // The customer's complaint falls between the two chops, and the gap shows that it does not
    // restart the cook's count.
    EXPECT_NEAR(host->elapsed() - firstChop, 10.1, 0.3) << "8 s idle after the 2 s cool-down";
}

TEST_F(ShopQueueTest, ABusyCharacterMakesTheActionWaitAtTheFrontOfTheQueue) {
    openShop({1});
    Person* customer = manager->getCustomers()[0].get();
    // Two bags at once: the cook is still handing over the first when the
    // cool-down of one second has passed.
    manager->queueBag();
    manager->queueBag();
    // The first bag starts on an early tick and its cool-down of one second has run out by now, so
    // only the busy cook holds the second one back.
    host->advance(1.15);
    ASSERT_EQ(manager->getActions().size(), 1u);
    EXPECT_EQ(manager->getActions().front(), ActionGive);
    // The kind stays along with its action: taking it on a failed try would leave the later
    // hand-over without its bag.
    EXPECT_EQ(manager->getCandyTypes().size(), 1u);
    host->advance(0.4);
    EXPECT_TRUE(manager->getActions().empty());

    // The customer is still walking in: its complaint waits, while every
    // try of an eat counts.
    ASSERT_FALSE(customer->checkIsFree());
    manager->addAction(ActionComplain);
    // Three ticks try the complaint in vain, and it must keep its place at the front.
    host->advance(0.3);
    EXPECT_EQ(manager->getActions().front(), ActionComplain);
    ASSERT_TRUE(host->advanceUntil([&] { return manager->getActions().empty(); }, 4));
    EXPECT_TRUE(isComplaint(movementOf(customer)));
    EXPECT_EQ(manager->getCustomers().size(), 1u) << "a complaint keeps the customer";
}

TEST_F(ShopQueueTest, WhenEveryTargetIsMetTheCookClapsFiveTimesAndNobodyNewComes) {
    openShop({0});
    Person* chef = manager->getChef();
    host->advance(4);
    complete(0);
    // The treats of the swaps that finished the level are still eaten, and
    // the fourth eater walks out with nobody to replace it.
    for (int swap = 0; swap < 4; ++swap)
        manager->queueEatAfterSwap(CandyRed);

    int claps = 0;
    std::string last = movementOf(chef);
    // 2400 frames of 1/60 s, 40 s in all, taken one at a time so that no short movement slips by
    // between two looks.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        host->frame(1.0 / 60);
        const std::string now = movementOf(chef);
        // Counts changes into the clap, not frames of it, so two claps are told apart only if
        // another movement is seen between them.
        claps += now == "clap" && last != "clap";
        last = now;
    }
    EXPECT_TRUE(manager->getCelebrated());
    EXPECT_EQ(claps, 5);
    // The customers' half of the cheer waits for somebody at the counter.
    EXPECT_EQ(manager->getActions(), std::deque<ActionType>{ActionCelebrate2});
    EXPECT_TRUE(manager->getPassers().empty());
    EXPECT_TRUE(manager->getCustomers().empty());
    int people = 0;
    // Counts the characters on the scene itself, which also finds one that the manager has dropped
    // from its lists but not removed.
    for (engine::Node* child : scene->getChildren())
        people += dynamic_cast<Person*>(child) != nullptr;
    EXPECT_EQ(people, 1) << "only the cook is left in the shop";
}

TEST_F(ShopQueueTest, ARefusedBagStillUsesUpItsKindSoTheTreatsAfterItStayInStep) {
    openShop({0, 1});
    host->advance(4);
    // Order 1 was the only customer order; the goal board's target, order 0, stays open, so the
    // level as a whole is not finished.
    complete(1);  // every order served: no bag is handed over any more
    // Kind and action are queued by hand as a pair, the bag ahead of the treat.
    manager->addCandyType(CandyBag);
    manager->addAction(ActionGive);
    manager->queueEatAfterSwap(CandyGreen);
    host->advance(6);
    EXPECT_TRUE(manager->getActions().empty());
    // If the refused bag left its kind behind, the green treat's hand-over would take the bag's
    // kind and one kind would remain here.
    EXPECT_TRUE(manager->getCandyTypes().empty());
    EXPECT_EQ(scene->landed, std::vector<std::string>{"fruit_3_0.png"}) << "no bag, and the green treat itself";
}

TEST_F(ShopQueueTest, ResetStopsEveryCharacterAndForgetsTheCookAndTheKitchen) {
    openShop({1, 2});
    // Half a second in, the customers are still on their way, so the reset has walks to stop.
    host->advance(0.5);
    RefPtr<Person> chef = manager->getChef();
    // References of the test's own, as the reset empties the manager's list and forgets the cook.
    std::vector<RefPtr<Person>> customers = manager->getCustomers();
    std::vector<Vec2> stoppedAt;
    for (const auto& customer : customers)
        stoppedAt.push_back(customer->getPosition());
    // Gives the reset a waiting action to throw away.
    manager->addAction(ActionCut2);

    manager->reSet();
    EXPECT_EQ(manager->getChef(), nullptr);
    EXPECT_EQ(manager->getKitchen(), nullptr);
    EXPECT_TRUE(manager->getCustomers().empty());
    EXPECT_TRUE(manager->getActions().empty());
    EXPECT_FLOAT_EQ(manager->getWalkDistance(), 0);
    // The queue keeps ticking (a screen on its way out) but the shop is closed.
    engine::Log::clear();
    // Longer than both the cook's eight and the customer's ten idle seconds, so an idle clock that
    // survived the reset would show up as a queued action.
    host->advance(12);
    EXPECT_TRUE(manager->getActions().empty());
    EXPECT_TRUE(manager->getPassers().empty());
    EXPECT_TRUE(engine::Log::lines().empty());
    for (size_t i = 0; i < customers.size(); ++i) {
        EXPECT_TRUE(customers[i]->checkIsFree());
        // After twelve more seconds the position is still the one noted before the reset, so no
        // walk went on.
        EXPECT_EQ(customers[i]->getPosition(), stoppedAt[i]) << "its walk was stopped";
    }
    EXPECT_TRUE(chef->checkIsFree());
}

TEST_F(ShopQueueTest, TheCookHandsTreatsOverOntoTheBagsPlaceOnTheCounter) {
    openShop({0});
    manager->queueEatAfterSwap(CandyPurple);
    // Long enough for the treat to land, but too early for the passer-by to have taken it.
    host->advance(1.2);
    ASSERT_EQ(scene->counter.getFoods().size(), 1u);
    const Vec2 landed = scene->counter.getFoods()[0]->getPosition();
    const Vec2 bag = scene->getBag()->getPosition();
    const engine::Size size = scene->counter.getFoods()[0]->getContentSize();
    // Nudged up and right by 0.2 plus less than a tenth of its size.
    EXPECT_GE(landed.x, bag.x + 0.19f);
    // The nudge is random, so only its range is tested: a food 80 wide lands between 0.2 and 8.2
    // to the right of the bag. The 0.01 allows for rounding.
    EXPECT_LT(landed.x, bag.x + 0.2f + 0.1f * size.width + 0.01f);
    EXPECT_GE(landed.y, bag.y + 0.19f);
    EXPECT_LT(landed.y, bag.y + 0.2f + 0.1f * size.height + 0.01f);
}

TEST_F(ShopQueueTest, ANarrowerScreenMovesTheCookAndTheWaitingCustomersIntoIt) {
    openShop({1, 2});
    host->advance(manager->getWalkDistance() * 5 / 6 / 200 + 0.6);
    const auto customers = manager->getCustomers();
    const float oldStart = manager->getStartX(), oldWalk = manager->getWalkDistance();
    // The share of the walk already covered, 5/6 here, is what must survive the move: the same
    // share of a shorter walk puts the customer at the counter again.
    const float firstShare = (oldStart - customers[0]->getPositionX()) / oldWalk;

    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(500, 1136);
    // Read after the frame size has changed, because the visible area depends on it.
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    manager->moveShop(kCounterInset / 2, kFloor - 40);

    Person* cook = manager->getChef();
    ASSERT_NE(cook, nullptr);
    // The cook's inset counts from the left edge of the visible area, not from x = 0.
    EXPECT_FLOAT_EQ(cook->getPositionX(), origin.x + kCounterInset / 2);
    EXPECT_FLOAT_EQ(cook->getPositionY(), kFloor - 40);
    EXPECT_NEAR(customers[0]->getPositionX(), manager->getStartX() - firstShare * manager->getWalkDistance(), 0.01)
        << "the customer at the counter is still at the counter";
    for (const auto& person : customers) {
        // Checked for both customers, so the one waiting behind must not be left outside the
        // narrower screen either.
        EXPECT_GT(person->getPositionX(), origin.x);
        EXPECT_LT(person->getPositionX(), origin.x + visible.width);
        EXPECT_FLOAT_EQ(person->getPositionY(), kFloor - 40);
    }
}

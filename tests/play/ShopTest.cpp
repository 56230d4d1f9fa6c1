// The shop in the play scene: the customers of a level's orders, the cook,
// and what the board's moves make them do.
#include "play/PlayFixture.h"

#include <algorithm>

#include "platform/Director.h"

using namespace engine;

namespace {
const std::string kTwoOrders = R"([{"kind":1,"type":0,"num":50,"order":0},
                                   {"kind":1,"type":3,"num":2,"order":1},
                                   {"kind":1,"type":4,"num":1,"order":2}])";

bool queued(MyActionsManager* shop, ActionType action) {
    const auto& actions = shop->getActions();
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}
} // namespace

TEST_F(PlayTest, TheCustomersOfALevelWalkUpAreServedInTurnAndLeaveWithTheirBags) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kTwoOrders}})), nullptr);
    MyActionsManager* shop = play->getActionsManager();
    ASSERT_EQ(play->getCustomers().size(), 2u);
    Person* first = play->getCustomers()[0].get();
    Person* second = play->getCustomers()[1].get();
    EXPECT_EQ(first->getCollectNum(), 1);
    EXPECT_EQ(first->getFoodBoard()->getTag(), PlayScene::kBubbleTagBase + 1);
    ASSERT_NE(shop->getChef(), nullptr);
    EXPECT_EQ(shop->getChef()->getParent(), play);
    EXPECT_FLOAT_EQ(shop->getBaseY(), play->getShopFloor());
    // Whole bubbles: the top of the first one stays on the screen.
    const float bubbleTop = first->getFoodBoard()->getBoundingBox().getMaxY() * Person::kScale + shop->getBaseY();
    EXPECT_LE(bubbleTop, Director::getInstance()->getVisibleOrigin().y + Director::getInstance()->getVisibleSize().height);

    // One second after the start the cook puts the first bag out.
    host->advance(0.5);
    EXPECT_FALSE(queued(shop, ActionGive));
    auto bagsOnCounter = [&] {
        const auto& foods = play->getCounter().getFoods();
        return std::count_if(foods.begin(), foods.end(), [](const auto& f) { return f->getName() == "table_bag.png"; });
    };
    ASSERT_TRUE(host->advanceUntil([&] { return bagsOnCounter() == 1; }, 5));

    // Order 1 complete: at the next settle its customer takes the bag and goes.
    DataManager::getInstance()->setLevelGather(1, KindTreat, 3, 2);
    play->checkOrderComplete();
    EXPECT_EQ(DataManager::getInstance()->getCurOrder(), 2);
    EXPECT_TRUE(queued(shop, ActionTakeAndMove));
    // Walking out with its bag it turns and passes in front of the next one.
    const float facing = first->getScaleX();
    ASSERT_TRUE(host->advanceUntil([&] { return first->getScaleX() * facing < 0; }, 20));
    const auto& drawn = play->getChildren();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), first), std::find(drawn.begin(), drawn.end(), second))
        << "the leaving customer is drawn over the waiting one";
    ASSERT_TRUE(host->advanceUntil([&] { return first->getParent() == nullptr; }, 20)) << "the first customer left";
    // It took its bag; the one the cook put out for the next order stays.
    EXPECT_EQ(bagsOnCounter(), 1);
    ASSERT_EQ(shop->getCustomers().size(), 1u);
    EXPECT_EQ(shop->getCustomers()[0].get(), second);
}

TEST_F(PlayTest, WithoutOrdersEveryAcceptedSwapFeedsThePasserBy) {
    ASSERT_NE(open(makeLevel(6, 6, {{"numberOfColours", "[0,1,2]"},
                                    {"levelTarget", R"([{"kind":1,"type":0,"num":90,"order":0}])"}})),
              nullptr);
    MyActionsManager* shop = play->getActionsManager();
    EXPECT_TRUE(play->getCustomers().empty());
    ASSERT_EQ(shop->getPassers().size(), 1u);
    ASSERT_TRUE(startPlay());
    EXPECT_FALSE(queued(shop, ActionGive)) << "no order, no bag";

    auto [a, b] = findSwap(true);
    ASSERT_NE(a, nullptr);
    drag(a, b);
    ASSERT_TRUE(host->advanceUntil([&] { return !play->getIsSwapping(); }, 2));
    const int kind = play->getBox()->getReadyToEat();
    ASSERT_GE(shop->getActions().size(), 2u);
    EXPECT_EQ(shop->getActions()[0], ActionGive);
    EXPECT_EQ(shop->getActions()[1], ActionEat);
    EXPECT_EQ(shop->getCandyTypes()[0], CandyType(kind));
    // The treat lands on the counter and is eaten from it.
    ASSERT_TRUE(host->advanceUntil([&] { return !play->getCounter().getFoods().empty(); }, 5));
    ASSERT_TRUE(host->advanceUntil([&] { return play->getCounter().getFoods().empty(); }, 10));
}

TEST_F(PlayTest, LeavingThePlaySceneClosesTheShop) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kTwoOrders}})), nullptr);
    RefPtr<MyActionsManager> shop(play->getActionsManager());
    RefPtr<Person> customer(play->getCustomers()[0]);
    host->advance(0.3);
    host->runScene(Scene::create());
    host->advance(0.2);
    EXPECT_EQ(shop->getChef(), nullptr);
    EXPECT_EQ(shop->getKitchen(), nullptr);
    EXPECT_TRUE(shop->getCustomers().empty());
    EXPECT_TRUE(customer->checkIsFree());
    EXPECT_EQ(customer->getNumberOfRunningActions(), 0u);
}

TEST_F(PlayTest, TheShopStaysClearOfBoardsOfEveryHeight) {
    for (int rows = 5; rows <= 9; ++rows) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        ASSERT_NE(open(makeLevel(9, rows, {{"levelTarget", kTwoOrders}}), unsigned(20 + rows)), nullptr);
        const float boardTop = play->getBox()->getRect().getMaxY();
        const float goalBottom = play->getGoalBg()->getBoundingBox().getMinY();
        EXPECT_GE(goalBottom, boardTop);
        for (Node* child : play->getChildren()) {
            if (child->getName() == "table") {
                EXPECT_GE(child->getBoundingBox().getMinY(), goalBottom) << "the counter reaches over the board";
            }
        }
        EXPECT_GT(play->shopCounterTop(), play->getShopFloor()) << "the customers stand at the counter";
    }
}

TEST_F(PlayTest, TheShopStaysInViewWhileTheBoardsMaskIsUp) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kTwoOrders}})), nullptr);
    ASSERT_TRUE(startPlay());
    // A move raises the mask over everything around the board that falls in.
    play->setShadowVisible(true);
    ASSERT_TRUE(play->getShadowMask()->isVisible());
    const auto& drawn = play->getChildren();
    const auto mask = std::find(drawn.begin(), drawn.end(), play->getShadowMask());
    std::vector<Node*> shop{play->getActionsManager()->getChef()};
    for (const auto& customer : play->getCustomers())
        shop.push_back(customer.get());
    for (Node* person : shop)
        EXPECT_GT(std::find(drawn.begin(), drawn.end(), person), mask) << "drawn over the mask";
}

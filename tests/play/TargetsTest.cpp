// The level's targets on screen, the target message, the special-level
// messages and a whole level played through touches.
#include "play/PlayFixture.h"

#include <algorithm>

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/Sprite.h"
#include "play/GuideBoard.h"
#include "play/LevelTargets.h"
#include "play/ShadowLayer.h"
#include "play/TargetTipLayer.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {
// Reports one collected piece by event, with every value turned to text and a fixed start point of
// (200, 300) for its flight. The gather count is updated before post returns, so the tests read it
// straight away; the number on screen follows once host->advance has let the flight land.
void postCollection(int kind, int type) {
    BoxEvent::post("CollectionSumChanged", ValueMap{{"collectionKind", BoxEvent::intText(kind)},
                                                   {"collectionType", BoxEvent::intText(type)},
                                                   {"collectionPositionX", BoxEvent::floatText(200)},
                                                   {"collectionPositionY", BoxEvent::floatText(300)}});
}

// Reads the number shown on a target's picture. A missing or different kind of label gives "?", so
// a comparison fails with a readable value instead of a null access. The picture itself must not
// be null.
std::string numberOf(Sprite* picture) {
    auto* label = dynamic_cast<LabelAtlas*>(picture->getChildByTag(PlayScene::kTargetNumberTag));
    return label ? label->getString() : "?";
}

// Builds the same list that a level's "levelTarget" text describes. The four numbers of a row are
// kind, type, num and order, in that order: {1, 13, 2, 0} asks for two of type 13 of kind 1 in
// order 0.
ValueVector targetList(std::initializer_list<std::array<int, 4>> rows) {
    ValueVector list;
    for (const auto& r : rows)
        list.push_back(ValueMap{{"kind", r[0]}, {"type", r[1]}, {"num", r[2]}, {"order", r[3]}});
    return list;
}
} // namespace

TEST_F(PlayTest, LongGoalCountsStayClearOfTheNextTarget) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":0,"num":320,"order":0},
                                                        {"kind":1,"type":1,"num":250,"order":0},
                                                        {"kind":1,"type":2,"num":7,"order":0}])"}})),
              nullptr);
    std::vector<Rect> counts;
    for (int type = 0; type < 3; ++type) {
        Sprite* picture = PlayScene::getTargetSprite(play->getGoalBg(), KindTreat, type);
        ASSERT_NE(picture, nullptr);
        Node* label = picture->getChildByTag(PlayScene::kTargetNumberTag);
        ASSERT_NE(label, nullptr);
        const Rect box = label->getBoundingBox();
        // The label's box is in its picture's coordinates, so boxes of different pictures can be
        // compared only after conversion. The conversion handles a point, not a size, which is why
        // the size is multiplied by the picture's scale separately.
        counts.push_back(Rect(picture->convertToWorldSpace(box.origin), box.size * picture->getScale()));
    }
    EXPECT_EQ(numberOf(PlayScene::getTargetSprite(play->getGoalBg(), KindTreat, 0)), "320");
    // Starting j after i compares each pair once and no box with itself: for three counts the
    // pairs are 0-1, 0-2 and 1-2.
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t j = i + 1; j < counts.size(); ++j)
            EXPECT_FALSE(counts[i].intersectsRect(counts[j])) << "counts " << i << " and " << j;
}

TEST_F(PlayTest, GoalTargetsSitSymmetricallyAroundTheirCentre) {
    // One to five treat targets: the pictures are evenly spaced and centred
    // on the same point whatever their number.
    float centre = 0;
    for (int count = 1; count <= 5; ++count) {
        std::string targets = "[";
        // Types run from 0 to count - 1, so every target has a picture of its own. For a count of
        // two the text becomes an array with type 0, a comma, then type 1.
        for (int i = 0; i < count; ++i)
            targets += (i ? "," : "") + std::string(R"({"kind":1,"type":)") + std::to_string(i) + R"(,"num":9,"order":0})";
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", targets + "]"}}), unsigned(count)), nullptr);
        std::vector<float> xs;
        float width = 0;
        for (int i = 0; i < count; ++i) {
            Sprite* picture = PlayScene::getTargetSprite(play->getGoalBg(), KindTreat, i);
            ASSERT_NE(picture, nullptr) << "type " << i << " of " << count;
            xs.push_back(picture->getPositionX());
            width = picture->getContentSize().width;
        }
        // Sorting makes the checks independent of the side on which the first target is placed:
        // the ends of the list are then the outermost pictures, and list neighbours are screen
        // neighbours.
        std::sort(xs.begin(), xs.end());
        const float mid = (xs.front() + xs.back()) / 2;
        // The single picture sets the reference that the later passes are measured against, so the
        // pass with one target has to come first.
        if (count == 1)
            centre = mid;
        EXPECT_NEAR(mid, centre, 0.01) << count << " targets";
        // A step of 1.2 widths leaves a gap of a fifth of a picture between neighbours. The width
        // comes from the last picture read, so this relies on the pictures being equally wide.
        // With one target there is no pair and the loop doesn't run.
        for (size_t i = 1; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i] - xs[i - 1], 1.2f * width, 0.01) << count << " targets";
    }
}

TEST_F(PlayTest, CoverTargetIsCappedAtTheLayersTheBoardPlaces) {
    // 12 cells of two layers: 24 layers, though the level asks for 30.
    const std::string jelly = "[[2,2,2,2,2,2],[2,2,2,2,2,2],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]]";
    ASSERT_NE(open(makeLevel(6, 6, {{"tile_jelly", jelly}, {"levelTarget", R"([{"kind":2,"type":1,"num":30,"order":0}])"}})),
              nullptr);
    EXPECT_EQ(DataManager::getInstance()->getLevelTargetNum(0, KindCover, 1), 24);
    Sprite* picture = PlayScene::getTargetSprite(play->getGoalBg(), KindCover, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(numberOf(picture), "24");
    // This goal equals the number of covered cells, 12, while the target above counts layers: 12
    // cells times 2 layers gives 24.
    EXPECT_EQ(DataManager::getInstance()->getCurJerryGoal(), 12u);
}

TEST_F(PlayTest, CollectionsFlyToTheirTargetAndTickItWhenMet) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":2,"num":2,"order":0}])"}})), nullptr);
    Sprite* picture = PlayScene::getTargetSprite(play->getGoalBg(), KindTreat, 2);
    ASSERT_NE(picture, nullptr);
    postCollection(KindTreat, 2);
    EXPECT_EQ(DataManager::getInstance()->getLevelGatherNum(0, KindTreat, 2), 1) << "counted at once";
    // The count and the label are deliberately apart here: one piece is already gathered, but the
    // label keeps the old remainder until the flight ends. Then it shows 2 - 1 = 1.
    EXPECT_EQ(numberOf(picture), "2") << "shown when the flight lands";
    host->advance(1.5);
    EXPECT_EQ(numberOf(picture), "1");
    postCollection(KindTreat, 2);
    // Completion follows the gathered counts, not the label, which still shows 1 at this moment.
    // Code that waits for the picture would learn of the win too late.
    EXPECT_TRUE(play->getBox()->getIsTargetComplete()) << "complete before the flight lands";
    host->advance(1.5);
    // Once nothing remains, the tick takes the number's place. Both children stay attached to the
    // picture and just swap visibility, so they can still be found by tag.
    EXPECT_TRUE(picture->getChildByTag(PlayScene::kTargetTickTag)->isVisible());
    EXPECT_FALSE(picture->getChildByTag(PlayScene::kTargetNumberTag)->isVisible());
}

TEST_F(PlayTest, ACustomersOrderCountsAndItsBubbleGoesWhenServed) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":0,"num":9,"order":0},
                                                       {"kind":1,"type":3,"num":2,"order":1},
                                                       {"kind":1,"type":4,"num":1,"order":2}])"}})),
              nullptr);
    // Order 0 is the level's own goal and brings no customer; orders 1 and 2 bring one each, which
    // makes two customers for three targets.
    ASSERT_EQ(play->getCustomers().size(), 2u);
    Sprite* bubble = play->getCustomers()[0]->getFoodBoard();
    EXPECT_EQ(bubble->getTag(), PlayScene::kBubbleTagBase + 1);
    Sprite* food = PlayScene::getTargetSprite(bubble, KindTreat, 3);
    ASSERT_NE(food, nullptr);

    // Type 4 belongs to order 2 while order 1 is being served. The piece is not saved up for the
    // later customer, whose count stays at zero.
    postCollection(KindTreat, 4);
    EXPECT_EQ(DataManager::getInstance()->getLevelGatherNum(2, KindTreat, 4), 0) << "not this customer's food";
    postCollection(KindTreat, 3);
    postCollection(KindTreat, 3);
    EXPECT_EQ(DataManager::getInstance()->getLevelGatherNum(1, KindTreat, 3), 2);
    // Two seconds cover both flights and what follows the last landing: the number reaches 0, the
    // bubble is hidden and the bell sounds. None of this needs the settle check, which comes
    // afterwards.
    host->advance(2);
    EXPECT_EQ(numberOf(food), "0");
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(effectPlayed("ring.mp3"));
    // The next settle check serves the next customer.
    play->checkOrderComplete();
    EXPECT_EQ(DataManager::getInstance()->getCurOrder(), 2);
    // The same piece that was ignored at the start is counted now, because the current order has
    // moved on to 2.
    postCollection(KindTreat, 4);
    EXPECT_EQ(DataManager::getInstance()->getLevelGatherNum(2, KindTreat, 4), 1);
}

TEST_F(PlayTest, AFlightInTheAirDoesNotLandInASceneThatHasGone) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":2,"num":5,"order":0}])"}})), nullptr);
    postCollection(KindTreat, 2);
    // The scene is replaced with no time passing after the post, so the flight is still under way
    // when its target goes.
    host->runScene(Scene::create());
    host->advance(2);  // a call into the old scene would be caught by the sanitizers
    // The gathered piece stays counted: it was added when the event was posted, so losing the
    // flight loses no progress.
    EXPECT_EQ(DataManager::getInstance()->getLevelGatherNum(0, KindTreat, 2), 1);
}

TEST_F(PlayTest, TargetMessageTextNamesEachGroup) {
    struct Case {
        ValueVector targets;
        std::string text;
    };
    // The sentence depends on which groups are present, not on the amounts. Treats of order 0 are
    // the recipe, type 13 the pastries, kind 2 the waffle cones, and orders above 0 the customers.
    // Customers are counted by distinct order: orders 1, 1 and 2 make two customers. Joined groups
    // are split by a line break, and the exact punctuation is part of the expected text.
    const std::vector<Case> cases = {
        {targetList({{1, 0, 5, 0}}), "Follow the recipe."},
        {targetList({{2, 1, 5, 0}}), "Break all of the waffle cones."},
        {targetList({{1, 13, 2, 0}}), "Box the pastries for the bake sale."},
        {targetList({{1, 0, 2, 1}, {1, 1, 2, 1}, {1, 2, 2, 2}}), "Serve 2 customers."},
        {targetList({{1, 0, 2, 1}, {1, 13, 2, 0}}), "Serve 1 customer and box the pastries\n for the bake sale"},
        {targetList({{2, 1, 5, 0}, {1, 0, 5, 0}}), "Break all of the waffle cones.\n and Follow the recipe."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetTipLayer::composeText(c.targets), c.text);
}

TEST_F(PlayTest, EveryKindOfTargetHasAPicture) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":13,"num":2,"order":0}])"}})), nullptr);
    const std::pair<int, int> targets[] = {{1, 0}, {1, 9}, {1, 12}, {1, 13}, {2, 1},  {3, 1},
                                           {3, 12}, {3, 13}, {4, 1}, {4, 2},  {4, 3}, {4, 4}};
    for (const auto& [kind, type] : targets) {
        const std::string name = LevelTargets::getUpdateSpriteName(kind, type);
        // The frame is looked up by name in the shared cache, so the pictures must be loaded
        // before the loop; opening a level first sees to that. The message names the kind, type
        // and frame, because one loop covers all the pairs.
        EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr)
            << kind << "/" << type << " shows " << name;
    }
}

TEST_F(PlayTest, ALongTargetMessageStaysInsideItsPanel) {
    host->runScene(Scene::create());
    host->frame(0);
    // Covers, pastries and a recipe: the longest message.
    RefPtr<TargetTipLayer> tips(
        TargetTipLayer::create(targetList({{2, 1, 5, 0}, {1, 13, 2, 0}, {1, 0, 5, 0}}), [] {}));
    ASSERT_NE(tips.get(), nullptr);
    // The content size ignores the node's own scale, so a text shrunk to fit would still report
    // its full width without this product.
    const float shown = tips->getText()->getContentSize().width * tips->getText()->getScale();
    EXPECT_LT(shown, tips->getPanel()->getContentSize().width * 0.9f) << TargetTipLayer::composeText(
        targetList({{2, 1, 5, 0}, {1, 13, 2, 0}, {1, 0, 5, 0}}));
}

TEST_F(PlayTest, TargetMessageClosesOnceByTouchOrTimer) {
    host->runScene(Scene::create());
    host->frame(0);
    for (bool touch : {true, false}) {
        int closed = 0;
        // The layer takes itself off its parent when it closes. The RefPtr keeps it alive so that
        // its parent can still be read at the end of the pass.
        RefPtr<TargetTipLayer> tips(TargetTipLayer::create(targetList({{1, 0, 5, 0}, {1, 1, 5, 0}}), [&closed] { ++closed; }));
        ASSERT_NE(tips.get(), nullptr);
        EXPECT_EQ(tips->getRecipePictures().size(), 2u);
        host->runningScene()->addChild(tips.get(), PlayScene::kDialogDepth);
        host->advance(1);
        if (touch) {
            // The second tap reaches a layer that is already closing and must not run the
            // call-back again.
            host->tap(384, 568);
            host->tap(384, 568);
        }
        // In the touch pass, 0.7 seconds are enough to close. In the timer pass 1 + 1.5 = 2.5
        // seconds have gone by and the message must still be up; it closes by itself within the
        // next 3 seconds.
        host->advance(touch ? 0.7 : 1.5);
        EXPECT_EQ(closed, touch ? 1 : 0);
        host->advance(3);
        EXPECT_EQ(closed, 1) << (touch ? "touch then timer" : "timer");
        EXPECT_EQ(tips->getParent(), nullptr);
    }
}

TEST_F(PlayTest, SpecialLevelsShowTheirMessageAndPlayStartsAtTheFirstTouch) {
    struct Case {
        unsigned level;
        const char* picture;
    };
    // Levels 127 and 140 bring a message with a picture of their own. Level 126 has none, marked
    // by the null picture, and must go straight into play.
    for (const Case& c : {Case{127, "color_pie_five.png"}, Case{140, "treasure_whole.png"}, Case{126, nullptr}}) {
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":0,"num":9,"order":0}])"}}), c.level), nullptr);
        // Until the target message goes.
        ASSERT_TRUE(host->advanceUntil([this] {
            // Either outcome ends the wait, so the same loop serves levels with and without a
            // message. Which of the two it was is decided below.
            for (Node* child : play->getChildren())
                if (dynamic_cast<GuideBoard*>(child) || play->isPlayStarted())
                    return true;
            return false;
        }, 10));
        // The closing touch removes the board from the scene; this reference keeps it valid for
        // the parent check after the tap. It stays null if no board is found.
        RefPtr<GuideBoard> guide;
        for (Node* child : play->getChildren())
            if (auto* g = dynamic_cast<GuideBoard*>(child))
                guide = g;
        if (!c.picture) {
            EXPECT_EQ(guide.get(), nullptr) << c.level;
            EXPECT_TRUE(play->isPlayStarted());
            continue;
        }
        ASSERT_NE(guide.get(), nullptr) << c.level;
        // Sprites made from one frame name share the cached frame object, so comparing pointers is
        // enough to tell that the right picture is shown.
        EXPECT_EQ(guide->getPicture()->getSpriteFrame(), Sprite::createWithSpriteFrameName(c.picture)->getSpriteFrame());
        // The words and the picture keep inside the panel's frame, and the
        // picture in the first line's gap stays off the second line.
        const Size panel = guide->getPanel()->getContentSize();
        // Five percent of the width is kept free on each side: a panel 400 wide allows 20 to 380.
        // Just the horizontal limits of this box are used.
        const Rect inner(panel.width * 0.05f, 0, panel.width * 0.9f, panel.height);
        const Rect text = guide->getText()->getBoundingBox();
        const Rect picture = guide->getPicture()->getBoundingBox();
        for (const Rect& box : {text, picture}) {
            EXPECT_GE(box.getMinX(), inner.getMinX()) << c.level;
            EXPECT_LE(box.getMaxX(), inner.getMaxX()) << c.level;
        }
        // The text and a picture that sticks out on its right are centred as one block, so the
        // text's middle is moved by half the overhang. With text from 20 to 300 and a picture
        // ending at 340, 160 + 20 = 180, the middle of 20 to 340. A picture within the text adds
        // nothing.
        EXPECT_NEAR(text.getMidX() + (picture.getMaxX() > text.getMaxX() ? (picture.getMaxX() - text.getMaxX()) / 2 : 0),
                    panel.width / 2, 2) << c.level << ": the message stands in the panel's middle";
        EXPECT_GE(picture.getMinY(), text.getMidY() - 1) << c.level;
        host->advance(5);
        EXPECT_FALSE(play->isPlayStarted()) << "the message waits for a touch";
        const Vec2 at = cellPoint(play->getBox()->getTile(2, 2));
        host->tap(at.x, at.y);
        EXPECT_TRUE(play->isPlayStarted());
        EXPECT_EQ(guide->getParent(), nullptr);
        EXPECT_TRUE(play->getBox()->getIsLocked()) << "the same touch finds the board still locked";
    }
}

TEST_F(PlayTest, TheNewPiecesMessageStandsClearOfThePiece) {
    // The shipped level's pie stands in the board's middle, where a panel
    // in the screen's middle would cover it.
    std::string locks = "[";
    // Writes nine rows of nine cells, with the one entry of 19 in row 4, column 4, which is the
    // centre counting from 0. The comma goes before every row but the first.
    for (int y = 0; y < 9; ++y)
        locks += std::string(y ? ",[" : "[") + (y == 4 ? "0,0,0,0,19,0,0,0,0]" : "0,0,0,0,0,0,0,0,0]");
    locks += "]";
    ASSERT_NE(open(makeLevel(9, 9, {{"tile_lock", locks}, {"levelTarget", R"([{"kind":1,"type":0,"num":9,"order":0}])"}}), 127),
              nullptr);
    GuideBoard* guide = nullptr;
    ASSERT_TRUE(host->advanceUntil([&] {
        for (Node* child : play->getChildren())
            if (auto* g = dynamic_cast<GuideBoard*>(child))
                guide = g;
        return guide != nullptr;
    }, 10));
    const Rect pie = play->newPieceArea();
    // An empty area could make the overlap check below succeed without testing anything, so the
    // area must first be real and cover the centre cell.
    ASSERT_GT(pie.size.width, 0);
    const Vec2 middle = cellPoint(play->getBox()->getTile(4, 4));
    EXPECT_TRUE(pie.containsPoint(middle));
    Sprite* panel = guide->getPanel();
    EXPECT_FALSE(panel->getBoundingBox().intersectsRect(pie)) << "the player sees the piece the message is about";
    const Rect visible(Director::getInstance()->getVisibleOrigin(), Director::getInstance()->getVisibleSize());
    EXPECT_GE(panel->getBoundingBox().getMinY(), visible.getMinY());
    EXPECT_LE(panel->getBoundingBox().getMaxY(), visible.getMaxY());
}

TEST(GuideBoardPlace, ThePanelMovesOffThePiecesIntoTheLargerRoom) {
    const Rect screen(0, 0, 768, 1136);
    struct Case {
        const char* name;
        Rect keepClear;
        float y;
    };
    // The panel is 300 high, so at the middle, 568, it spans 418 to 718. Pieces from 500 to 569
    // hit that; 567 units are free above and 500 below, so it goes to the middle of the upper
    // room, 852.5. Pieces from 600 to 900 leave 600 below, giving 300. In the last case 100 is
    // free on either side, too little for the panel, and it is held against the top edge at 986.
    const Case cases[] = {
        {"no pieces", Rect(), 568},
        {"pieces clear of the middle", Rect(300, 100, 69, 69), 568},
        {"pieces in the middle, more room above", Rect(300, 500, 69, 69), 569 + (1136 - 569) / 2.0f},
        {"pieces high up, more room below", Rect(300, 600, 69, 300), 300},
        {"no room anywhere: whole on the screen", Rect(0, 100, 768, 936), 1136 - 150},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GuideBoard::panelCentre(screen, 300, c.keepClear).y, c.y, 0.01f) << c.name;
}

TEST_F(PlayTest, ShadowLayerDimsAllButItsCutOuts) {
    Sprite* hole = Sprite::createWithSpriteFrameName("fruit_0_0.png");
    hole->setPosition(100, 100);
    ShadowLayer* shadow = ShadowLayer::create({hole});
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->getClipper()->isInverted());
    // The cut-out is moved under the clipper's stencil. With the clipper inverted, the shade is
    // drawn everywhere except where the stencil has pixels, so both conditions are needed for a
    // hole.
    EXPECT_EQ(hole->getParent(), shadow->getClipper()->getStencil());
    EXPECT_EQ(shadow->getShade()->getOpacity(), ShadowLayer::kShadowOpacity);
}

TEST_F(PlayTest, AWholeLevelIsWonThroughTouches) {
    // Three colours make lines everywhere: six reds are a few moves away.
    ASSERT_NE(open(makeLevel(6, 6, {{"numberOfColours", "[0,1,2]"},
                                    {"levelTarget", R"([{"kind":1,"type":0,"num":6,"order":0}])"},
                                    {"Limit", "25"}})),
              nullptr);
    ASSERT_TRUE(startPlay());
    // The loop stops at the move limit or as soon as an ending is set, since a finished level
    // takes no further moves.
    for (int move = 0; move < 25 && play->getEnding().empty(); ++move) {
        auto [a, b] = findSwap(true);
        ASSERT_NE(a, nullptr) << "no move on the board";
        drag(a, b);
        // The board must come to rest before the next search, or findSwap would work on pieces
        // that are still moving.
        ASSERT_TRUE(settle());
    }
    // The last move may settle before the ending is recorded, so more time is allowed after the
    // loop.
    ASSERT_TRUE(host->advanceUntil([this] { return !play->getEnding().empty(); }, 60));
    EXPECT_EQ(play->getEnding(), "complete");
    EXPECT_LT(play->getMoveLimit(), 25) << "moves were played";
    EXPECT_TRUE(play->getBox()->getIsTargetComplete());
    EXPECT_GT(DataManager::getInstance()->getCurLevelScore(), 0);
}

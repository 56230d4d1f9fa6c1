// The board's show effects: its entry, the crush-time banner, the two ways
// a level is lost on the board and the well-done banner with fireworks.
#include <algorithm>
#include <cmath>

#include "board/BoardFixture.h"
#include "elements/BoxEffectPart.h"
#include "elements/Person.h"
#include "platform/LayerColor.h"
#include "platform/ParticleSystem.h"
#include "support/CaseNames.h"

namespace {

using engine::Node;
using engine::Vec2;

constexpr float kVw = 768, kVh = 1136;  // the test window shows the whole design

// A grid in the level file's order (top row first): '0' a hole, 'A' a gap,
// 'E' an exit, anything else an ordinary cell.
std::string tileGrid(const std::vector<std::string>& rowsTopFirst) {
    // Writes one inner array for each row, with commas only between entries: {"1A", "0E"} becomes
    // [[1,11],[0,3]].
    std::string json = "[";
    for (size_t r = 0; r < rowsTopFirst.size(); ++r) {
        json += r ? ",[" : "[";
        for (size_t x = 0; x < rowsTopFirst[r].size(); ++x) {
            char c = rowsTopFirst[r][x];
            json += (x ? "," : "") + std::string(c == '0' ? "0" : c == 'A' ? "11" : c == 'E' ? "3" : "1");
        }
        json += "]";
    }
    return json + "]";
}

// Pieces only where there are cells.
std::string candyGrid(const std::vector<std::string>& rowsTopFirst) {
    // Works on a copy and reuses tileGrid with just two letters. An exit counts as a cell that
    // holds a piece, so {"1A", "0E"} becomes [[1,0],[0,1]].
    std::vector<std::string> rows = rowsTopFirst;
    for (std::string& row : rows)
        for (char& c : row)
            c = (c == '0' || c == 'A') ? '0' : '1';
    return tileGrid(rows);
}

// The width is taken from the first row, so the list must not be empty and its rows must be
// equally long.
std::string shapedLevel(const std::vector<std::string>& rowsTopFirst) {
    const int w = int(rowsTopFirst[0].size()), h = int(rowsTopFirst.size());
    return makeLevel(w, h, {{"tile_bg", tileGrid(rowsTopFirst)}, {"tile_candy", candyGrid(rowsTopFirst)}});
}

// Looks at direct children only, and the cast also accepts classes derived from T. The pointers
// own nothing: a test that reads a node after it may have left the scene must hold a reference or
// search again.
template <class T>
std::vector<T*> childrenOf(Node* parent) {
    std::vector<T*> found;
    for (Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// Returns the first direct child with the name, or null. The tests use null as the sign that an
// effect has removed its node.
Node* childNamed(Node* parent, const std::string& name) {
    for (Node* child : parent->getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

std::vector<engine::ParticleSystem*> particlesOf(Node* parent, const std::string& plist) {
    std::vector<engine::ParticleSystem*> found;
    for (auto* system : childrenOf<engine::ParticleSystem>(parent))
        if (system->getPlistFile() == plist)
            found.push_back(system);
    return found;
}

// The tolerance applies to each axis by itself, not to the distance between the points.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

class BoxEffectPartTest : public BoardTest {
protected:
    BoxEffectPart* effects(Box* box) { return box->getEffectPart(); }

    // Runs the entry unless the board already started it when it was built.
    ComeType enter(Box* box) {
        // A delay of zero is taken to mean that no entry has run yet. Otherwise the entry is
        // already under way, and starting another would move the board twice, so the type is read
        // from the box.
        ComeType type = ComePulled;
        if (box->getComeEffectDelay() == 0)
            effects(box)->addComeEffect(box->getBoxBg(), type, box->getMovingDecorations());
        else
            type = box->getComeType();
        return type;
    }

    int fireworkSounds() { return effectCount("fireworks.mp3"); }
};

// --- entry -------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    ComeType type;
    BoxEffectPart::ComeSide side;   // ComeSideNone: either side, by a coin
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ComeChoiceTest : public BoxEffectPartTest, public ::testing::WithParamInterface<ShapeCase> {};

// The side names where the board comes from, not where the hole is held. In "hole on the left" the
// 0 is the third row from the top, y = 4 of 7, so the customer must grip the solid right edge and
// the board comes from the left. With a gap on each side there is no edge to hold, and the board
// slides.
TEST_P(ComeChoiceTest, FollowsTheHolesOnTheBoardsSides) {
    const ShapeCase& c = GetParam();
    Box* box = buildBox(shapedLevel(c.rows));
    ASSERT_NE(box, nullptr);
    int left = 0, right = 0;
    // The side may be decided by a coin, so one draw proves little. The comparisons below add 1 or
    // 0 to the tallies.
    for (int i = 0; i < 60; ++i) {
        BoxEffectPart::ComeChoice choice = effects(box)->chooseComeType();
        EXPECT_EQ(choice.type, c.type) << c.name;
        left += choice.side == BoxEffectPart::ComeSideLeft;
        right += choice.side == BoxEffectPart::ComeSideRight;
        if (c.type == ComeSlide) {
            EXPECT_EQ(choice.side, BoxEffectPart::ComeSideNone) << c.name;
        }
    }
    if (c.type == ComeSlide)
        return;
    // Sixty fair draws give 30 on average with a standard deviation of about 3.9, so 15 lies
    // almost four deviations below. A fair coin fails this check very rarely, while a side that is
    // stuck fails it at once.
    if (c.side == BoxEffectPart::ComeSideNone) {
        // A fair coin: both sides come up, neither overwhelmingly.
        EXPECT_GT(left, 15) << c.name;
        EXPECT_GT(right, 15) << c.name;
    } else {
        // A fixed side must come up in each of the 60 draws; a single odd one fails the case.
        EXPECT_EQ(c.side == BoxEffectPart::ComeSideLeft ? left : right, 60) << c.name;
    }
}

// Rows 2 to 4 from the bottom of a 7-row board are lines 2 to 4 of the list.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ComeChoiceTest,
    ::testing::Values(
        // Five rows are always held by a customer, holes or not.
        ShapeCase{"short with holes", {"11111", "01110", "01110", "01110", "11111"}, ComePulled,
                  BoxEffectPart::ComeSideNone},
        ShapeCase{"solid", {"1111", "1111", "1111", "1111", "1111", "1111", "1111"}, ComePulled,
                  BoxEffectPart::ComeSideNone},
        ShapeCase{"holes outside the grip rows",
                  {"0110", "0110", "1111", "1111", "1111", "0110", "0110"}, ComePulled, BoxEffectPart::ComeSideNone},
        // Held at its right edge, so pulled in from the left of the screen.
        ShapeCase{"hole on the left", {"1111", "1111", "0111", "1111", "1111", "1111", "1111"}, ComePulled,
                  BoxEffectPart::ComeSideLeft},
        ShapeCase{"gap on the right", {"1111", "1111", "1111", "1111", "111A", "1111", "1111"}, ComePulled,
                  BoxEffectPart::ComeSideRight},
        ShapeCase{"holes on both sides", {"1111", "1111", "1110", "A111", "1111", "1111", "1111"}, ComeSlide,
                  BoxEffectPart::ComeSideNone}),
    case_names::ByName());

TEST_F(BoxEffectPartTest, SlidingEntryBringsBoardAndDecorationsInWithAPullBackAndAnOvershoot) {
    // Holes on both sides, and an exit cell whose marker moves with the board.
    Box* box = buildBox(shapedLevel({"111111", "111111", "011110", "011110", "011110", "111111", "1111E1"}));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->getMovingDecorations().empty());
    // The exit cell in the bottom row is there to give the board a moving decoration; the
    // assertion above guards this access.
    Node* marker = box->getMovingDecorations()[0].get();
    const float bgStart = box->getBoxBg()->getPositionX();
    const float markerStart = marker->getPositionX();
    // Before it moves, the board waits one screen width, 768, to the right of its resting place.
    EXPECT_FLOAT_EQ(bgStart, box->getRect().getMidX() + kVw);

    EXPECT_EQ(enter(box), ComeSlide);
    EXPECT_EQ(box->getComeType(), ComeSlide);
    // The slide takes 1.5 s and each column starts 0.1 s after the one before it. With six columns
    // the last has index 5 and starts at 1.5 + 0.5 = 2.0 s, which is the delay reported.
    EXPECT_NEAR(box->getComeEffectDelay(), 1.5f + 0.1f * 5, 1e-5);

    host->advance(0.15);
    EXPECT_GT(box->getBoxBg()->getPositionX(), bgStart) << "it first pulls back";
    host->advance(0.6);  // 0.75 s: half way, the ease is symmetric
    EXPECT_NEAR(box->getBoxBg()->getPositionX(), bgStart - kVw / 2, 1.0f);
    EXPECT_NEAR(marker->getPositionX(), markerStart - kVw / 2, 1.0f);
    host->advance(0.6);  // 1.35 s
    // bgStart - kVw is the resting place, so a smaller x means the board has gone past it to the
    // left.
    EXPECT_LT(box->getBoxBg()->getPositionX(), bgStart - kVw) << "it overshoots before it settles";
    host->advance(0.15);  // 1.5 s
    EXPECT_NEAR(box->getBoxBg()->getPositionX(), box->getRect().getMidX(), 1e-3);
    // The marker is compared with its own start because it stands elsewhere on the screen; what
    // must agree is the shift of 768.
    EXPECT_NEAR(marker->getPositionX(), markerStart - kVw, 1e-3);
}

TEST_F(BoxEffectPartTest, SlidingEntryPopsThePiecesInColumnByColumn) {
    Box* box = buildBox(shapedLevel({"11111", "11111", "01110", "01110", "01110", "11111", "11111"}));
    ASSERT_NE(box, nullptr);
    enter(box);
    std::vector<Candy*> pieces;
    // Holes have no piece, so the null check belongs to the walk. The pieces are transparent and
    // at scale 0 from the start, or they would be seen riding in on the sliding board.
    for (const auto& tile : box->getContent())
        if (Candy* candy = tile->getCandy()) {
            EXPECT_EQ(candy->getOpacity(), 0);
            EXPECT_FLOAT_EQ(candy->getScale(), 0);
            pieces.push_back(candy);
        }
    ASSERT_FALSE(pieces.empty());
    // Column x starts at 1.5 + 0.1 x s and is whole 0.4 s later.
    for (double t : {1.45, 1.6, 1.75, 1.9, 2.05}) {
        // The times in the list are absolute, so only the part not yet elapsed is advanced. The
        // same pattern is used in the tests below and keeps small steps from adding up to a drift.
        host->advance(t - host->elapsed());
        for (int column = 0; column < box->getWidth(); ++column) {
            // At t = 1.75 column 0 is at 0.25 / 0.4 = 0.625 and column 1 at 0.15 / 0.4 = 0.375,
            // while column 3 gives a negative number that the clamp turns into 0. Opacity and
            // scale both follow this straight line.
            const double shown = std::clamp((t - 1.5 - 0.1 * column) / 0.4, 0.0, 1.0);
            for (int y = 0; y < box->getHeight(); ++y)
                if (Candy* candy = box->getTile(column, y)->getCandy()) {
                    EXPECT_NEAR(candy->getOpacity(), 255 * shown, 3) << "column " << column << " at " << t;
                    EXPECT_NEAR(candy->getScale(), shown, 0.01) << "column " << column << " at " << t;
                }
        }
    }
    // The reported delay is the moment the last column starts, not when it is done. For five
    // columns that is 1.9 s, so the last pieces are whole at 2.3 s.
    host->advance(box->getComeEffectDelay() + 0.4 - host->elapsed());
    for (Candy* candy : pieces) {
        EXPECT_EQ(candy->getOpacity(), 255);
        EXPECT_FLOAT_EQ(candy->getScale(), 1);
    }
}

struct PullCase {
    const char* name;
    // The exit is needed for the test's moving decoration. It sits in the bottom row, away from
    // the rows whose holes decide the side.
    std::vector<std::string> rows;  // top row first; an exit marker in the bottom row
    BoxEffectPart::ComeSide side;
};

void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

class PulledEntryTest : public BoxEffectPartTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PulledEntryTest, ACustomerHoldingTheSolidEdgePullsTheBoardAndItsDecorationsIn) {
    const PullCase& c = GetParam();
    Box* box = buildBox(shapedLevel(c.rows));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->getMovingDecorations().empty());
    Node* marker = box->getMovingDecorations()[0].get();
    const Vec2 place(box->getRect().getMidX(), box->getRect().getMidY());

    EXPECT_EQ(enter(box), ComePulled);
    EXPECT_EQ(box->getComeType(), ComePulled);
    // 0.0961538 + 0.7348462 * 5 is about 3.77 s. Unlike the slide, the pull does not depend on the
    // number of columns, since the pieces arrive with the board.
    const float pull = 0.0961538f + (0.831f - 0.0961538f) * 5;
    EXPECT_NEAR(box->getComeEffectDelay(), pull, 1e-4);
    auto* puller = dynamic_cast<Person*>(childNamed(scene, BoxEffectPart::kPullerName));
    ASSERT_NE(puller, nullptr);
    // The customer is removed from the scene at the end, and the last check still asks for its
    // parent, so the test holds a reference.
    engine::RefPtr<Person> keep(puller);
    EXPECT_EQ(puller->getLocalZOrder(), 13);
    EXPECT_GE(puller->getPersonNumber(), 1);
    EXPECT_LE(puller->getPersonNumber(), 5);
    const bool fromLeft = c.side == BoxEffectPart::ComeSideLeft;
    // A negative x scale mirrors the figure. It is mirrored only when the board comes from the
    // left.
    EXPECT_EQ(puller->getScaleX() < 0, fromLeft) << "turned round to pull to the right";
    const float halfW = box->getWidth() * 69 / 2.0f, halfH = box->getHeight() * 69 / 2.0f;
    // Cells are 69 wide and high, so this 4 x 7 board has halves of 138 and 241.5. The grip,
    // measured from the board's centre, is 55 outside the held edge at x = 193 or -193. Its y of
    // -138 is 1.5 cells above the bottom edge, the middle of the second row.
    const Vec2 grip = fromLeft ? Vec2(55 + halfW, 103.5f - halfH) : Vec2(-55 - halfW, 103.5f - halfH);
    // It starts a screen's width off the side it comes from, holding on.
    const float startX = fromLeft ? place.x - kVw : place.x + kVw;
    EXPECT_NEAR(box->getBoxBg()->getPositionX(), startX, 1e-3);
    // The marker keeps its place on the board all the way.
    const float markerOnBoard = marker->getPositionX() - startX;
    // Customer and board are compared with each other and not with fixed points, here and half
    // way, so the check holds whatever the pace of the pull is, as long as both move together.
    expectNear(puller->getPosition(), box->getBoxBg()->getPosition() + grip, 1e-3f, "holds the edge");
    for (const auto& tile : box->getContent())
        if (Candy* candy = tile->getCandy()) {
            EXPECT_EQ(candy->getOpacity(), 255) << "the pieces ride in on the board";
        }

    host->advance(pull / 2);
    expectNear(puller->getPosition(), box->getBoxBg()->getPosition() + grip, 1e-2f, "still holding half way");
    host->advance(pull / 2);
    expectNear(box->getBoxBg()->getPosition(), place, 1e-2f, "the board at its place");
    // The marker's offset from the board was taken at the start, so this also catches a marker
    // that moved by the right distance from a wrong place.
    EXPECT_NEAR(marker->getPositionX(), place.x + markerOnBoard, 1e-2);
    // The two advances bracket the departure: the customer is still in the scene 1.7 s after the
    // pull has ended and gone at 1.9 s.
    host->advance(1.7);
    EXPECT_EQ(puller->getParent(), scene);
    host->advance(0.2);
    EXPECT_EQ(puller->getParent(), nullptr) << "the customer goes once the board is in";
}

INSTANTIATE_TEST_SUITE_P(
    Sides, PulledEntryTest,
    ::testing::Values(
        // Held at its right edge, so pulled in from the left of the screen.
        PullCase{"hole on the left", {"1111", "1111", "0111", "1111", "1111", "1111", "1E11"},
                 BoxEffectPart::ComeSideLeft},
        PullCase{"gap on the right", {"1111", "1111", "1111", "1111", "111A", "1111", "1E11"},
                 BoxEffectPart::ComeSideRight}),
    case_names::ByName());

// --- crush time ------------------------------------------------------------------

TEST_F(BoxEffectPartTest, CrushTimeBannerFliesInRestsAndIsGoneWithinItsThreeSeconds) {
    Box* box = buildBox(makeLevel(5, 5));
    ASSERT_NE(box, nullptr);
    // The return value is the length of the whole effect in seconds. The shade lasts exactly that
    // long, while the letters leave earlier.
    EXPECT_FLOAT_EQ(effects(box)->addCrushTimeEffect(), 3);

    // The shade hangs on the effect part but the letters hang on the scene, which is why the two
    // are looked up under different parents.
    auto shades = childrenOf<engine::LayerColor>(effects(box));
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0]->getOpacity(), 50);
    EXPECT_EQ(shades[0]->getColor(), engine::Color3B(0, 0, 0));

    const char* names[] = {"crush_c.png", "crush_r.png", "crush_u.png", "crush_s.png", "crush_h.png", "crush_time.png"};
    // The places are in the order of the names. The five letters form a shallow arch, with the
    // outer two at 0.67 of the height and the inner three at 0.7, and the word rests below them in
    // the middle.
    const Vec2 rest[] = {{0.14f * kVw, 0.67f * kVh}, {0.32f * kVw, 0.7f * kVh}, {0.5f * kVw, 0.7f * kVh},
                         {0.68f * kVw, 0.7f * kVh},  {0.86f * kVw, 0.67f * kVh}, {0.5f * kVw, 0.5f * kVh}};
    std::vector<Node*> letters;
    for (const char* name : names) {
        Node* letter = childNamed(scene, name);
        ASSERT_NE(letter, nullptr) << name;
        EXPECT_EQ(letter->getLocalZOrder(), 25);
        // All six start from the same point low on the screen at scale 0, so nothing shows before
        // they fly.
        expectNear(letter->getPosition(), {0.5f * kVw, 0.15f * kVh}, 1e-3f, name);
        EXPECT_FLOAT_EQ(letter->getScale(), 0);
        letters.push_back(letter);
    }
    // The word itself reaches its first place, at twice its size, 5/12 + 5/24 s in.
    host->advance(5.0 / 12 + 5.0 / 24);
    // This is a stop on the way, at 0.55 of the height after 0.625 s. The word then sinks to its
    // rest at 0.5 and shrinks from twice its size to 1.
    expectNear(letters[5]->getPosition(), {0.5f * kVw, 0.55f * kVh}, 0.5f, "crush_time first place");
    EXPECT_NEAR(letters[5]->getScale(), 2, 1e-3);
    // By 1.2 s every letter has bounced into place and pulsed back to size.
    host->advance(1.2 - host->elapsed());
    for (int k = 0; k < 6; ++k) {
        expectNear(letters[k]->getPosition(), rest[k], 0.5f, names[k]);
        EXPECT_NEAR(letters[k]->getScale(), 1, 1e-3) << names[k];
    }
    // All leave together at 1.625 s: down by 50 first.
    host->advance(1.625 + 1.0 / 6 - host->elapsed());
    for (int k = 0; k < 6; ++k)
        expectNear(letters[k]->getPosition(), rest[k] - Vec2(0, 50), 0.5f, names[k]);
    host->advance(2.2 - host->elapsed());
    // By now the letters may have been destroyed, so they are looked up by name again instead of
    // through the pointers kept above.
    for (const char* name : names)
        EXPECT_EQ(childNamed(scene, name), nullptr) << name;
    EXPECT_EQ(childrenOf<engine::LayerColor>(effects(box)).size(), 1u) << "the shade stays the full 3 s";
    host->advance(3.0 - host->elapsed());
    EXPECT_TRUE(childrenOf<engine::LayerColor>(effects(box)).empty());
}

// --- the level lost on the board ------------------------------------------------------------

TEST_F(BoxEffectPartTest, TimeBombSwellsOffTheBoardAndFlashes) {
    // A blue time bomb in the middle of a 3 x 3 board.
    Box* box = buildBox(makeLevel(3, 3, {{"tile_type", "[[7,7,7],[7,122,7],[7,7,7]]"}}));
    ASSERT_NE(box, nullptr);
    Candy* bomb = box->getTile(1, 1)->getCandy();
    ASSERT_NE(bomb, nullptr);
    ASSERT_EQ(bomb->getCandyType(), CandyTimeBomb);
    // The effect shows a copy placed on the scene, while the piece belongs to the board, so its
    // position has to be converted before the two can be compared.
    const Vec2 world = bomb->getParent()->convertToWorldSpace(bomb->getPosition());

    effects(box)->addTimeBombEffect(bomb);
    // The original is hidden but not removed; the copy takes its place on the screen.
    EXPECT_FALSE(bomb->isVisible());
    Candy* swelling = nullptr;
    // The pieces on the board are not direct children of the scene, and the order 19 singles out
    // the copy among any that are.
    for (Candy* candy : childrenOf<Candy>(scene))
        if (candy->getLocalZOrder() == 19)
            swelling = candy;
    ASSERT_NE(swelling, nullptr);
    // The copy leaves the scene after one second and is still asked for its parent then, so it
    // must be kept alive.
    engine::RefPtr<Candy> keep(swelling);
    EXPECT_EQ(swelling->getCandyType(), CandyTimeBomb);
    EXPECT_EQ(swelling->getBombType(), BombNone);
    EXPECT_EQ(swelling->getColorType(), ColorBlue);
    EXPECT_EQ(swelling->getLeftTime(), 0);
    expectNear(swelling->getPosition(), world, 1e-3f, "starts on the piece");
    // The flash appears 0.3 of the copy's height above the piece: a height of 60 would raise it by
    // 18. The height is read before the swelling, and content size does not change with scale.
    const float rise = 0.3f * swelling->getContentSize().height;
    Node* flash = childNamed(scene, "rectbomb_effect1.png");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getLocalZOrder(), 19);
    expectNear(flash->getPosition(), world + Vec2(0, rise), 1e-3f, "flash at the raised point");

    // The checks sit close to each side of the two turning points. Just before 1 s the copy is
    // near three times its size and the flash has not begun; just after, the copy is gone. The
    // flash has its own second, nears ten times its size by 1.99 s and is gone at 2.04 s.
    host->advance(0.99);
    EXPECT_GT(swelling->getScale(), 2.9f);
    EXPECT_FLOAT_EQ(flash->getScale(), 0) << "the flash waits for the swell";
    host->advance(0.02);
    EXPECT_EQ(swelling->getParent(), nullptr) << "vanished once swollen";
    host->advance(0.98);  // 1.99 s
    EXPECT_GT(flash->getScale(), 9.5f);
    host->advance(0.05);
    EXPECT_EQ(childNamed(scene, "rectbomb_effect1.png"), nullptr);
}

TEST_F(BoxEffectPartTest, EscapedGingerbreadManStaysAboveTheBoard) {
    Box* box = buildBox(makeLevel(3, 3, {{"tile_type", "[[7,93,7],[7,7,7],[7,7,7]]"}}));
    ASSERT_NE(box, nullptr);
    // The grid lists the top row first while y counts from the bottom, so the second entry of the
    // first row is the tile (1, 2).
    Candy* man = box->getTile(1, 2)->getCandy();
    ASSERT_NE(man, nullptr);
    ASSERT_EQ(man->getCandyType(), CandyGingerbread);
    const Vec2 world = man->getParent()->convertToWorldSpace(man->getPosition());

    effects(box)->addGingerbreadEffect(man);
    EXPECT_FALSE(man->isVisible());
    // All matches are collected so that the test also fails if the effect puts more than one copy
    // on the scene.
    std::vector<Candy*> escaped;
    for (Candy* candy : childrenOf<Candy>(scene))
        if (candy->getLocalZOrder() == 19)
            escaped.push_back(candy);
    ASSERT_EQ(escaped.size(), 1u);
    EXPECT_EQ(escaped[0]->getCandyType(), CandyGingerbread);
    EXPECT_EQ(escaped[0]->getColorType(), ColorGreen);
    expectNear(escaped[0]->getPosition(), world, 1e-3f, "on the piece");
    // What shows is its happy face, drawn as high as the piece it stands for.
    Node* face = childNamed(scene, "fruit_9_4_s_0.png");
    ASSERT_NE(face, nullptr);
    EXPECT_GE(face->getLocalZOrder(), 19);
    // Five seconds is well past the time in which the time bomb's effect removes its nodes. This
    // copy has to stay, as it is what the player sees after the loss.
    host->advance(5);
    EXPECT_EQ(escaped[0]->getParent(), scene);
}

// --- level passed ------------------------------------------------------------------------------

TEST_F(BoxEffectPartTest, WellDoneBannerMeetsInTheMiddleAndLeaves) {
    Box* box = buildBox(makeLevel(5, 5));
    ASSERT_NE(box, nullptr);
    effects(box)->newAddPassedEffect();
    Node* well = childNamed(scene, "play_scene_well.png");
    Node* done = childNamed(scene, "play_scene_done.png");
    Node* glow = childNamed(scene, "got_bonus_round.png");
    ASSERT_TRUE(well && done && glow);
    // The anchors are the edges that meet. At x = 0 the first word, anchored at its right edge,
    // lies wholly off the left side, and the second, anchored at its left edge, starts beyond x =
    // 768. When both reach x = 384 they touch without overlapping.
    EXPECT_EQ(well->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(done->getAnchorPoint(), Vec2(0, 0.5f));
    expectNear(well->getPosition(), {0, kVh / 2}, 1e-3f, "well starts at the left edge");
    expectNear(done->getPosition(), {kVw, kVh / 2}, 1e-3f, "done starts at the right edge");
    EXPECT_EQ(well->getLocalZOrder(), 25);
    EXPECT_EQ(glow->getLocalZOrder(), 24);
    // The two star systems are children of the glow, so they leave the scene together with it.
    EXPECT_EQ(particlesOf(glow, "GotBonusStar1.plist").size(), 1u);
    EXPECT_EQ(particlesOf(glow, "GotBonusStar2.plist").size(), 1u);

    host->advance(1.0 / 6);
    expectNear(well->getPosition(), {kVw / 2, kVh / 2}, 0.5f, "well in the middle");
    expectNear(done->getPosition(), {kVw / 2, kVh / 2}, 0.5f, "done in the middle");
    EXPECT_FLOAT_EQ(glow->getScale(), 0) << "the glow waits half a second";
    host->advance(0.8 - host->elapsed());
    EXPECT_NEAR(glow->getScale(), 2.2f, 1e-3);
    host->advance(1.26 - host->elapsed());  // the words are on their way out
    // Each word goes back towards the side it came from. The margin of 10 makes sure the movement
    // has really begun and is not a rounding error.
    EXPECT_LT(well->getPositionX(), kVw / 2 - 10);
    EXPECT_GT(done->getPositionX(), kVw / 2 + 10);
    host->advance(1.3 - host->elapsed());
    EXPECT_EQ(childNamed(scene, "play_scene_well.png"), nullptr);
    EXPECT_EQ(childNamed(scene, "play_scene_done.png"), nullptr);
    // The glow outlasts the words: they are gone by 1.3 s, the glow by 1.71 s.
    host->advance(1.71 - host->elapsed());
    EXPECT_EQ(childNamed(scene, "got_bonus_round.png"), nullptr);
}

TEST_F(BoxEffectPartTest, TenFireworksRiseAndBurstOnTime) {
    Box* box = buildBox(makeLevel(5, 5));
    ASSERT_NE(box, nullptr);
    // Drops the sounds played while the board was built, so the count of bursts starts from zero.
    host->audio().clear();
    effects(box)->newAddPassedEffect();
    // Points are fractions of the screen and the delay is in seconds until the burst. The first
    // shot bursts at (128, 568) and is launched from (-76.8, -227.2); each launch point lies
    // outside the screen.
    struct Shot {
        Vec2 burst, launch;
        float delay;
    };
    const Shot shots[] = {
        {{1.f / 6, 0.5f}, {-0.1f, -0.2f}, 0.8f},   {{1.f / 3, 0.65f}, {1.f / 3, -0.2f}, 0.9f},
        {{0.5f, 0.45f}, {0.5f, -0.2f}, 1.0f},      {{2.f / 3, 0.75f}, {1.1f, 0.4f}, 0.9f},
        {{5.f / 6, 0.55f}, {1.1f, -0.2f}, 0.8f},   {{1.f / 6, 0.65f}, {-0.1f, -0.2f}, 1.3f},
        {{1.f / 3, 0.7f}, {1.f / 3, -0.2f}, 1.3f}, {{0.5f, 0.6f}, {1.1f, -0.2f}, 1.4f},
        {{2.f / 3, 0.8f}, {1.1f, 0.4f}, 1.5f},     {{5.f / 6, 0.5f}, {5.f / 6, -0.2f}, 1.6f},
    };
    auto screen = [](const Vec2& f) { return Vec2(f.x * kVw, f.y * kVh); };
    auto trails = particlesOf(effects(box), "FireworkFly.plist");
    ASSERT_EQ(trails.size(), 10u);
    // Trails are matched to shots by index, so the table must stay in the order in which the
    // effect adds them.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(trails[i]->getLocalZOrder(), 24);
        expectNear(trails[i]->getPosition(), screen(shots[i].launch), 1e-3f, "trail " + std::to_string(i));
    }

    // Walk through the bursts in time order: each puts its burst at its
    // point, above the board, with the fireworks sound (bursts of the same
    // moment share one: the game never starts one sound twice at once).
    std::vector<size_t> order(10);
    for (size_t i = 0; i < 10; ++i)
        order[i] = i;
    // The table is not in time order. Sorting indices instead of shots keeps each shot tied to its
    // trail, and gives 0, 4, 1, 3, 2, 5, 6, 7, 8, 9.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shots[a].delay < shots[b].delay; });
    int expectedSounds = 0;
    // There is no step in this header because the inner loop moves n past all shots of the same
    // moment. Ten shots share seven moments, so seven sounds are expected in the end.
    for (size_t n = 0; n < order.size();) {
        const float delay = shots[order[n]].delay;
        // Moments are at least 0.1 s apart, so the windows of 0.02 s on either side never overlap
        // and each new sound belongs to one moment.
        host->advance(delay - 0.02 - host->elapsed());
        EXPECT_EQ(fireworkSounds(), expectedSounds) << "just before " << delay;
        host->advance(delay + 0.02 - host->elapsed());
        auto bursts = particlesOf(scene, "passedEffect1.plist");
        ++expectedSounds;
        // Comparing floats for equality works here because equal delays come from the same literal
        // and are never computed.
        for (; n < order.size() && shots[order[n]].delay == delay; ++n) {
            const Vec2 point = screen(shots[order[n]].burst);
            // Earlier bursts may still be in the scene, so the test asks whether some burst is at
            // the point, not whether it is the only one.
            EXPECT_TRUE(std::any_of(bursts.begin(), bursts.end(), [&](engine::ParticleSystem* b) {
                return b->getPosition().distance(point) < 1e-2f && b->getLocalZOrder() == 24;
            })) << "burst " << order[n];
            // Its trail has arrived and stopped sparking.
            expectNear(trails[order[n]]->getPosition(), point, 1e-2f, "trail " + std::to_string(order[n]));
            EXPECT_FALSE(trails[order[n]]->isActive());
        }
        EXPECT_EQ(fireworkSounds(), expectedSounds) << "at " << delay;
    }
    // Trails stay with the effect part; the bursts clean up after themselves.
    host->advance(4);
    EXPECT_EQ(particlesOf(effects(box), "FireworkFly.plist").size(), 10u);
    EXPECT_TRUE(particlesOf(scene, "passedEffect1.plist").empty());
}

// --- the customers' run --------------------------------------------------------------------

TEST_F(BoxEffectPartTest, SixCharactersRunAcrossInTwoRowsOncePerBoard) {
    Box* box = buildBox(makeLevel(5, 5));
    ASSERT_NE(box, nullptr);
    host->audio().clear();
    // The scene is searched anew on each call, since runners are removed when they are done and
    // pointers from an earlier call may no longer be valid.
    auto runners = [&] {
        std::vector<Person*> found;
        for (Person* person : childrenOf<Person>(scene))
            if (person->getName() == BoxEffectPart::kRunnerName)
                found.push_back(person);
        return found;
    };
    // The passed effect starts with the run; the bonus asking again changes nothing.
    effects(box)->newAddPassedEffect();
    effects(box)->addPersonsRunEffect();
    EXPECT_TRUE(effects(box)->getPersonsRan());
    std::vector<Person*> all = runners();
    // Two requests and six runners, not twelve: the second call has to leave the scene as it is.
    ASSERT_EQ(all.size(), 6u);
    std::vector<int> skins;
    int rightwards = 0;
    for (Person* runner : all) {
        skins.push_back(runner->getPersonNumber());
        EXPECT_EQ(runner->getLocalZOrder(), 14);
        // As with the customer that pulls the board, a negative x scale means the figure faces and
        // moves right. That gives its start, 0.15 of the width outside the screen: x = -115.2 for
        // the right-going and 883.2 for the others.
        const bool toTheRight = runner->getScaleX() < 0;
        rightwards += toTheRight;
        EXPECT_NEAR(runner->getPositionX(), toTheRight ? -0.15f * kVw : 1.15f * kVw, 1e-3);
        const float y = runner->getPositionY() / kVh;
        // Allowed heights are 0.27, 0.19 and 0.11 of the screen. The check accepts any of them for
        // any runner, so it does not fix who runs where.
        EXPECT_TRUE(std::fabs(y - 0.27f) < 1e-4 || std::fabs(y - 0.19f) < 1e-4 || std::fabs(y - 0.11f) < 1e-4) << y;
    }
    // Sorting leaves the order of the skins open and tests only that each number from 0 to 5
    // occurs once.
    std::sort(skins.begin(), skins.end());
    EXPECT_EQ(skins, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "the cook and every customer, once each";
    EXPECT_EQ(rightwards, 3);

    // Runner 2 of the first row waits 1.8 s; the rest are under way by then.
    host->advance(1.7);
    int started = 0;
    // A runner counts as started once it is more than 1 away from its starting x. The raw pointers
    // in the list are still read here, so this check has to come before any runner can finish.
    for (Person* runner : all)
        started += std::fabs(runner->getPositionX() - (runner->getScaleX() < 0 ? -0.15f : 1.15f) * kVw) > 1;
    EXPECT_EQ(started, 5);
    host->advance(6.0 - 1.7);  // the last sets off at 1.8 s and runs at most 4 s
    EXPECT_TRUE(runners().empty());
    // Thirty sounds, five for each runner on average, is a lower bound. The list is not filtered
    // by name and also covers the time in which the fireworks go off.
    EXPECT_GE(host->audio().effectsPlayed().size(), 6u * 5) << "footsteps";
}

} // namespace

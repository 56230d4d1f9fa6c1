// One shop character: its movements against the skeleton, its busy time,
// its skins and the player's photo as its face.
#include <vector>

#include "ShopFixture.h"
#include "platform/ArmatureDataManager.h"
#include "platform/render/PngWriter.h"
#include "support/CaseNames.h"

namespace {

using engine::Node;
using engine::Sprite;

// Drives single shop characters by direct calls and checks what their armature plays, where they
// stand and whether the scene still holds them. A test takes its character from standing(), starts
// something on it and then moves time with host->advance, because walks, busy time and removal
// progress as the host runs. The photo tests write their small pictures into the writable folder
// before the face is changed, since the result is checked straight after the call. PhotoFaceTest
// repeats one such test over a table of saved, missing and broken photos.
class PersonTest : public ShopTest {
protected:
    // Kept alive by the test too, so a character that removes itself can
    // still be asked where it went.
    Person* standing() {
        Person* person = Person::create();
        scene->addChild(person);
        kept.emplace_back(person);
        return person;
    }
    std::vector<engine::RefPtr<Person>> kept;

    // The test's own references go first, so it holds no character any more when the base class
    // resets the queue and takes the host down.
    void TearDown() override {
        kept.clear();
        ShopTest::TearDown();
    }

    // A photo as the editor leaves it in the writable folder.
    void savePhoto(const std::string& name) {
        std::vector<uint8_t> rgba(64 * 64 * 4, 200);
        // A failed ASSERT in a helper returns from the helper only: the failure is recorded, but
        // the calling test carries on without the picture.
        ASSERT_TRUE(engine::PngWriter::write(engine::FileUtils::getInstance()->getWritablePath() + name,
                                             rgba.data(), 64, 64));
    }

    // A bone shows either a bare sprite or a holder with the pictures as children, so the last
    // child is taken when there is one. In the cook's holder with a photo the last child is the
    // hat, not the face, so the cook's test picks the children itself. The result is null when the
    // node found is no Sprite.
    static Sprite* headPicture(Person* person) {
        Node* display = person->getArmature()->getBone("head")->getDisplayNode();
        return dynamic_cast<Sprite*>(display->getChildren().empty() ? display : display->getChildren().back());
    }

    static float drawnHeadWidth() {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("head_1.png")->getOriginalSize().width;
    }

    // Counts lines, not matches: each comparison adds 0 or 1, so a line holding the text twice
    // still counts once.
    static int logLinesWith(const std::string& text) {
        int count = 0;
        for (const std::string& line : engine::Log::lines())
            count += line.find(text) != std::string::npos;
        return count;
    }
};

} // namespace

TEST_F(PersonTest, EveryActionPlaysAMovementOfTheSkeletonThatLastsItsListedTime) {
    Person* person = standing();
    ASSERT_NE(person, nullptr);
    EXPECT_FLOAT_EQ(person->getScale(), 0.8f);
    const engine::ArmatureData& skeleton = person->getArmature()->getArmatureData();
    // Walks the enum by number, so a value added between the two ends is tested too and needs a
    // movement in the skeleton.
    for (int value = ActionWalk; value <= ActionHi; ++value) {
        const auto type = ActionType(value);
        const std::string name = Person::movementName(type);
        SCOPED_TRACE(name);
        ASSERT_TRUE(person->getArmature()->getAnimation()->hasMovement(name));
        // An action listed with no time of its own has nothing to compare; the others may differ
        // from the skeleton by 0.02 s.
        if (Person::getActionTime(type) > 0) {
            EXPECT_NEAR(skeleton.movementSeconds(name), Person::getActionTime(type), 0.02f);
        }
        person->takeAction(type);
        // No time is advanced in between, so the movement has to start within takeAction itself.
        EXPECT_EQ(person->getArmature()->getAnimation()->getCurrentMovementID(), name);
    }
    EXPECT_STREQ(Person::movementName(ActionTakeAndMove), "stand");
    // 57 stands for a number without a movement of its own: the lookup must still give a playable
    // name, not null.
    EXPECT_STREQ(Person::movementName(ActionType(57)), "stand");
    EXPECT_STREQ(Person::movementName(ActionUnused9), "stand");
}

TEST_F(PersonTest, BusyTimeAddsUpAndRunsOutInTenthsOfASecond) {
    Person* person = standing();
    EXPECT_TRUE(person->checkIsFree());
    person->wait(1);
    person->wait(0.5f);
    EXPECT_FLOAT_EQ(person->getBusyTime(), 1.5f);
    // Of the 1.5 s, 1.35 have passed, which leaves more than one tenth to run. The next step
    // brings the total to 1.65 s, a full tenth past the end, so tick rounding cannot decide either
    // check.
    host->advance(1.35);
    EXPECT_FALSE(person->checkIsFree());
    host->advance(0.3);
    EXPECT_TRUE(person->checkIsFree());
    // The last tick must not leave a negative rest, which would shorten the next wait.
    EXPECT_FLOAT_EQ(person->getBusyTime(), 0);
}

TEST_F(PersonTest, SkinsDressEveryBoneAndTheCookWearsHisOwnHeadAndApron) {
    Person* customer = standing();
    customer->changeSkin(3, false);
    EXPECT_EQ(customer->getPersonNumber(), 3);
    for (engine::Bone* bone : customer->getArmature()->getBones()) {
        auto* picture = dynamic_cast<Sprite*>(bone->getDisplayNode());
        ASSERT_NE(picture, nullptr) << bone->getBoneName();
        EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0, 1)) << bone->getBoneName();
        // Frames are named by bone and skin number, so the head of skin 3 is head_3.png; a bone
        // without such a frame fails here by name.
        EXPECT_TRUE(picture->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            bone->getBoneName() + "_3.png")))
            << bone->getBoneName();
    }
    Person* cook = standing();
    cook->changeSkin(0, false);
    Node* head = cook->getArmature()->getBone("head")->getDisplayNode();
    ASSERT_EQ(head->getChildrenCount(), 1u) << "the cook's head sits in a holder";
    Node* face = head->getChildren()[0];
    // The offsets are shares of the face's own size, so the check holds for real pictures and
    // placeholders alike: a face 100 wide sits at x = 57.5.
    EXPECT_FLOAT_EQ(face->getPositionX(), 0.575f * face->getContentSize().width);
    EXPECT_FLOAT_EQ(face->getPositionY(), -0.365f * face->getContentSize().height);
    EXPECT_EQ(cook->getArmature()->getBone("body")->getDisplayNode()->getChildrenCount(), 1u) << "the apron";
}

struct PhotoCase {
    const char* name;
    bool saved;        // the slot says a photo was saved
    bool headFile;     // newHead<slot>.png exists
    bool readable;     // ... and holds a picture
    bool photoShown;
    // Compared with the lines naming the slot and with the whole log, so 1 means a single
    // complaint, and that it names the slot.
    int logLines;
};

// GoogleTest finds this by the argument's type and prints the case's name in failures instead of
// the struct's raw bytes.
void PrintTo(const PhotoCase& c, std::ostream* os) { *os << c.name; }

class PhotoFaceTest : public PersonTest, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(PhotoFaceTest, ASavedPhotoBecomesTheFaceAndABrokenOneKeepsThePlainFace) {
    const PhotoCase& c = GetParam();
    DataManager::getInstance()->setHasPhoto(2, c.saved);
    // The mouth picture is there in every case, so only the flag and the head file decide the
    // outcome.
    savePhoto("newMouth2.png");
    if (c.headFile && c.readable)
        savePhoto("newHead2.png");
    else if (c.headFile)
        engine::FileUtils::getInstance()->writeStringToFile("not a picture", "newHead2.png");
    // Cleared after the setup, so the counts below cover only what creating and dressing the
    // character logs.
    engine::Log::clear();

    Person* person = standing();
    person->changeSkin(2, true);
    Sprite* head = headPicture(person);
    ASSERT_NE(head, nullptr);
    if (c.photoShown) {
        EXPECT_FALSE(head->isPlaceholder());
        EXPECT_EQ(head->getContentSize(), engine::Size(64, 64));
        // The photo is scaled to the drawn width whatever its own size: for a drawn head 32 wide,
        // a 64 wide photo needs a scale of 0.5.
        EXPECT_FLOAT_EQ(64 * head->getScale(), drawnHeadWidth()) << "as wide as a drawn head";
        // The chin piece that moves with the mouth sits on the photo.
        EXPECT_EQ(head->getChildrenCount(), 1u);
        auto* mouth = dynamic_cast<Sprite*>(person->getArmature()->getBone("mouth")->getDisplayNode());
        ASSERT_NE(mouth, nullptr);
        EXPECT_EQ(mouth->getContentSize(), engine::Size(64, 64));
        EXPECT_FLOAT_EQ(mouth->getScale(), head->getScale()) << "the chin is cut from the face";
    } else {
        EXPECT_TRUE(head->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("head_2.png")));
    }
    EXPECT_EQ(logLinesWith("slot 2"), c.logLines);
    EXPECT_EQ(int(engine::Log::lines().size()), c.logLines) << "nothing else complains";
}

// The first row has a good file but no flag, and must keep the plain face silently. The last two
// have the flag without a usable file, and must fall back to the same face with one log line.
INSTANTIATE_TEST_SUITE_P(Slots, PhotoFaceTest,
                         ::testing::Values(PhotoCase{"no photo", false, true, true, false, 0},
                                           PhotoCase{"photo", true, true, true, true, 0},
                                           PhotoCase{"photo file missing", true, false, false, false, 1},
                                           PhotoCase{"photo file unreadable", true, true, false, false, 1}),
                         case_names::ByName());

TEST_F(PersonTest, TheCooksPhotoKeepsHisHatAndTheEmptySlotHidesTheMouth) {
    Person* cook = standing();
    cook->changeSkin(0, false);
    savePhoto("newHead0.png");
    cook->changeHeadPhoto(engine::FileUtils::getInstance()->getWritablePath() + "newHead0.png");
    Node* holder = cook->getArmature()->getBone("head")->getDisplayNode();
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    Node* face = holder->getChildren().front();
    auto* hat = dynamic_cast<Sprite*>(holder->getChildren().back());
    ASSERT_NE(hat, nullptr);
    // The hat is told apart from the face by its place in the holder: face first, hat last.
    EXPECT_TRUE(hat->isFlippedX());
    // A face the editor's size (shown at 0.5) would wear the hat at 0.52.
    EXPECT_FLOAT_EQ(hat->getScale() / face->getScale(), 0.52f / 0.5f);

    cook->changeHeadPhoto("change_photo_head.png");
    // Fetched again, so the checks look at what the bone displays after the second change and not
    // at the earlier holder.
    holder = cook->getArmature()->getBone("head")->getDisplayNode();
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    face = holder->getChildren().front();
    EXPECT_FLOAT_EQ(face->getContentSize().width * face->getScale(), drawnHeadWidth());
    EXPECT_FLOAT_EQ(holder->getChildren().back()->getScale() / face->getScale(), 0.445f) << "the empty face is drawn at its own size";
    EXPECT_FALSE(cook->getArmature()->getBone("mouth")->getDisplayNode()->isVisible());
}

TEST_F(PersonTest, APullTakesItsTimeMovesTheWholeWayAndTheCharacterLeavesAfter) {
    Person* person = standing();
    person->setPosition(100, 300);
    const float seconds = person->pull(400);
    // 400 points in about 3.77 s is roughly 106 points a second; the returned time is also what
    // the test advances by, so the two must agree.
    EXPECT_NEAR(seconds, 3.770385f, 1e-4);
    EXPECT_EQ(movementOf(person), "move");
    host->advance(seconds);
    EXPECT_NEAR(person->getPositionX(), 500, 1e-3);
    EXPECT_EQ(movementOf(person), "move1");
    host->advance(1.75);
    EXPECT_EQ(person->getParent(), scene);
    // The removal falls between 1.75 and 1.85 s after the pull has ended.
    host->advance(0.1);
    EXPECT_EQ(person->getParent(), nullptr);
}

TEST_F(PersonTest, ARunPlaysAFootstepForEveryWholeHalfOfTheRunMovement) {
    Person* person = standing();
    person->run(2.0f);  // 0.395 s a step: five whole steps
    EXPECT_EQ(movementOf(person), "run1");
    // Runs a second past the end of the run, so a footstep too many would be heard as well.
    host->advance(3);
    EXPECT_EQ(effectCount("run.mp3"), 5);
}

TEST_F(PersonTest, ShowsOnTheResultScreenCoverTheirDistanceAndEndOnTime) {
    struct Show {
        const char* name;
        std::function<void(Person*)> start;
        float distance;  // in total, to the right
        float seconds;   // until the character is removed
    };
    // Comes to 153.6 points a second. The dance then lasts 0.2 + 1.302 + 3.032 + 0.651, about 5.19
    // s, and ends 200 - 100 = 100 points to the right. For the handsprings, -300 is the way of
    // both together, not of each.
    const float speed = 768.0f / 5;
    const Show shows[] = {
        {"two back handsprings to the left", [](Person* p) { p->backHandspring(0.5f, 2, -300); }, -300,
         0.5f + 2 * 0.933f},
        {"a dance out and back", [](Person* p) { p->dance(0.2f, 200, -100); }, 100,
         0.2f + 200 / speed + 3.032f + 100 / speed},
        {"a wave", [](Person* p) { p->hi(1); }, 0, 1 + 2.4f},
    };
    for (const Show& show : shows) {
        SCOPED_TRACE(show.name);
        Person* person = standing();
        person->setPosition(400, 300);
        show.start(person);
        host->advance(show.seconds - 0.01);
        ASSERT_EQ(person->getParent(), scene) << "still on";
        // With 0.01 s to go, the moving shows are about 1.6 points short at most, which the
        // tolerance of 3 covers.
        EXPECT_NEAR(person->getPositionX(), 400 + show.distance, 3) << "nearly there";
        host->advance(0.03);
        EXPECT_EQ(person->getParent(), nullptr) << "removed once done";
    }
}

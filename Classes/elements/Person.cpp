// A shop character: its skeleton, movements, busy time, skins and faces.
#include "elements/Person.h"

#include <cstdio>

#include "elements/ShopScene.h"
#include "photo/PhotoFiles.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

using namespace engine;

namespace {

// A face photo's middle, as shares of its shown size from the head bone's
// corner: a little above and left of the drawn head's middle, where the
// head picture has its face.
const Vec2 kFaceAt(0.4f, -0.38f);
// A face as wide as the editor saves it is shown at this scale, and the
// cook's hat over it at these; other faces keep the same proportions.
constexpr float kPhotoScale = 0.5f;
constexpr float kPhotoHatScale = 0.52f;
constexpr float kEmptyHatScale = 0.445f;

constexpr const char* kSkeleton = "human";
constexpr const char* kBusyTimer = "busy";
constexpr const char* kEmptyFace = "change_photo_head.png";

struct Movement {
    const char* name;
    float seconds;
};

// Indexed by ActionType 0 to 29; the two unused values stand still.
constexpr Movement kMovements[] = {
    {"walk", 0},      {"run", 0},        {"eat", 0.77f},    {"catch", 0},      {"idle", 0},
    {"cut", 0},       {"cut2", 0.77f},   {"stand", 0},      {"give", 1.15f},   {"stand", 0},
    {"stand", 0},     {"celebrate", 0},  {"stand", 0},      {"complain", 1.15f}, {"happy1", 0.56f},
    {"happy2", 0.71f}, {"sad", 1.46f},   {"clap", 1.5f},    {"run1", 0.79f},   {"run2", 0.87f},
    {"come", 1.33f},  {"loop", 0.933f},  {"move", 0.831f},  {"move1", 0.8f},   {"guitar", 12.168f},
    {"dance", 0.968f}, {"dance1", 3.032f}, {"play", 4.4f},  {"jump0", 4.1f},   {"hi", 2.4f},
};

const char* const kBones[] = {"head",    "mouth",   "body",   "armUpR", "armUpL",  "armLowR", "armLowL", "handR",
                              "handL",   "legUpR",  "legUpL", "legLowR", "legLowL", "footL",  "footR"};

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

bool loadSkeleton() {
    ArmatureDataManager* skeletons = ArmatureDataManager::getInstance();
    if (skeletons->getArmatureData(kSkeleton))
        return true;
    return skeletons->addArmatureFileInfo("human.png", "human.plist", "human.xml");
}

// A saved photo the game can read as a picture.
bool isReadablePicture(const std::string& path) {
    const auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    return bytes && TextureCache::probeSize(path, *bytes).has_value();
}

} // namespace

Person* Person::create() { return createAutoreleased<Person>(); }

bool Person::init() {
    if (!Node::init())
        return false;
    if (!loadSkeleton()) {
        log("Person: the skeleton \"%s\" cannot be loaded", kSkeleton);
        return false;
    }
    _armature = Armature::create(kSkeleton);
    if (!_armature)
        return false;
    setScale(kScale);
    // The poses loop while the character stands about; walking moves the
    // character itself and still shows every frame.
    _armature->setAmbient(true);
    addChild(_armature.get(), kArmatureDepth);
    return true;
}

// --- the skeleton ---------------------------------------------------------------------------

const char* Person::movementName(ActionType type) {
    if (type < 0 || type >= int(std::size(kMovements)))
        return "stand";
    return kMovements[type].name;
}

float Person::getActionTime(ActionType type) {
    if (type < 0 || type >= int(std::size(kMovements)))
        return 0;
    return kMovements[type].seconds;
}

void Person::takeAction(ActionType type) {
    if (_armature)
        _armature->getAnimation()->play(movementName(type), 1);
}

void Person::takeAction(ActionType type, float delay) {
    runAfter(delay, [this, type] { takeAction(type); });
}

void Person::setSpeed(float speed) {
    if (_armature)
        _armature->getAnimation()->setSpeedScale(speed);
}

void Person::turnAround() { setScaleX(-getScaleX()); }

Rect Person::getFigureBox() const {
    Rect box;
    bool any = false;
    if (!_armature || !getParent())
        return box;
    for (Bone* bone : _armature->getBones()) {
        Node* picture = bone->getDisplayNode();
        if (!picture || !picture->getParent() || !picture->isVisible())
            continue;
        const Rect own = picture->getBoundingBox();
        // All four corners: a bone may be turned.
        const Vec2 corners[] = {own.origin, Vec2(own.getMaxX(), own.getMinY()), Vec2(own.getMinX(), own.getMaxY()),
                                Vec2(own.getMaxX(), own.getMaxY())};
        for (const Vec2& corner : corners) {
            const Vec2 at = getParent()->convertToNodeSpace(picture->getParent()->convertToWorldSpace(corner));
            const Rect point(at.x, at.y, 0, 0);
            box = any ? box.unionWithRect(point) : point;
            any = true;
        }
    }
    return box;
}

void Person::comeToFront() {
    if (Node* parent = getParent())
        parent->reorderChild(this, getLocalZOrder());
}

Bone* Person::bone(const char* name) const { return _armature ? _armature->getBone(name) : nullptr; }

ShopScene* Person::shop() const { return ShopScene::of(this); }

void Person::runSteps(FiniteTimeAction* steps) {
    stopActionByTag(kStepsTag);
    steps->setTag(kStepsTag);
    runAction(steps);
}

// --- busy time -------------------------------------------------------------------------------

void Person::wait(float seconds) {
    if (seconds <= 0)
        return;
    if (_busyTime > 0) {
        _busyTime += seconds;
        return;
    }
    _busyTime = seconds;
    schedule([this](float dt) { onBusyTick(dt); }, kBusyTick, kBusyTimer);
}

void Person::halt() {
    stopAllActions();
    unschedule(kBusyTimer);
    _busyTime = 0;
}

void Person::onBusyTick(float dt) {
    _busyTime -= dt;
    if (_busyTime <= 0) {
        _busyTime = 0;
        unschedule(kBusyTimer);
    }
}

void Person::setFoodBoard(Sprite* board, bool big) {
    if (_foodBoard)
        _foodBoard->removeFromParent();
    _foodBoard = board;
    if (!board)
        return;
    const Size size = board->getContentSize();
    board->setPosition(-size.width, (big ? 2.5f : 3) * size.height);
    addChild(board, kFoodBoardDepth);
}

// --- skins and faces ---------------------------------------------------------------------------

void Person::showBonePicture(Bone* target, int skin) {
    Sprite* picture = Sprite::createWithSpriteFrameName(numbered((target->getBoneName() + "_%d.png").c_str(), skin));
    picture->setAnchorPoint(Vec2(0, 1));
    target->setDisplayNode(picture);
}

void Person::changeSkin(int skin, bool withPhoto) {
    _personNumber = skin;
    for (const char* name : kBones)
        if (Bone* b = bone(name))
            showBonePicture(b, skin);
    if (skin == kCookSkin) {
        // The cook's head carries a tall hat, so it sits higher than the
        // bone's picture box; the apron hangs off the body.
        if (Bone* head = bone("head")) {
            Node* holder = Node::create();
            Sprite* face = Sprite::createWithSpriteFrameName("head_0.png");
            const Size size = face->getContentSize();
            face->setPosition(0.575f * size.width, -0.365f * size.height);
            holder->addChild(face);
            head->setDisplayNode(holder);
        }
        if (Bone* body = bone("body")) {
            auto* picture = static_cast<Sprite*>(body->getDisplayNode());
            Sprite* skirt = Sprite::createWithSpriteFrameName("skirt_0.png");
            const Size size = picture->getContentSize();
            skirt->setPosition(0.5f * size.width, 0.05f * size.height);
            picture->addChild(skirt);
        }
    }
    if (withPhoto)
        initHeadAndMouth();
}

bool Person::initHeadAndMouth() {
    // A slot whose photo has gone (with its log line) keeps the plain face.
    const auto head = PhotoFiles::savedPicture(PhotoFiles::kHeadPrefix, _personNumber);
    const auto mouth = head ? PhotoFiles::savedPicture(PhotoFiles::kMouthPrefix, _personNumber) : std::nullopt;
    if (!head || !mouth)
        return false;
    for (const std::string& path : {*head, *mouth}) {
        if (!isReadablePicture(path)) {
            log("Person: the photo of slot %d cannot be read (%s); the plain face stays", _personNumber,
                path.c_str());
            return false;
        }
    }
    // The editor may have saved a new photo under the same name since the
    // cache last read it.
    TextureCache::getInstance()->removeTextureForKey(*head);
    TextureCache::getInstance()->removeTextureForKey(*mouth);
    changeHeadPhoto(*head);
    changeMouthPhoto(*mouth);
    return true;
}

float Person::photoScale(const Node* photo) {
    // The skeleton's heads are drawn smaller than a saved face (the editor
    // keeps the whole round mask), so a face is shown as wide as a drawn
    // head; the hat, the chin and the mouth keep their size to the face.
    const SpriteFrame* head = SpriteFrameCache::getInstance()->getSpriteFrameByName("head_1.png");
    const float headWidth = head ? head->getOriginalSize().width : kDrawnHeadWidth;
    const float photoWidth = photo->getContentSize().width;
    return photoWidth > 0 ? headWidth / photoWidth : 1;
}

void Person::changeHeadPhoto(const std::string& name) {
    Bone* head = bone("head");
    if (!head)
        return;
    const bool empty = name == kEmptyFace;
    Node* holder = Node::create();
    Sprite* face = empty ? Sprite::createWithSpriteFrameName(kEmptyFace) : Sprite::create(name);
    const float scale = photoScale(face);
    _faceScale = scale;
    face->setScale(scale);
    // Centred a little above and left of the drawn head's middle, where the
    // face of the head picture is.
    const Size shown = face->getContentSize() * scale;
    face->setPosition(kFaceAt.x * shown.width, kFaceAt.y * shown.height);
    if (empty) {
        // The plus sits on the upper part of the empty face.
        Sprite* add = Sprite::createWithSpriteFrameName("change_photo_add.png");
        add->setPosition(0.5f * face->getContentSize().width, 0.7f * face->getContentSize().height);
        face->addChild(add);
        if (Bone* mouth = bone("mouth"))
            if (Node* display = mouth->getDisplayNode())
                display->setVisible(false);
    } else {
        Sprite* chin = Sprite::createWithSpriteFrameName("take_photo_mouth.png");
        chin->setPosition(0.51f * face->getContentSize().width, 0.78f * chin->getContentSize().height);
        chin->setScaleY(0.85f);
        face->addChild(chin);
    }
    holder->addChild(face);
    if (_personNumber == kCookSkin) {
        // The cook keeps his hat over any face, in proportion to it: a photo
        // of the editor's size is shown at half size, the empty face at its
        // own.
        const float proportion = scale / (empty ? 1 : kPhotoScale);
        Sprite* hat = Sprite::createWithSpriteFrameName("take_photo_hat.png");
        hat->setFlippedX(true);
        hat->setScale((empty ? kEmptyHatScale : kPhotoHatScale) * proportion);
        const Size size = hat->getContentSize();
        hat->setPosition(empty ? Vec2(0.33f * size.width, -0.255f * size.height) * proportion
                               : Vec2(0.34f * size.width, -0.25f * size.height) * proportion);
        holder->addChild(hat, 1);
    }
    head->setDisplayNode(holder);
}

void Person::changeMouthPhoto(const std::string& name) {
    Bone* mouth = bone("mouth");
    if (!mouth)
        return;
    Sprite* picture = Sprite::create(name);
    // The chin piece is cut from the face, so it shares the face's scale.
    const float scale = _faceScale;
    picture->setScale(scale);
    const Size shown = picture->getContentSize() * scale;
    picture->setPosition(0.45f * shown.width, -0.41f * shown.height);
    mouth->setDisplayNode(picture);
}

// --- the pictures of handed-over food ----------------------------------------------------------

std::string Person::giveFrameName(CandyType kind) {
    if (kind == CandyBag)
        return "table_bag.png";
    return eatFrameName(kind);
}

std::string Person::eatFrameName(CandyType kind) {
    switch (kind) {
    case CandyGingerbread:
    case CandyMouse:
    case CandyTimeBomb:
        return "fruit_0_0.png";
    case CandyAdjacentClear:
        return "fruit_10_0.png";
    case CandyDrop:
        return "fruit_8_0.png";
    default:
        return numbered("fruit_%d_0.png", std::clamp(int(kind), 0, 5));
    }
}

std::string Person::eatAndMoveFrameName(CandyType kind) {
    switch (kind) {
    case CandyGingerbread:
    case CandyAdjacentClear:
        return "fruit_6_0.png";
    case CandyMouse:
        return "fruit_0_0.png";
    case CandyTimeBomb:
        return "fruit_7_0.png";
    case CandyDrop:
        return "fruit_8_0.png";
    default:
        // Kinds 0 to 8 have a picture of their own.
        return numbered("fruit_%d_0.png", std::clamp(int(kind), 0, 8));
    }
}

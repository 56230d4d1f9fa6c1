// A piece's own animations: the idle and hint moves, the selection pulse,
// removal and explosion, and playing its fall path.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/BoxEvent.h"
#include "board/BoxParticles.h"
#include "board/Candy.h"
#include "board/PieceNames.h"
#include "elements/BoxEffectPart.h"
#include "meta/DataManager.h"
#include "meta/SoundType.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Animation.h"
#include "platform/Random.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {

// The frames that exist of a list of names; missing ones are logged once by
// the cache.
std::vector<SpriteFrame*> framesOf(const std::vector<std::string>& names) {
    std::vector<SpriteFrame*> frames;
    frames.reserve(names.size());
    auto* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name))
            frames.push_back(frame);
    return frames;
}

// A flip-book of the named frames, or a wait of the same length when none
// of them is loaded.
FiniteTimeAction* flipBook(const std::vector<std::string>& names, float delay) {
    std::vector<SpriteFrame*> frames = framesOf(names);
    // The wait keeps what is sequenced behind the book on schedule: with none of the 15 burst
    // frames loaded, the RemoveSelf after it still comes 15 * 0.05 = 0.75 s later. When just some
    // frames are missing, the book is shorter by one delay for each.
    if (frames.empty())
        return DelayTime::create(delay * float(names.size()));
    return Animate::create(Animation::createWithSpriteFrames(frames, delay));
}

// The hop of the hint and of the celebration: squash, stretch while rising,
// squash on landing.
ActionInterval* hop(float rise) {
    // The two inner stretches take 0.15 + 0.15 s, just as long as the 0.3 s jump they run beside,
    // so the piece has its normal shape again when it touches down. The whole hop takes 0.1 + 0.3
    // + 0.08 + 0.08 = 0.56 s and ends at scale 1, at the height it started from.
    return Sequence::create(ScaleTo::create(0.1f, 1.1f, 0.9f),
                            Spawn::create(JumpBy::create(0.3f, Vec2::ZERO, rise, 1),
                                          Sequence::create(ScaleTo::create(0.15f, 0.9f, 1.1f),
                                                           ScaleTo::create(0.15f, 1.0f, 1.0f))),
                            ScaleTo::create(0.08f, 1.08f, 0.92f), ScaleTo::create(0.08f, 1.0f, 1.0f));
}

} // namespace

// Cuts what carries the shine tag (the endless pulse and the celebration) and the landing bounce;
// a hint hop or a blink has its own tag and runs on.
void Candy::stopAnimation() {
    stopActionByTag(kTagShine);
    if (getActionByTag(kTagLanding)) {
        // A bounce cut short must not leave the piece standing on its edge.
        stopActionByTag(kTagLanding);
        // The bounce's last callback also restores the centre anchor and lifts the piece. The test
        // keeps half the height from being added a second time when that has already happened.
        if (getAnchorPoint() != Vec2(0.5f, 0.5f)) {
            setAnchorPoint(Vec2(0.5f, 0.5f));
            setPositionY(getPositionY() + getContentSize().height / 2);
        }
    }
    // The stopped pulse or bounce may have left any scale between its steps, so the piece eases
    // back to its normal size instead of freezing there.
    runAction(ScaleTo::create(0.1f, 1.0f));
}

void Candy::shine() {
    // The pulse has no end of its own: it runs until stopAnimation() finds it by its tag, so the
    // tag must be set before it is run.
    Action* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.15f, 0.95f)));
    pulse->setTag(kTagShine);
    runAction(pulse);
}

void Candy::light() {
    Sprite* flash = Sprite::createWithSpriteFrameName("light3.png");
    // Source and target are both added at full weight, so the flash brightens the piece below it
    // instead of covering it.
    flash->setBlendFunc(BlendFunc{blend::ONE, blend::ONE});
    flash->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    flash->setOpacity(125);
    addChild(flash, 5);
    // The flash fades in the same 0.3 s that the piece takes to swell and shrink (0.15 + 0.15 s),
    // then takes itself off the piece.
    flash->runAction(Sequence::create(FadeTo::create(0.3f, 0), RemoveSelf::create()));
    runAction(Sequence::create(ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.15f, 1.0f)));
}

void Candy::jump(float delay) {
    // The delay is part of the tagged sequence, so stopping kTagJump also cancels a hop that has
    // not begun yet.
    Action* action = Sequence::create(DelayTime::create(delay), hop(12.5f));
    action->setTag(kTagJump);
    runAction(action);
}

void Candy::celebrate(float delay) {
    Action* action = Sequence::create(DelayTime::create(delay), hop(18.0f));
    // The celebration shares the tag of the pulse, so stopAnimation() ends it as well, even while
    // it is still waiting out its delay.
    action->setTag(kTagShine);
    runAction(action);
}

void Candy::closeEye() {
    // The blink is done with scale alone, flat, slightly tall, then normal, in 3 * 0.06 = 0.18 s.
    // No frame is swapped, so it does not depend on the kind of piece.
    Action* blink = Sequence::create(ScaleTo::create(0.06f, 1.05f, 0.9f), ScaleTo::create(0.06f, 0.97f, 1.03f),
                                     ScaleTo::create(0.06f, 1.0f, 1.0f));
    blink->setTag(kTagCloseEye);
    runAction(blink);
}

void Candy::idle(float delay) {
    if (_candyType != CandyMouse)
        return;
    std::vector<std::string> names;
    float frameDelay;
    // An even random number picks the four-frame move (4 * 0.08 = 0.32 s), an odd one the
    // two-frame blink (2 * 0.12 = 0.24 s).
    if (Random::next32() % 2 == 0) {
        for (int i = 0; i < 4; ++i)
            names.push_back(PieceNames::numbered("mouse_free_%d.png", i));
        frameDelay = 0.08f;
    } else {
        for (int i = 0; i < 2; ++i)
            names.push_back(PieceNames::numbered("mouse_blink_%d.png", i));
        frameDelay = 0.12f;
    }
    // After the flip-book the callback puts the standing picture back, so the mouse does not stay
    // on a frame from the middle of the move.
    runAction(Sequence::create(DelayTime::create(delay), flipBook(names, frameDelay),
                               CallFunc::create([this] { showFrame("fruit_11_0.png"); })));
}

void Candy::smile() {
    if (_candyType != CandyGingerbread || !getParent())
        return;
    // The face is added to the parent and not to this piece, because hiding a node hides its
    // children with it.
    setVisible(false);
    Node* board = getParent();
    // The picture names count colours from one above the enum value: colour 0 uses
    // "fruit_9_1_s_0.png".
    const std::string faceName = PieceNames::numbered("fruit_9_%d_s_0.png", _colorType + 1);
    Sprite* face = Sprite::createWithSpriteFrameName(faceName);
    face->setName(faceName);
    face->setPosition(getPosition());
    face->setScale(1.5f);
    // On the board the face covers the cell's obstacle; a piece that already
    // stands higher (the escaped man over the scene) keeps its place.
    board->addChild(face, std::max(kSmileDepth, getLocalZOrder()));
    face->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.25f, 1.8f), ScaleTo::create(0.25f, 1.5f))));
    // Eight drops fly out all around the happy face.
    for (int i = 0; i < 8; ++i) {
        Sprite* drop = Sprite::createWithSpriteFrameName(PieceNames::numbered("gingerbread_drops_%d.png", i));
        drop->setPosition(face->getContentSize().width / 2, face->getContentSize().height / 2);
        face->addChild(drop);
        // Steps of 45 degrees: drop 0 flies to (60, 0), drop 2 to (0, 60), drop 4 to (-60, 0). The
        // drops are children of the face, so its scale of 1.5 to 1.8 stretches these distances as
        // well.
        float angle = float(i) * 3.14159265f / 4;
        drop->runAction(Spawn::create(MoveBy::create(1.5f, Vec2(std::cos(angle) * 60, std::sin(angle) * 60)),
                                      FadeOut::create(1.5f)));
    }
    // This second action ends the endless pulse by removing the face. Its 2 s leave the drops time
    // to finish their 1.5 s flight, and they go with the face.
    face->runAction(Sequence::create(DelayTime::create(2.0f), RemoveSelf::create()));
}

void Candy::shake() {
    // The turns add up to -7 + 7 + 7 - 7 = 0, so each round ends at the angle it began with and
    // the piece is not left tilted. Five rounds of 4 * 0.03 s last 0.6 s.
    runAction(Repeat::create(Sequence::create(RotateBy::create(0.03f, -7), RotateBy::create(0.03f, 7),
                                              RotateBy::create(0.03f, 7), RotateBy::create(0.03f, -7)),
                             5));
}

// Plays the dirt frames backwards, from step 5 to step 0, and returns the length of the six frames
// at 0.1 s so that the caller can wait for them. The flag and the name change at once, not when
// the picture is done.
float Candy::cleanFruit() {
    std::vector<std::string> names;
    for (int step = 5; step >= 0; --step)
        names.push_back(PieceNames::dirtTurnFrame(_candyType, step));
    runAction(flipBook(names, 0.1f));
    _isDirty = false;
    setName(PieceNames::treat(_candyType));
    return 0.6f;
}

// The mirror of cleanFruit(): the same six frames run from 0 to 5, and the piece already counts as
// dirty while they play.
float Candy::dirtyFruit() {
    std::vector<std::string> names;
    for (int step = 0; step <= 5; ++step)
        names.push_back(PieceNames::dirtTurnFrame(_candyType, step));
    runAction(flipBook(names, 0.1f));
    _isDirty = true;
    setName(PieceNames::dirtyTreat(_candyType));
    return 0.6f;
}

// The quiet way just shrinks the piece: no event, no sound, and the fall bookkeeping is left
// alone. The other way adds a burst on the board, drops any queued fall and ends according to the
// kind of piece. Both end in a RemoveSelf, so the piece stays in the scene until its last action
// is done.
void Candy::disappear(bool withEffect) {
    // A lambda, because each call must build a new sequence; an action instance belongs to the one
    // node that runs it.
    auto shrinkAway = [] {
        return Sequence::create(Spawn::create(ScaleTo::create(0.12f, 0.0f), FadeOut::create(0.12f)),
                                RemoveSelf::create());
    };
    if (!withEffect) {
        runAction(shrinkAway());
        return;
    }
    setScale(1.0f);
    Node* board = getParent();
    // The burst hangs on the parent, since it plays for 0.75 s while an ordinary piece is gone
    // after 0.12 s and would take its children along. A mouse has its own crying picture instead.
    if (_candyType != CandyMouse && board) {
        Sprite* burst = Sprite::createWithSpriteFrameName("candy_explode0.png");
        burst->setPosition(getPosition());
        burst->setScale(1.4f);
        board->addChild(burst, 4);
        // Every cleared treat plays this burst: its frame names are built once.
        static const std::vector<std::string> names = [] {
            std::vector<std::string> list;
            for (int i = 0; i < 15; ++i)
                list.push_back(PieceNames::numbered("candy_explode%d.png", i));
            return list;
        }();
        burst->runAction(Sequence::create(flipBook(names, 0.05f), RemoveSelf::create()));
    }
    // With the queue empty, a later fall() returns at once and cannot start moving a piece that is
    // on its way out.
    _fallActions.clear();
    _fallDelay = 0;
    _waitingTime = 0;

    if (_candyType == CandyMouse) {
        std::vector<std::string> names{"mouse_cry_0.png", "mouse_cry_1.png"};
        runAction(Sequence::create(flipBook(names, 0.1f), RemoveSelf::create()));
    } else if (_candyType == CandyGingerbread) {
        BoxEvent::post("GingerbreadCleared", {{"GingerBreadCleared", "1"}});
        // The crumbs go on the board layer, another parent than the piece's own, hence the way
        // through world coordinates. They play 4 * 0.08 = 0.32 s by themselves, while the hidden
        // man leaves after 0.2 s.
        Node* layer = boardLayer();
        if (layer) {
            Sprite* crumbs = Sprite::createWithSpriteFrameName(PieceNames::numbered("fruit_9_%d_d_%d.png", _colorType + 1, 1));
            crumbs->setAnchorPoint(Vec2(0.573f, 0.459f));
            crumbs->setPosition(layer->convertToNodeSpace(worldPositionOf(this)));
            layer->addChild(crumbs, 11);
            std::vector<std::string> names;
            for (int i = 1; i <= 4; ++i)
                names.push_back(PieceNames::numbered("fruit_9_%d_d_%d.png", _colorType + 1, i));
            crumbs->runAction(Sequence::create(flipBook(names, 0.08f), RemoveSelf::create()));
        }
        setVisible(false);
        runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
    } else {
        runAction(shrinkAway());
    }
    DataManager::getInstance()->playEffect("candy_disappear.mp3");
}

// Resets the piece, picks beams, particles and sound by the bomb kind, and then hands over to
// disappear(true). The kind must be read before it is cleared near the end.
void Candy::explode() {
    // This also ends a fall, a bounce or a shake halfway, which can leave scale, anchor and
    // rotation off; the next lines put those three back for the removal animation.
    stopAllActions();
    setScale(1.0f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setRotation(0);

    Node* layer = boardLayer();
    Node* board = getParent();
    const char* sound = "hengshuboom.mp3";
    std::vector<BoxEffectPart::Beam> beams;
    switch (_bombType) {
    case BombHorn: beams = {{0, Vec2::ZERO}}; break;
    case BombVert: beams = {{90, Vec2::ZERO}}; break;
    case BombBigXCross: beams = {{45, Vec2::ZERO}, {-45, Vec2::ZERO}}; break;
    case BombCross: beams = {{0, Vec2::ZERO}, {90, Vec2::ZERO}}; break;
    case BombBigCross:
        // Three rows and three columns, 69 units apart: the flat beams are shifted up and down,
        // the upright ones left and right, six beams in all.
        for (float offset : {-69.0f, 0.0f, 69.0f}) {
            beams.push_back({0, Vec2(0, offset)});
            beams.push_back({90, Vec2(offset, 0)});
        }
        break;
    case BombDoubleCross:
        for (float angle : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f})
            beams.push_back({angle, Vec2::ZERO});
        break;
    case BombSuperXCross:
        // Both diagonals are shifted along y alone, which gives three parallel beams in each
        // direction.
        for (float offset : {-69.0f, 0.0f, 69.0f}) {
            beams.push_back({45, Vec2(0, offset)});
            beams.push_back({-45, Vec2(0, offset)});
        }
        break;
    case BombRect:
    case BombBigRect: {
        // Chosen before the test for a parent, so the sound plays even when there is no node to
        // hold the ring.
        sound = "bomb_active.mp3";
        if (!board)
            break;
        bool big = _bombType == BombBigRect;
        Node* ring = Node::create();
        ring->setPosition(getPosition());
        board->addChild(ring, 25);
        for (int i = 1; i <= 2; ++i) {
            Sprite* part = Sprite::createWithSpriteFrameName(PieceNames::numbered("rectbomb_effect%d.png", i));
            part->setScale(0.1f);
            ring->addChild(part);
            // Each part takes 0.3 + 0.15 = 0.45 s, the same as the ring node's own lifetime below,
            // so change both together. The big bomb grows 1.5 times as far: 1.95 against 1.3 and
            // 2.25 against 1.5.
            part->runAction(Sequence::create(ScaleTo::create(0.3f, big ? 1.95f : 1.3f),
                                             Spawn::create(ScaleTo::create(0.15f, big ? 2.25f : 1.5f),
                                                           FadeOut::create(0.15f)),
                                             RemoveSelf::create()));
        }
        ring->runAction(Sequence::create(DelayTime::create(0.45f), RemoveSelf::create()));
        if (big) {
            Node* blast = BoxParticles::create("explode.plist", true);
            blast->setScale(2);
            blast->setPosition(getPosition());
            board->addChild(blast, 25);
        }
        break;
    }
    case BombColor:
        sound = "magic_cube_stripe.mp3";
        if (board) {
            Node* blast = BoxParticles::create("colorExplode.plist", true);
            blast->setScale(2);
            blast->setPosition(getPosition());
            board->addChild(blast, 25);
        }
        break;
    case BombXCross:
        if (board) {
            for (const char* name : {"vertExplode.plist", "hornExplode.plist"}) {
                Node* blast = BoxParticles::create(name, true);
                blast->setScale(0.5f);
                blast->setRotation(45);
                blast->setPosition(getPosition());
                board->addChild(blast, 25);
            }
        }
        break;
    // Any other kind, BombNone included, has no blast of its own and goes straight to the ordinary
    // removal, whose sound disappear() plays.
    default: sound = nullptr; break;
    }
    if (layer && !beams.empty())
        BoxEffectPart::addLineEffects(layer, layer->convertToNodeSpace(worldPositionOf(this)), beams);
    if (sound)
        DataManager::getInstance()->playEffect(sound);
    // From here on getBombType() reports no bomb, although the piece is still in the scene until
    // its removal animation ends.
    _bombType = BombNone;
    disappear(true);
}

// Joins a short wait, the queued moves and a landing callback into one sequence. With an empty
// queue nothing changes, not even _isFallCompleted.
void Candy::fall() {
    if (_fallActions.empty())
        return;
    // A piece still bouncing from its last landing stands on its bottom
    // edge; the new path starts from its centre.
    if (getActionByTag(kTagLanding)) {
        stopActionByTag(kTagLanding);
        if (getAnchorPoint().y == 0.0f) {
            setAnchorPoint(Vec2(0.5f, 0.5f));
            setPositionY(getPositionY() + getContentSize().height / 2);
        }
        setScale(1.0f);
    }
    _isFallCompleted = false;
    std::vector<FiniteTimeAction*> path{DelayTime::create(0.05f)};
    for (const auto& move : _fallActions)
        path.push_back(move.get());
    // The landing must come last in the path: it measures from the place where the moves have left
    // the piece.
    path.push_back(CallFunc::create([this] {
        // The fall counts as completed 0.15 s after touchdown, while the bounce lasts 7 / 14 = 0.5
        // s. The next fall can therefore start in the middle of a bounce, which is the case
        // handled at the top of fall().
        runAction(Sequence::create(DelayTime::create(0.15f), CallFunc::create([this] {
                                       _isFallCompleted = true;
                                   })));
        // The landing bounce squashes the piece on its bottom edge.
        DataManager::getInstance()->playEffect(SoundFruitLand);
        // Taken once and captured by the callback, so the piece is lifted by exactly what it was
        // lowered. Moving the anchor to the bottom edge would shift the picture up by half its
        // height; lowering the position cancels that.
        const float half = getContentSize().height / 2;
        setAnchorPoint(Vec2(0.5f, 0.0f));
        setPositionY(getPositionY() - half);
        const float step = 1.0f / 14;
        Action* bounce = Sequence::create(
            ScaleTo::create(step, 1.15f, 0.7f), ScaleTo::create(step, 0.85f, 1.3f), ScaleTo::create(step, 1.1f, 0.8f),
            ScaleTo::create(step, 0.9f, 1.2f), ScaleTo::create(step, 1.05f, 0.9f), ScaleTo::create(step, 0.95f, 1.1f),
            ScaleTo::create(step, 1.0f, 1.0f), CallFunc::create([this, half] {
                setAnchorPoint(Vec2(0.5f, 0.5f));
                setPositionY(getPositionY() + half);
            }));
        // The tag lets fall() and stopAnimation() find the bounce and undo its anchor shift when
        // they cut it short.
        bounce->setTag(kTagLanding);
        runAction(bounce);
    }));
    runAction(ScaleTo::create(0.1f, 0.9f, 1.1f));
    runAction(Sequence::create(path));
    // The path holds bare pointers to these actions, so the queue may be emptied only after the
    // sequence has been built from them and started.
    _fallActions.clear();
    _fallDelay = 0;
    _delayBeforeFall = 0;
    _waitingTime = 0;
    // Marks the end of the refill's bookkeeping, not of the movement: the piece is just setting
    // off, and _isFallCompleted tells when it has arrived.
    _isFalling = false;
    _fallStartDepth = -1;
}

// Redrawing only what changed: after a change, the frame drawn only inside
// the changed rectangles must be pixel for pixel the frame drawn whole, for
// every kind of thing a scene shows; and an unchanged scene draws nothing.
#include "RenderTestSupport.h"

#include "platform/ClippingNode.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/render/TextureUploader.h"

#include <functional>

using namespace engine;
using render_test::Rgba;

namespace {

class PartialRedraw : public render_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        if (!_frame) return;
        // A background whose every pixel differs from its neighbours', so a
        // stale pixel anywhere shows.
        _scratch.write("ground.png", render_test::makePng(64, 64, [](int x, int y) {
            return Rgba{x * 4, y * 4, (x * 7 + y * 3) % 256, 255};
        }));
        _scratch.write("piece.png", render_test::makePng(40, 40, [](int x, int y) {
            return Rgba{255, 255 - x * 5, y * 6, x < 4 || y < 4 ? 128 : 255};
        }));
        std::string error;
        ASSERT_TRUE(_frame->setKeeping(FrameRenderer::Keeping::Offscreen, error)) << error;
    }

    Scene* freshScene() {
        _scene = Scene::create();
        Sprite* ground = Sprite::create("ground.png");
        ground->setAnchorPoint(Vec2::ZERO);
        ground->setScale(float(kWidth) / 64, float(kHeight) / 64);
        _scene->addChild(ground, -10);
        return _scene.get();
    }
    Sprite* piece(Node* parent, Vec2 at) {
        Sprite* sprite = Sprite::create("piece.png");
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite;
    }
    // A piece inside a looping look standing at `at` (the piece's parent).
    Sprite* lookingPiece(Node* parent, Vec2 at, int z = 0) {
        Node* look = Node::create();
        look->setAmbient(true);
        look->setPosition(at);
        parent->addChild(look, z);
        return piece(look, Vec2::ZERO);
    }
    long drawnArea() const {
        long area = 0;
        for (const PixelRect& r : _frame->lastDrawnArea()) area += r.area();
        return area;
    }
    // Pixels of the kept frame that differ from `scene` drawn whole now.
    int differingFromWhole(Scene* scene) {
        std::vector<uint8_t> kept = _frame->readFrame();
        _frame->invalidate();
        _frame->drawTree(scene);
        return differing(kept, _frame->readFrame());
    }
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int count = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
        return count;
    }
};

TEST_F(PartialRedraw, DrawsTheSamePixelsAsAWholeFrameAfterEachKindOfChange) {
    using Change = std::function<void()>;
    struct Case {
        const char* what;
        std::function<Change(Scene*)> build;
    };
    const Case cases[] = {
        {"a sprite moves across the picture",
         [this](Scene* s) -> Change {
             Sprite* p = piece(s, Vec2(100, 100));
             return [p] { p->setPosition(Vec2(400, 700)); };
         }},
        {"a sprite turns, grows and fades",
         [this](Scene* s) -> Change {
             Sprite* p = piece(s, Vec2(300, 300));
             return [p] { p->setRotation(30), p->setScale(1.7f), p->setOpacity(90); };
         }},
        {"a parent moves its children",
         [this](Scene* s) -> Change {
             Node* group = Node::create();
             s->addChild(group);
             piece(group, Vec2(50, 50));
             piece(group, Vec2(90, 70));
             return [group] { group->setPosition(Vec2(333.5f, 211.25f)); };
         }},
        // (to letters already drawn: a letter new to the glyph pages redraws the whole frame)
        {"a label's text changes",
         [](Scene* s) -> Change {
             Label* label = Label::createWithTTF("Score 12345", "DRAgu.ttf", 30);
             label->setPosition(Vec2(384, 900));
             s->addChild(label);
             return [label] { label->setString("Score 531"); };
         }},
        {"particles move on",
         [](Scene* s) -> Change {
             ParticleSystem* sparks = ParticleSystem::createWithTotalParticles(40);
             sparks->setDuration(-1);
             sparks->setEmissionRate(40);
             sparks->setLife(2);
             sparks->setSpeed(60);
             sparks->setAngleVar(180);
             sparks->setStartSize(12);
             sparks->setEndSize(4);
             sparks->setStartColor(Color4F(1, 0.8f, 0.2f, 1));
             sparks->setEndColor(Color4F(1, 1, 1, 0.2f));
             sparks->setPosition(Vec2(500, 500));
             s->addChild(sparks);
             sparks->advance(1);
             return [sparks] { sparks->advance(0.1f); };
         }},
        {"a clipping stencil moves over content that stays",
         [](Scene* s) -> Change {
             LayerColor* window = LayerColor::create(Color4B(255, 255, 255, 255), 120, 120);
             window->setPosition(Vec2(200, 400));
             ClippingNode* clip = ClippingNode::create(window);
             LayerColor* content = LayerColor::create(Color4B(20, 200, 60, 255), 400, 300);
             content->setPosition(Vec2(150, 350));
             clip->addChild(content);
             s->addChild(clip);
             return [window] { window->setPosition(Vec2(330, 480)); };
         }},
        {"two overlapping sprites change order",
         [this](Scene* s) -> Change {
             Sprite* a = piece(s, Vec2(600, 200));
             Sprite* b = piece(s, Vec2(615, 215));
             b->setColor(Color3B(40, 40, 255));
             return [s, a] { s->reorderChild(a, 5); };
         }},
        {"a node is taken away",
         [this](Scene* s) -> Change {
             Sprite* p = piece(s, Vec2(700, 1000));
             return [p] { p->removeFromParent(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = freshScene();
        Change change = c.build(scene);
        _frame->invalidate();
        _frame->drawTree(scene);
        change();
        EXPECT_TRUE(_frame->drawTree(scene));
        long area = drawnArea();
        EXPECT_GT(area, 0);
        EXPECT_LT(area, long(kWidth) * kHeight / 2) << "the change should not need the whole frame";
        EXPECT_EQ(differingFromWhole(scene), 0);
    }
}

TEST_F(PartialRedraw, AnUnchangedSceneDrawsNothingAndTheFirstFrameIsWhole) {
    Scene* scene = freshScene();
    piece(scene, Vec2(100, 100));
    EXPECT_TRUE(_frame->drawTree(scene));
    EXPECT_EQ(drawnArea(), long(kWidth) * kHeight);
    EXPECT_FALSE(_frame->drawTree(scene));
    EXPECT_TRUE(_frame->lastDrawnArea().empty());
    // A new background colour changes every uncovered pixel.
    _frame->setClearColor(Color4B(9, 9, 9, 255));
    EXPECT_TRUE(_frame->drawTree(scene));
    EXPECT_EQ(drawnArea(), long(kWidth) * kHeight);
}

TEST_F(PartialRedraw, APictureGivenBackMakesTheNextFrameWhole) {
    // GL may hand the freed name to the next picture: the kept frame's
    // record of what that name showed is worthless.
    Scene* scene = freshScene();
    piece(scene, Vec2(100, 100));
    _frame->drawTree(scene);
    unsigned spare = TextureUploader::allocate(8, 8);
    TextureUploader::release(spare);
    EXPECT_TRUE(_frame->drawTree(scene));
    EXPECT_EQ(drawnArea(), long(kWidth) * kHeight);
}

TEST_F(PartialRedraw, ALoopingLookWaitsWhileNothingElseChangesButItsMoveShowsAtOnce) {
    Scene* scene = freshScene();
    Sprite* glow = lookingPiece(scene, Vec2(200, 200));
    Node* look = glow->getParent();
    Sprite* far = piece(scene, Vec2(500, 800));
    look->setCascadeOpacityEnabled(true);
    _frame->drawTree(scene);

    glow->setRotation(20);
    EXPECT_FALSE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->isHoldingChange());
    // Held twice over: still compared with the frame last drawn.
    glow->setRotation(40);
    EXPECT_FALSE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->drawTree(scene, false));
    EXPECT_FALSE(_frame->isHoldingChange());
    EXPECT_EQ(differingFromWhole(scene), 0);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The look cannot wait when it is carried, faded or taken away: its
    // old picture must not stay behind.
    const Case urgent[] = {
        {"the look itself is carried elsewhere", [look] { look->setPosition(Vec2(260, 240)); }},
        {"the look fades", [look, glow] { look->setOpacity(120), glow->setRotation(50); }},
        {"the look goes", [look] { look->setVisible(false); }},
    };
    float turn = 60;
    for (const Case& c : urgent) {
        SCOPED_TRACE(c.what);
        // The look's last turn is still held back when it must show.
        glow->setRotation(turn += 10);
        far->setPosition(Vec2(500 + turn, 800));
        _frame->drawTree(scene, true);
        ASSERT_TRUE(_frame->isHoldingChange());
        c.change();
        EXPECT_TRUE(_frame->drawTree(scene, true));
        EXPECT_FALSE(_frame->isHoldingChange());
        EXPECT_EQ(differingFromWhole(scene), 0);
    }
}

TEST_F(PartialRedraw, AnotherChangeIsDrawnAtOnceWhileALoopingLookKeepsItsTurn) {
    Scene* scene = freshScene();
    Sprite* glow = lookingPiece(scene, Vec2(200, 200));
    Sprite* far = piece(scene, Vec2(500, 800));
    Sprite* near = piece(scene, Vec2(300, 300));
    _frame->drawTree(scene);

    // Far from the look: only that change is drawn, the look waits.
    glow->setRotation(30);
    far->setPosition(Vec2(520, 790));
    EXPECT_TRUE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->isHoldingChange());
    for (const PixelRect& r : _frame->lastDrawnArea()) EXPECT_GT(r.y, 400) << "the waiting look was drawn";
    // Over the look: inside the change the look shows as it is now, outside
    // it keeps its old picture; both frames end up as one drawn whole.
    glow->setRotation(45);
    near->setPosition(Vec2(215, 190));
    EXPECT_TRUE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->isHoldingChange());
    // Nothing new: the held look still waits.
    EXPECT_FALSE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->isHoldingChange());
    EXPECT_TRUE(_frame->drawTree(scene, false));
    EXPECT_FALSE(_frame->isHoldingChange());
    EXPECT_EQ(differingFromWhole(scene), 0);
    EXPECT_FALSE(_frame->drawTree(scene, false));
}

TEST_F(PartialRedraw, AVeilThatChangesOverAStillSceneDrawsOverTheKeptPictureUnderIt) {
    // A dialog's dimming: the whole frame changes, but what lies under the
    // veil does not, so it is kept and drawn once.
    Scene* scene = freshScene();
    piece(scene, Vec2(100, 100))->setRotation(15);
    LayerColor* window = LayerColor::create(Color4B(255, 255, 255, 255), 120, 120);
    window->setPosition(Vec2(300, 500));
    ClippingNode* clip = ClippingNode::create(window);
    clip->addChild(LayerColor::create(Color4B(20, 200, 60, 255), 400, 300));
    scene->addChild(clip);
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 0));
    scene->addChild(veil, 5);
    Sprite* above = piece(veil, Vec2(400, 600));
    _frame->drawTree(scene);
    const unsigned wholeQuads = _frame->lastStats().quads;

    veil->setOpacity(20);
    EXPECT_TRUE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->lastDrewOverKeptUnder());
    veil->setOpacity(30);
    EXPECT_TRUE(_frame->drawTree(scene, true));
    EXPECT_TRUE(_frame->lastDrewOverKeptUnder());
    // The veil, the piece above it and the clipping's mask (masks are drawn wherever they lie).
    EXPECT_EQ(_frame->lastStats().quads, 3u) << "what lies under the veil was drawn again";
    EXPECT_GT(wholeQuads, 4u);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool keptUnder;
    };
    const Step steps[] = {
        {"the veil darkens", [veil] { veil->setOpacity(90); }, true},
        {"the veil darkens while a piece above it moves",
         [veil, above] { veil->setOpacity(125), above->setPosition(Vec2(420, 640)); }, true},
        // Drawn whole: a picture kept under a veil that keeps changing would only cost more.
        {"something under the veil changes too", [this, scene, veil] { veil->setOpacity(110), piece(scene, Vec2(600, 200)); }, false},
        {"the veil lightens over what changed", [veil] { veil->setOpacity(60); }, true},
        {"only the piece above it moves", [above] { above->setPosition(Vec2(430, 600)); }, false},
        {"the veil goes", [veil] { veil->setOpacity(0); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(_frame->drawTree(scene, true));
        EXPECT_EQ(_frame->lastDrewOverKeptUnder(), step.keptUnder);
        EXPECT_EQ(differingFromWhole(scene), 0);
    }

    // A looping look under the veil waits its turn there too.
    Sprite* glow = lookingPiece(scene, Vec2(200, 900), 1);
    veil->setOpacity(50);
    _frame->drawTree(scene, true);
    for (float turn : {20.f, 40.f}) {
        veil->setOpacity(uint8_t(50 + turn));
        glow->setRotation(turn);
        EXPECT_TRUE(_frame->drawTree(scene, true));
        EXPECT_TRUE(_frame->lastDrewOverKeptUnder());
        EXPECT_TRUE(_frame->isHoldingChange());
    }
    struct Turn {
        const char* what;
        std::function<void()> change;
        bool mayWait;
    };
    const Turn turns[] = {
        {"the looks' turn comes while the veil changes", [veil] { veil->setOpacity(100); }, false},
        {"the veil goes while the look waits",
         [veil, glow] { glow->setRotation(60), veil->setOpacity(0); }, true},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        glow->setRotation(glow->getRotation() + 5);
        veil->setOpacity(90);
        _frame->drawTree(scene, true);
        ASSERT_TRUE(_frame->isHoldingChange());
        t.change();
        EXPECT_TRUE(_frame->drawTree(scene, t.mayWait));
        EXPECT_FALSE(_frame->isHoldingChange());
        EXPECT_EQ(differingFromWhole(scene), 0);
    }
}

} // namespace

#pragma once
// The board's effects companion, a child of the board: how the board comes
// onto the screen, the crush-time banner before the end-of-level bonus, the
// end of a level by a time bomb or an escaping gingerbread man, the
// well-done banner with its fireworks, and the light beams of exploding line
// bombs. Most effects go into the play scene's layer (the board's layer) so
// that they float above the board.
#include <vector>

#include "board/BoardTypes.h"
#include "board/BoxPart.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

class Box;
class Candy;

class BoxEffectPart : public BoxPart {
public:
    // One beam: its turn in degrees and its offset from the blast centre.
    struct Beam {
        float rotation = 0;
        engine::Vec2 offset;
    };
    // Which side of the screen the board would be pulled in from.
    enum ComeSide { ComeSideNone, ComeSideLeft, ComeSideRight };
    struct ComeChoice {
        ComeType type = ComeSlide;
        ComeSide side = ComeSideNone;
    };

    static constexpr int kBeamDepth = 14;
    static constexpr int kBannerDepth = 25;
    static constexpr int kGlowDepth = 24;
    static constexpr int kFireworkDepth = 24;
    static constexpr int kFinishPieceDepth = 19;
    static constexpr float kCrushTimeSeconds = 3;
    static constexpr float kSlideSeconds = 1.5f;
    static constexpr float kPieceShowSeconds = 0.4f;
    static constexpr float kPieceShowPerColumn = 0.1f;
    // A board this tall or taller may have holes on its sides that a
    // customer could not hold on to.
    static constexpr int kSolidCheckMinHeight = 6;
    // The customer who pulls the board in stands this far beyond the board's
    // edge and this high above its bottom, as if holding on to it.
    static constexpr float kPullerReach = 55;
    static constexpr float kPullerLift = 103.5f;
    static constexpr int kPullerDepth = 13;
    static constexpr const char* kPullerName = "puller";
    // The runners at the end of a level: two rows of three.
    static constexpr int kRunnerDepth = 14;
    static constexpr const char* kRunnerName = "runner";

    static BoxEffectPart* create(Box* box);
    bool init(Box* box);

    // --- entry --------------------------------------------------------------
    // Brings the background and the decorations (placed one visible width to
    // the right of their places) onto the screen, writes how into `comeType`
    // and tells the board how long it takes (setComeEffectDelay).
    void addComeEffect(engine::Sprite* boxBg, ComeType& comeType,
                       const std::vector<engine::RefPtr<engine::Node>>& decorations);
    // The way in the board's shape asks for; a board solid on both sides
    // tosses a coin for the side.
    ComeChoice chooseComeType() const;
    // A side is solid when rows 2 to 4 from the bottom have a cell on it.
    bool isLeftSolid() const;
    bool isRightSolid() const;
    // Every piece transparent and shrunk to nothing.
    void hideAllCandys();
    // The pieces pop in column by column, column x after delay + 0.1 x s;
    // returns the extra wait of the last column (0.1 x its index).
    float showAllCandys(float delay);

    // --- end of level ---------------------------------------------------------
    // The crush-time banner; returns the seconds the bonus waits for it.
    float addCrushTimeEffect();
    // A time bomb ran out: its piece swells off the board and a flash
    // spreads over the screen.
    void addTimeBombEffect(Candy* candy);
    // A gingerbread man got away: it stands above the board, smiling.
    void addGingerbreadEffect(Candy* candy);
    // The six characters run across the screen in two rows, once per board
    // (the bonus and the passed effect both ask for it).
    void addPersonsRunEffect();
    bool getPersonsRan() const { return _personsRan; }
    // The runners, then the well-done banner, the glow behind it and ten
    // fireworks.
    void newAddPassedEffect();
    // After `delay`, one firework burst of `fileName` at `point` (world).
    void onPassedEffect(const std::string& fileName, float delay, const engine::Vec2& point);

    // Adds growing "rainbow.png" beams with their sparkle at `point` of
    // `layer` (the layer that holds the board background).
    static void addLineEffects(engine::Node* layer, const engine::Vec2& point, const std::vector<Beam>& beams);

    BoxEffectPart() = default;

private:
    engine::Node* layer() const;
    bool sideSolid(int column) const;
    // A customer pulls the board in from `side`; false when no customer can
    // be made (the board then slides in).
    bool addPullEffect(engine::Sprite* boxBg, ComeSide side, const std::vector<engine::RefPtr<engine::Node>>& decorations);
    void addSlideEffect(engine::Sprite* boxBg, const std::vector<engine::RefPtr<engine::Node>>& decorations);
    void addPassedBanner();
    void addPassedGlow();
    void addFireworks();

    bool _personsRan = false;
};

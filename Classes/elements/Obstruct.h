#pragma once
// An obstacle on a cell: a cage around the cell's treat or a block that
// fills it (ice, stone, chocolate, machines, the treasure chest, the colour
// pies). Each hit moves it one step down its chain until it is gone.
#include <array>
#include <utility>
#include <vector>

#include "board/BoardTypes.h"
#include "platform/ActionInterval.h"
#include "platform/Sprite.h"

class TreasureBox;

class Obstruct : public engine::Sprite {
public:
    static constexpr int kTagShaking = 10;
    static constexpr int kMachineCandyCount = 4;
    static constexpr int kMaxInfluence = 3;
    static constexpr int kTreasureGoods = 25;
    // What a colour pie knows of each of its colours.
    enum PieColorState { PieColorMissing = 0, PieColorCollected = 1, PieColorDrawn = 2 };

    // nullptr for kinds without a picture (none, 10, 11, above 20).
    static Obstruct* create(ObstructType type, ColorType color = ColorNone);

    // One hit; afterwards getBlockType() is the new kind (0: gone).
    virtual void disappear();
    // Shows a machine's count of matches made next to it.
    virtual void influencedBySurrounding();
    virtual bool init(ObstructType type, ColorType color);
    virtual void onDisappearAnimEnd();

    virtual ObstructType getBlockType() const { return _blockType; }
    virtual void setBlockType(ObstructType v) { _blockType = v; }
    virtual int getInfluencedCount() const { return _influencedCount; }
    // Refused while a frozen machine is full.
    virtual void setInfluencedCount(int count);
    virtual int getTreasureLeft() const { return _treasureLeft; }
    virtual void setTreasureLeft(int left);
    virtual bool getIsHard() const { return _isHard; }
    virtual void setIsHard(bool v) { _isHard = v; }
    virtual ColorType getColorType() const { return _colorType; }
    // A coloured ice shows its colour.
    virtual void setColorType(ColorType color);
    virtual bool getCanBeInfluenced() const { return _canBeInfluenced; }
    // false freezes the count and stops the shaking.
    virtual void setCanBeInfluenced(bool v);

    // A random colour 0-5 from the level's colour list.
    static ColorType getRandomColor();
    void addMachineCandy(CandyType kind);
    void shine();
    void shaking();
    void stopShaking();
    bool isShaking() const;
    float getShakeTime() const { return _shakeTime; }
    float getPieCollectDelay() const { return _pieCollectDelay; }
    // The chest's display (not owned: it lives on the play scene and
    // unlinks itself when it goes).
    TreasureBox* getTreasureBox() const { return _treasureBox; }
    void setTreasureBox(TreasureBox* box) { _treasureBox = box; }

    // --- colour pies -----------------------------------------------------------
    bool isColorPie() const { return _blockType == ObstructColorPieFive || _blockType == ObstructColorPieSix; }
    // The pie's colours in the order its pieces are drawn; empty for any
    // other obstacle.
    std::vector<ColorType> getCollectColors() const;
    // A colour the pie still misses is collected; anything else is ignored.
    void addCollectColor(ColorType color);
    // The spatula and the drop that put a collected colour on the pie; does
    // nothing while they are still at work.
    void addColorEffect();
    // Draws every collected colour that is not on the pie yet.
    void onColorEffectEnd();
    // True once the pie has every colour; it is soft from then on.
    bool checkCollectComplete();
    // PieColorMissing for colours the pie does not have.
    int getPieColorState(ColorType color) const;
    int getPieColorsLeft() const { return _pieColorsLeft; }
    bool getColorEffectReady() const { return _colorEffectReady; }
    // n + 1 straight moves around `centre` lasting `time` in all.
    static engine::ActionInterval* getCircleAction(float time, int steps, float radius, const engine::Vec2& centre);
    // The type-6 machine's small treats, in their fixed order.
    const std::vector<engine::Sprite*>& getMachineCandies() const { return _machineCandies; }
    bool isMachine() const { return isMachineObstruct(_blockType); }

    // The particle effect one hit of this kind shows; "" for none.
    static std::string hitEffectName(ObstructType type, ColorType color);

    void onEnter() override;

    Obstruct() = default;

private:
    void showPicture();
    void initPie();

    ObstructType _blockType = ObstructNone;
    ColorType _colorType = ColorNone;
    bool _isHard = false;
    int _influencedCount = 0;
    bool _canBeInfluenced = true;
    int _treasureLeft = kTreasureGoods;
    TreasureBox* _treasureBox = nullptr;
    // In drawing order; a map would lose it.
    std::vector<std::pair<ColorType, int>> _pieColors;
    int _pieColorsLeft = 0;
    std::vector<engine::Sprite*> _machineCandies;  // children
    float _pieCollectDelay = 1.5f;
    float _shakeTime = 0.4f;
    bool _colorEffectReady = true;
    engine::Vec2 _savedPosition;
    bool _hasSavedPosition = false;
};

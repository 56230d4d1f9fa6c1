#pragma once
// One piece on the board: a treat, a bomb, a special treat or a drop. It
// draws itself, runs its own small animations and carries the bookkeeping
// of its fall during a refill.
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "platform/Action.h"
#include "platform/Label.h"
#include "platform/Sprite.h"

class Candy : public engine::Sprite {
public:
    // Action and child tags the board relies on.
    static constexpr int kTagShine = 10;       // shine and celebrate
    static constexpr int kTagCloseEye = 11;
    static constexpr int kTagJump = 12;
    static constexpr int kTagRectEffect = 25;  // the rect bomb's particle child
    static constexpr int kTagLanding = 43;
    static constexpr int kSmileDepth = 5;      // the happy face over a cell

    static Candy* create(CandyType candyType, BombType bombType = BombNone, bool isDirty = false);
    virtual bool init(CandyType candyType, BombType bombType, bool isDirty);

    virtual CandyType getCandyType() const { return _candyType; }
    virtual void setCandyType(CandyType v) { _candyType = v; }
    virtual ColorType getColorType() const { return _colorType; }
    // A time bomb and a gingerbread man show their colour.
    virtual void setColorType(ColorType c);
    virtual BombType getBombType() const { return _bombType; }
    virtual void setBombType(BombType v) { _bombType = v; }
    virtual BombType getUpdateBomb() const { return _updateBomb; }
    virtual void setUpdateBomb(BombType v) { _updateBomb = v; }
    virtual bool getIsDirty() const { return _isDirty; }
    virtual void setIsDirty(bool v) { _isDirty = v; }
    virtual int getCandyAdd() const { return _candyAdd; }
    // Shows n on the value board (0 hides it), with the light flash.
    virtual void setCandyAdd(int n);
    virtual bool getShouldGenTime() const { return _shouldGenTime; }
    virtual void setShouldGenTime(bool v) { _shouldGenTime = v; }
    virtual bool getIsClearBySeq() const { return _isClearBySeq; }
    virtual void setIsClearBySeq(bool v) { _isClearBySeq = v; }
    virtual bool getIsBombing() const { return _isBombing; }
    virtual void setIsBombing(bool v) { _isBombing = v; }
    virtual int getLeftTime() const { return _leftTime; }
    // Shows a time bomb's moves left; the last five also flash and shake.
    virtual void setLeftTime(int n);
    virtual int getFallStartDepth() const { return _fallStartDepth; }
    virtual void setFallStartDepth(int v) { _fallStartDepth = v; }
    virtual float getFallDelay() const { return _fallDelay; }
    virtual void setFallDelay(float v) { _fallDelay = v; }
    virtual bool getIsFalling() const { return _isFalling; }
    virtual void setIsFalling(bool v) { _isFalling = v; }
    virtual int getWaitingTime() const { return _waitingTime; }
    virtual void setWaitingTime(int v) { _waitingTime = v; }
    virtual const engine::Vec2& getTilePos() const { return _tilePos; }
    virtual void setTilePos(const engine::Vec2& v) { _tilePos = v; }
    virtual bool getIsFallCompleted() const { return _isFallCompleted; }
    virtual void setIsFallCompleted(bool v) { _isFallCompleted = v; }

    float getDelayBeforeFall() const { return _delayBeforeFall; }
    void setDelayBeforeFall(float seconds) { _delayBeforeFall = seconds; }
    // The fall path queued during a refill, played by fall().
    std::vector<engine::RefPtr<engine::FiniteTimeAction>>& getFallActions() { return _fallActions; }

    // Kinds 0-5 take their own colour, gingerbread men and time bombs a
    // random colour of the level, everything else none.
    void changeColorTypeByCandyType(CandyType kind);
    // Refused by the pieces that never become bombs.
    void changeToBomb(BombType bomb);
    void changeToBomb(BombType bomb, bool quiet);
    void changeToBombAfterDelay(BombType bomb, float seconds);
    void changeToGingerBread(ColorType color);

    // Removal; the sprite leaves its parent when its animation is over.
    void disappear(bool withEffect);
    // A bomb's blast picture and sound, then the ordinary removal.
    void explode();
    // Plays the queued fall path.
    void fall();
    // Drops the trailing idle waits of the fall queue.
    void removeEmptyAction(float step);

    void stopAnimation();
    void shine();
    void light();
    void jump(float delay);
    void celebrate(float delay);
    void closeEye();
    void idle(float delay);
    void smile();
    void shake();
    float cleanFruit();
    float dirtyFruit();

    static engine::Color3B getRealColor(ColorType color);
    // The picture a new piece of this kind starts with.
    static std::string initialFrameName(CandyType kind, BombType bomb, bool isDirty);

    // The value board and the time label are made the first time they are
    // asked for (most pieces never show either); until then they are, as
    // far as anyone can see, hidden.
    engine::Sprite* getValueBoard() const { return const_cast<Candy*>(this)->overlays()._valueBoard; }
    engine::Label* getValueLabel() const { return const_cast<Candy*>(this)->overlays()._valueLabel; }
    engine::Label* getTimeLabel() const { return const_cast<Candy*>(this)->overlays()._timeLabel; }

    Candy() = default;

private:
    void showFrame(const std::string& frameName);
    void addRectEffect();
    void removeRectEffect();
    // The node that holds the board background (the play scene's layer),
    // when the piece stands on the board.
    engine::Node* boardLayer() const;
    void playFrames(const std::vector<std::string>& names, float delay, engine::Sprite* target);

    CandyType _candyType = CandyRed;
    ColorType _colorType = ColorRed;
    BombType _bombType = BombNone;
    BombType _updateBomb = BombNone;
    bool _isDirty = false;
    int _candyAdd = 0;
    bool _shouldGenTime = false;
    bool _isClearBySeq = false;
    bool _isBombing = false;
    int _leftTime = 0;
    int _fallStartDepth = -1;
    float _fallDelay = 0;
    bool _isFalling = false;
    int _waitingTime = 0;
    engine::Vec2 _tilePos;
    bool _isFallCompleted = true;
    float _delayBeforeFall = 0;
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> _fallActions;
    Candy& overlays();
    // The piece's size when it was made: the overlays are placed by it.
    engine::Size _overlaySize;
    // Children, owned by the scene graph; null until first needed.
    engine::Sprite* _valueBoard = nullptr;
    engine::Label* _valueLabel = nullptr;
    engine::Label* _timeLabel = nullptr;
};

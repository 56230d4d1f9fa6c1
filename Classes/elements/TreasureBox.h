#pragma once
// The treasure chest as the player sees it: a chest standing on the play
// scene over the chest's cell, with a lid that opens while treats fly into
// it and a number of the treats it still wants. The obstacle on the cell
// keeps the rules (it is hard and hidden); this display counts the goods in
// and, once the last one has landed, clears the chest's cell and goes.
#include <functional>
#include <vector>

#include "board/BoardTypes.h"
#include "board/MyTile.h"
#include "platform/Geometry.h"
#include "platform/LabelAtlas.h"
#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class Candy;

class TreasureBox : public engine::Node {
public:
    enum LidState { LidShut = 0, LidOpen = 1, LidOpening = 2, LidClosing = 3 };

    // Depth on the play scene, above the board and its pieces.
    static constexpr int kSceneDepth = 13;
    static constexpr float kGoodFlight = 0.8f;
    // Each further good of one batch leaves this much later.
    static constexpr float kGoodStagger = 0.24f;
    static constexpr float kOpening = 0.6f;
    static constexpr float kClosing = 0.2f;
    static constexpr float kBounce = 0.4f;
    static constexpr float kLidTravel = 82.8f;
    // After its last good the chest stays this long before it goes.
    static constexpr float kCollectTail = 0.2f;
    // The board waits this long after the chest has gone before it refills.
    static constexpr float kBoardWait = 0.7f;

    static TreasureBox* create();
    // A display for the chest on the cell, linked both ways and showing the
    // chest's count; the caller places it on the play scene. nullptr when
    // the cell holds no chest.
    static TreasureBox* createForChest(MyTile* chest);
    bool init() override;
    ~TreasureBox() override;

    // Shows n and expects n more goods.
    void setNowNum(int n);
    void setTreasureOwenerTile(MyTile* tile);
    MyTile* getTreasureOwenerTile() const { return _owner.get(); }

    // One treat of `kind` flies from a play-scene point into the chest; the
    // index-th good of one batch leaves index x 0.24 s later.
    void addGood(const engine::Vec2& scenePoint, CandyType kind, int index);
    void openTreasureBox();
    void closeTreasureBox();
    // The chest bounces as a good drops in.
    void runAddAction();
    // The chest has all its goods: its cell is cleared and the display goes.
    void collectedToBoard();
    void update(float dt) override;

    bool getIsCollected() const { return _isCollected; }
    float getTimeToBeCollectd() const { return _timeToBeCollected; }
    int getShownNum() const { return _shownNum; }
    int getPendingNum() const { return _pendingNum; }
    LidState getLidState() const { return _lidState; }
    const std::vector<engine::RefPtr<Candy>>& getGoodsInFlight() const { return _goods; }
    engine::LabelAtlas* getNumberLabel() const { return _number; }
    engine::Node* getRainbow() const { return _rainbow; }
    engine::Sprite* getLid() const { return _lid; }
    engine::Sprite* getFront() const { return _front; }
    engine::Sprite* getBack() const { return _back; }

    TreasureBox() = default;

private:
    void onGoodArrived(Candy* good);
    void showNumber();

    engine::Sprite* _back = nullptr;   // child
    engine::Sprite* _front = nullptr;  // child
    engine::Sprite* _lid = nullptr;    // child
    engine::LabelAtlas* _number = nullptr;  // child
    engine::Node* _rainbow = nullptr;  // child
    std::vector<engine::RefPtr<Candy>> _goods;
    int _shownNum = 0;
    int _pendingNum = 0;
    LidState _lidState = LidShut;
    float _stateTimer = 0;
    bool _isCollected = false;
    bool _gone = false;
    float _timeToBeCollected = 0;
    // Retained until the chest is collected, so the display never outlives
    // the cell it clears. The cell's obstacle points back without owning.
    engine::RefPtr<MyTile> _owner;
};

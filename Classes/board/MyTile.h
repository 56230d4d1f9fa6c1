#pragma once
// One cell of the board: what stands on it (piece, cover, obstacle) and how
// it takes a hit. Points and collection events of everything cleared leave
// from here.
#include <set>

#include "board/BoardTypes.h"
#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace engine {
class Sprite;
}
class Candy;
class CoverItem;
class Obstruct;

// How getScoreAdd is asked for points.
enum ScoreKind {
    ScoreTreat = 1,
    ScoreCover = 2,
    ScoreObstacle = 3,
    // A piece turned into a bomb by the end-of-level bonus.
    ScoreBonus = 4,
};

class MyTile : public engine::Ref {
public:
    // position holds (x, y).
    static MyTile* create(const engine::Vec2& position, TileType tileType);

    virtual bool isNearTile(MyTile* other) const;
    // Exchanges pieces and item kinds, only when both cells hold a piece.
    virtual void trade(MyTile* other);
    // The ordinary hit by a match or a blast.
    virtual void clear();
    // The hit from a match next to the cell; only a CandyAdjacentClear reacts.
    virtual void clearBySurrounding();
    virtual bool init(const engine::Vec2& position, TileType tileType);
    // Reports one collected thing when the level still wants it.
    virtual void updateCollectionSum(int kind, int type, const engine::Vec2& worldPoint);

    int getX() const { return _x; }
    int getY() const { return _y; }
    int getXMatch() const { return _xMatch; }
    void setXMatch(int v) { _xMatch = v; }
    int getYMatch() const { return _yMatch; }
    void setYMatch(int v) { _yMatch = v; }
    TileType getTileType() const { return _tileType; }
    void setTileType(TileType v) { _tileType = v; }
    ItemType getItemType() const { return _itemType; }
    void setItemType(ItemType v) { _itemType = v; }
    CoverType getCoverType() const { return _coverType; }
    void setCoverType(CoverType v) { _coverType = v; }
    ObstructType getObstructType() const { return _obstructType; }
    void setObstructType(ObstructType v) { _obstructType = v; }
    engine::Sprite* getTileBg() const { return _tileBg.get(); }
    void setTileBg(engine::Sprite* v);
    // May still be a piece playing its removal while itemType is already
    // ItemNone: itemType is the authority.
    Candy* getCandy() const { return _candy.get(); }
    void setCandy(Candy* v);
    CoverItem* getCoverItem() const { return _coverItem.get(); }
    void setCoverItem(CoverItem* v);
    Obstruct* getObstruct() const { return _obstruct.get(); }
    void setObstruct(Obstruct* v);
    const engine::Vec2& getTilePos() const { return _tilePos; }
    void setTilePos(const engine::Vec2& v) { _tilePos = v; }

    // Holds a live piece (ItemCandy or ItemDrop with a piece object).
    bool hasPiece() const;

    // Adds points to the level score and reports them ("ScoreChanged").
    void updateScore(int points, const engine::Vec2& worldPoint);
    static int getScoreAdd(int scoreKind, int value);

    MyTile() = default;

private:
    int _x = 0;
    int _y = 0;
    int _xMatch = 0;
    int _yMatch = 0;
    TileType _tileType = TileNone;
    ItemType _itemType = ItemNone;
    CoverType _coverType = CoverNone;
    ObstructType _obstructType = ObstructNone;
    engine::RefPtr<engine::Sprite> _tileBg;
    engine::RefPtr<Candy> _candy;
    engine::RefPtr<CoverItem> _coverItem;
    engine::RefPtr<Obstruct> _obstruct;
    engine::Vec2 _tilePos;
};

// The treat a cell holds; nullptr for no cell, an empty cell or a drop.
inline Candy* treatOf(const MyTile* tile) {
    return tile && tile->getItemType() == ItemCandy ? tile->getCandy() : nullptr;
}

// Cells in the board's scan order (row-major from the bottom row), so sets
// of cells are walked the same way on every run.
struct TileScanOrder {
    bool operator()(const MyTile* a, const MyTile* b) const {
        return a->getY() != b->getY() ? a->getY() < b->getY() : a->getX() < b->getX();
    }
};
using TileSet = std::set<MyTile*, TileScanOrder>;

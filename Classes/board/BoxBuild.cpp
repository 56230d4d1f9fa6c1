// Building the board from the level file: cells with their covers and
// obstacles, the starting pieces (fixed ones first, then random ones that
// make no ready-made line), and the level's special cells.
#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/BoxParticles.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/LevelFile.h"
#include "board/PieceNames.h"
#include "elements/CoverItem.h"
#include "elements/Obstruct.h"
#include "elements/TreasureBox.h"
#include "meta/DataManager.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

namespace {

constexpr float kExitMarkDrop = 61.65f;
// Fixed gingerbread men and time bombs of a random colour get this many
// re-draws to avoid a line; random treats one more draw in all.
constexpr int kFixedPieceRedraws = 50;
constexpr int kRandomPieceDraws = 51;
constexpr int kDirtyTreatOdds = 8;
// In "tile_type" this value places nothing; the cell is left to initCandys.
constexpr int kTileTypeForCandy = 7;

// Accepts plain kinds and two ranges of ten that carry a colour as an offset:
// kGingerbreadValueBase + 3 is a gingerbread man of colour 3. Whether that colour can be matched
// is checked later, in initCandysByType.
bool isPlaceableFixedValue(int v) {
    return (v >= CandyRed && v <= CandyDrop && v != kTileTypeForCandy) ||
           (v >= kGingerbreadValueBase && v < kGingerbreadValueBase + 10) ||
           (v >= kColoredValueBase && v < kColoredValueBase + 10);
}

} // namespace

// Common guard for the level's cell lists, whose entries start with x and y. The length is tested
// before any number is read, so a caller that uses entry[2] must ask for 3. A null result costs
// only that one entry.
MyTile* Box::cellFromList(const std::vector<int>& entry, const char* key, size_t needed) const {
    if (entry.size() < needed) {
        log("Box: an entry of \"%s\" has %zu numbers, %zu needed; skipped", key, entry.size(), needed);
        return nullptr;
    }
    MyTile* tile = getTile(entry[0], entry[1]);
    if (!tile)
        log("Box: \"%s\" names cell (%d, %d) outside the %d x %d board; skipped", key, entry[0], entry[1], _width,
            _height);
    return tile;
}

// Takes a point in board space and places the node in the scene layer, going through world space.
// The position is worked out once, so the node is also kept in _movingDecorations for when the
// board moves.
void Box::addDecoration(Node* node, const Vec2& boardPoint, int depth) {
    Node* layer = getSceneLayer();
    node->setPosition(layer->convertToNodeSpace(_boxBg->convertToWorldSpace(boardPoint)));
    layer->addChild(node, depth);
    _movingDecorations.emplace_back(node);
}

// First link of a chain in which each step calls the next: tiles, fixed pieces, random pieces,
// bombs, treasure counts, gingerbread starts, drops, entrances, time bombs. Later steps rely on
// what earlier ones placed, so a new step must go in after the data it reads. _boxBg, _width and
// _height have to be set beforehand; initPortal and initDrop are not part of the chain.
void Box::initTiles() {
    const ValueMap& config = *_config;
    _content.reserve(static_cast<size_t>(_width) * _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            int kind = LevelFile::gridValue(config, LevelFile::kTileBg, x, y);
            int cover = LevelFile::gridValue(config, LevelFile::kTileJelly, x, y);
            int obstacle = LevelFile::gridValue(config, LevelFile::kTileLock, x, y);
            ColorType obstacleColor = ColorNone;
            // Coloured ice packs its colour into the obstacle value: kColoredValueBase + 2 becomes
            // ObstructColorIce with colour 2. It must be unpacked before the value is cast to
            // ObstructType below.
            if (obstacle >= kColoredValueBase && obstacle < kColoredValueBase + 10) {
                obstacleColor = static_cast<ColorType>(obstacle - kColoredValueBase);
                obstacle = ObstructColorIce;
            }

            MyTile* tile = MyTile::create(Vec2(float(x), float(y)), static_cast<TileType>(kind));
            const Vec2 centre = convertToPosition(x, y);
            tile->setTilePos(centre);
            if (kind == TileExit) {
                Sprite* mark = Sprite::createWithSpriteFrameName(PieceNames::kExitIndicator);
                mark->setName(PieceNames::kExitIndicator);
                mark->setAnchorPoint(Vec2(0.5f, 0.0f));
                // Anchored at its bottom middle, the mark has its lower edge kExitMarkDrop below
                // the cell's centre. Its partner below uses the same board point but goes into the
                // scene layer.
                mark->setPosition(centre - Vec2(0, kExitMarkDrop));
                _boxBg->addChild(mark, kExitMarkDepth);
                Sprite* markDown = Sprite::createWithSpriteFrameName(PieceNames::kExitIndicatorDown);
                markDown->setName(PieceNames::kExitIndicatorDown);
                addDecoration(markDown, centre - Vec2(0, kExitMarkDrop), kExitMarkDownDepth);
            }
            _content.emplace_back(tile);

            if (cover != CoverNone) {
                // The type is set on the tile only when the item was made, so a cell does not
                // claim a cover it has no node for. Obstacles follow the same rule.
                if (CoverItem* item = CoverItem::create(static_cast<CoverType>(cover))) {
                    item->setPosition(centre);
                    _boxBg->addChild(item, kCoverDepth);
                    tile->setCoverItem(item);
                    tile->setCoverType(static_cast<CoverType>(cover));
                } else {
                    log("Box: cover %d at (%d, %d) does not exist; the cell has none", cover, x, y);
                }
            }

            if (obstacle != ObstructNone) {
                if (Obstruct* item = Obstruct::create(static_cast<ObstructType>(obstacle), obstacleColor)) {
                    item->setPosition(centre);
                    _boxBg->addChild(item, kObstructDepth);
                    tile->setObstruct(item);
                    tile->setObstructType(static_cast<ObstructType>(obstacle));
                    // A chest shows how many goods it still wants; the display
                    // lives in the scene layer so it draws over the pieces, and
                    // moves with the board.
                    if (obstacle == ObstructTreasure)
                        if (TreasureBox* display = TreasureBox::createForChest(tile))
                            addDecoration(display, centre, TreasureBox::kSceneDepth);
                } else {
                    // Kinds without a picture cannot stand on the board.
                    log("Box: obstacle %d at (%d, %d) cannot be placed; the cell stays free", obstacle, x, y);
                }
            }
        }
    }
    _remainingStep = LevelFile::limit(config);
    // Pieces wait until the whole grid exists, as choosing their colours means looking at other
    // cells.
    initCandysByType();
}

// Puts down the pieces the level fixes by cell, ahead of the random ones, so that the random
// colours can be chosen around them. A level without "tile_type" goes straight on to initCandys.
void Box::initCandysByType() {
    const ValueMap& config = *_config;
    _colours = LevelFile::intArray(config, LevelFile::kColours);
    if (LevelFile::has(config, LevelFile::kTileType)) {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                int v = LevelFile::gridValue(config, LevelFile::kTileType, x, y);
                if (v == kTileTypeForCandy)
                    continue;
                MyTile* tile = getTile(x, y);
                if (!isPlaceableFixedValue(v)) {
                    log("Box: \"tile_type\" value %d at (%d, %d) is no piece; skipped", v, x, y);
                    continue;
                }
                // Only TileNone is refused. A TileAir cell, which BoxBg does not draw, can still
                // hold a piece.
                if (tile->getTileType() == TileNone) {
                    log("Box: \"tile_type\" places a piece on the hole at (%d, %d); skipped", x, y);
                    continue;
                }
                Candy* candy = nullptr;
                // The ranges are tested from the top down, which relies on kColoredValueBase lying
                // above the gingerbread range; otherwise gingerbread values would end up here as
                // time bombs.
                if (v >= kColoredValueBase) {
                    candy = placeCandy(tile, CandyTimeBomb);
                    int color = v - kColoredValueBase;
                    // A colour given by the level is kept even if it completes a line. An offset
                    // that is no matchable colour leaves the piece with the colour it got from
                    // placeCandy.
                    if (isMatchableColor(color))
                        candy->setColorType(static_cast<ColorType>(color));
                } else if (v >= kGingerbreadValueBase) {
                    candy = placeCandy(tile, CandyGingerbread);
                    int color = v - kGingerbreadValueBase;
                    if (isMatchableColor(color))
                        candy->setColorType(static_cast<ColorType>(color));
                } else if (v == CandyGingerbread || v == CandyTimeBomb) {
                    candy = placeCandy(tile, static_cast<CandyType>(v));
                    // The colour must not complete a line with what stands already.
                    for (int redraw = 0; redraw < kFixedPieceRedraws; ++redraw) {
                        // The test comes before the redraw, so a good first colour stays. After 50
                        // failed tests the colour of the 50th redraw stands without being tested.
                        if (isColorGoodForTile(candy->getColorType(), tile))
                            break;
                        candy->changeColorTypeByCandyType(static_cast<CandyType>(v));
                    }
                } else {
                    candy = placeCandy(tile, static_cast<CandyType>(v));
                }
                if (candy && v == CandyMouse)
                    ++_mouseCount;
            }
        }
    }
    initCandys();
}

void Box::initCandys() {
    const ValueMap& config = *_config;
    const bool dirtyMode = LevelFile::gameMode(config) == 5;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            MyTile* tile = getTile(x, y);
            // Pieces from the fixed pass win over "tile_candy".
            if (tile->getCandy())
                continue;
            int v = LevelFile::gridValue(config, LevelFile::kTileCandy, x, y);
            if (v == ItemNone)
                continue;
            if (v != ItemCandy) {
                // An item kind with no piece would break every rule that
                // reads the piece of a filled cell; the cell stays empty.
                log("Box: \"tile_candy\" value %d at (%d, %d) places no piece; the cell stays empty", v, x, y);
                continue;
            }
            if (tile->getTileType() == TileNone) {
                log("Box: \"tile_candy\" places a piece on the hole at (%d, %d); skipped", x, y);
                continue;
            }
            CandyType kind = CandyRed;
            // Every draw is tested here, but when all 51 fail the last kind is placed anyway. The
            // loop therefore ends on a board of few colours too, at the price of a possible
            // ready-made line.
            for (int draw = 0; draw < kRandomPieceDraws; ++draw) {
                kind = getRandomType();
                if (isColorGoodForTile(defaultColorForCandy(kind), tile))
                    break;
            }
            // One treat in eight starts dirty, when the random number is a multiple of 8. The
            // number is drawn only in dirty mode and for kinds other than CandyColorless6, so
            // reordering these tests changes the random sequence for the pieces that follow.
            bool dirty = dirtyMode && kind != CandyColorless6 && Random::next32() % kDirtyTreatOdds == 0;
            placeCandy(tile, kind, BombNone, dirty);
        }
    }
    initBomb();
}

// Entries are x, y and bomb type. They upgrade pieces that already stand, which is why this runs
// after both placing passes.
void Box::initBomb() {
    for (const std::vector<int>& entry : LevelFile::cellList(*_config, LevelFile::kBomb)) {
        MyTile* tile = cellFromList(entry, LevelFile::kBomb, 3);
        if (!tile)
            continue;
        int bomb = entry[2];
        if (tile->getItemType() != ItemCandy || !tile->getCandy()) {
            log("Box: \"bomb\" names the cell (%d, %d), which holds no treat; skipped", entry[0], entry[1]);
            continue;
        }
        // Checked before the cast, so that only values from BombNone to BombSuperXCross reach
        // changeToBomb.
        if (bomb < BombNone || bomb > BombSuperXCross) {
            log("Box: \"bomb\" value %d at (%d, %d) is no bomb; skipped", bomb, entry[0], entry[1]);
            continue;
        }
        tile->getCandy()->changeToBomb(static_cast<BombType>(bomb), true);
    }
    initTreasureStep();
}

// Entries are x, y and a count: {2, 5, 10} leaves 10 to collect at the chest on (2, 5). The chest
// itself must already have been placed by initTiles from the obstacle grid.
void Box::initTreasureStep() {
    for (const std::vector<int>& entry : LevelFile::cellList(*_config, LevelFile::kStepOfTreasure)) {
        MyTile* tile = cellFromList(entry, LevelFile::kStepOfTreasure, 3);
        if (!tile)
            continue;
        if (tile->getObstructType() != ObstructTreasure || !tile->getObstruct()) {
            log("Box: \"stepOfTreasure\" names the cell (%d, %d), which holds no treasure; skipped", entry[0],
                entry[1]);
            continue;
        }
        tile->getObstruct()->setTreasureLeft(entry[2]);
    }
    initGingerStartTiles();
}

// _hasGingerbread is set by a gingerbread man on the starting board or by the mere presence of the
// start list, even if all its entries are skipped. Targets are looked at only when that list is
// present.
void Box::initGingerStartTiles() {
    for (const RefPtr<MyTile>& tile : _content)
        if (tile->getItemType() == ItemCandy && tile->getCandy() &&
            tile->getCandy()->getCandyType() == CandyGingerbread)
            _hasGingerbread = true;
    if (LevelFile::has(*_config, LevelFile::kGingerStart)) {
        _hasGingerbread = true;
        for (const std::vector<int>& entry : LevelFile::cellList(*_config, LevelFile::kGingerStart))
            if (MyTile* tile = cellFromList(entry, LevelFile::kGingerStart, 2))
                _gingerStartTiles.push_back(tile);
        for (const LevelTarget& target : LevelFile::targets(*_config))
            if (target.kind == KindTreat && target.type == CandyGingerbread)
                _hasGingerbreadTarget = true;
    }
    initSpecialDrop();
}

void Box::initSpecialDrop() {
    for (int value : LevelFile::intArray(*_config, LevelFile::kTypeOfDrop)) {
        // 13 acts as a switch here and is not stored as a kind. CandyMouse is passed over, so a
        // list of 13, CandyMouse and one other kind sets the flag and stores just the other kind.
        if (value == 13)
            _randomBombsOn = true;
        else if (value != CandyMouse)
            _extraDropKinds.push_back(value);
    }
    initSpecialEntrance();
}

void Box::initSpecialEntrance() {
    for (const std::vector<int>& entry : LevelFile::cellList(*_config, LevelFile::kSpecialEntrance))
        if (MyTile* tile = cellFromList(entry, LevelFile::kSpecialEntrance, 2))
            _specialEntrances.push_back(tile);
    initTimeBombStep();
}

// Last link of the chain, and it may return early. A step added after the call at its end would
// not run in levels without a usable "timeBombStep".
void Box::initTimeBombStep() {
    if (!LevelFile::has(*_config, LevelFile::kTimeBombStep))
        return;
    std::vector<int> steps = LevelFile::intArray(*_config, LevelFile::kTimeBombStep);
    if (steps.size() < 2) {
        log("Box: \"timeBombStep\" needs two numbers, has %zu; time bombs keep no count", steps.size());
        return;
    }
    _hasTimeBombStep = true;
    // The first number goes to the time bombs already on the board, through initTimeBombInBox; the
    // second is only stored here.
    _timeBombStart = steps[0];
    _timeBombRefill = steps[1];
    initTimeBombInBox();
}

void Box::initTimeBombInBox() {
    // Searches the finished board, so it finds time bombs whichever pass placed them.
    for (const RefPtr<MyTile>& tile : _content) {
        Candy* candy = tile->getCandy();
        if (tile->getItemType() == ItemCandy && candy && candy->getCandyType() == CandyTimeBomb) {
            candy->setLeftTime(_timeBombStart);
            candy->setShouldGenTime(true);
        }
    }
}

// Pairs entrances and exits by their place in the two lists. It needs the tiles to exist, since
// cellFromList looks them up, and the scene layer, since addDecoration puts the sprites there.
void Box::initPortal() {
    const ValueMap& config = *_config;
    if (!LevelFile::has(config, LevelFile::kPortalIn) || !LevelFile::has(config, LevelFile::kPortalOut))
        return;
    std::vector<std::vector<int>> ins = LevelFile::cellList(config, LevelFile::kPortalIn);
    std::vector<std::vector<int>> outs = LevelFile::cellList(config, LevelFile::kPortalOut);
    if (ins.size() != outs.size())
        log("Box: %zu portal entrances but %zu exits; only the pairs in both are used", ins.size(), outs.size());
    // Three entrances and two exits give two pairs; the third entrance is ignored.
    const size_t pairs = std::min(ins.size(), outs.size());
    for (size_t i = 0; i < pairs; ++i) {
        // Both ends are looked up before either is tested, so two bad cells in one pair are both
        // logged.
        MyTile* in = cellFromList(ins[i], LevelFile::kPortalIn, 2);
        MyTile* out = cellFromList(outs[i], LevelFile::kPortalOut, 2);
        if (!in || !out) {
            log("Box: portal pair %zu is incomplete; skipped", i);
            continue;
        }
        // The two lists grow together, so the same index in both is one portal. Indices may differ
        // from the level file: if pair 0 is skipped, pair 1 is stored at index 0.
        _portalIns.push_back(in);
        _portalOuts.push_back(out);

        Sprite* entrance = Sprite::createWithSpriteFrameName("portal_in.png");
        entrance->setName("portal_in.png");
        const Vec2 inCentre = convertToPosition(in->getX(), in->getY());
        // The offset depends on the picture's height: at a height of 60 it is 87 - 69, so 18 above
        // the cell's centre, while at 40 it is 11 below.
        addDecoration(entrance, inCentre + Vec2(0, 1.45f * entrance->getContentSize().height - 69), kPortalDepth);
        Node* inEffect = BoxParticles::create("portalInEffect.plist", false);
        // Relative to the entrance sprite, its parent, so the effect follows when the decoration
        // is moved.
        inEffect->setPosition(34.5f, 13.8f);
        entrance->addChild(inEffect);

        Sprite* exit = Sprite::createWithSpriteFrameName("portal_out.png");
        exit->setName("portal_out.png");
        const Vec2 outCentre = convertToPosition(out->getX(), out->getY());
        // Half as simple as the entrance: a fifth of the height is added to 34.5, so a picture 40
        // high sits 42.5 above the centre.
        addDecoration(exit, outCentre + Vec2(0, 34.5f + 0.2f * exit->getContentSize().height), kPortalDepth);
        Node* outEffect = BoxParticles::create("portalOutEffect.plist", false);
        outEffect->setPosition(34.5f, 12.42f);
        exit->addChild(outEffect);
    }
}

// Stores the figure once. _dropsAtStart does not follow later changes, so the moment of this call
// decides its value.
void Box::initDrop() { _dropsAtStart = getDropsInBox(); }

/*
 * Shows a cover and peels it one layer per hit. A triple waffle becomes a double, then a single,
 * then CoverNone, when the cover is counted as cleared and leaves its parent. Grass takes no hits
 * here.
 */
#include "elements/CoverItem.h"

#include "board/BoxParticles.h"
#include "board/PieceNames.h"
#include "meta/DataManager.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {
// A range test, so the cover types must stay numbered without strangers between CoverIce and
// CoverGrass.
bool isCover(int type) { return type >= CoverIce && type <= CoverGrass; }
} // namespace

CoverItem* CoverItem::create(CoverType type) {
    if (!isCover(type))
        return nullptr;
    return createAutoreleased<CoverItem>(type);
}

bool CoverItem::init(CoverType type) {
    if (!isCover(type))
        return false;
    _coverType = type;
    if (!initWithSpriteFrameName(PieceNames::cover(type)))
        return false;
    setName(PieceNames::cover(type));
    // The waffles overlap their neighbours a little so the grid reads as one
    // surface; grass stays within its cell.
    if (type == CoverGrass)
        setScale(1.0f);
    else
        setScale(1.08f, 1.05f);
    return true;
}

void CoverItem::showPicture() {
    std::string name = PieceNames::cover(_coverType);
    setName(name);
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void CoverItem::disappear() {
    // A cover already at CoverNone stops here too, so a further hit cannot count it twice.
    if (_coverType == CoverGrass || !isCover(_coverType))
        return;
    if (Node* parent = getParent()) {
        Node* effect = BoxParticles::create("dropOfIce.plist", true);
        effect->setScale(2);
        effect->setPosition(getPosition());
        // The drops hang on the parent because the cover itself may be removed a few lines below.
        parent->addChild(effect, 10);
    }
    DataManager* data = DataManager::getInstance();
    data->playEffect("waffle_disappear.mp3");
    switch (_coverType) {
    case CoverIceThrice:
        _coverType = CoverIceTwice;
        showPicture();
        break;
    case CoverIceTwice:
        _coverType = CoverIce;
        showPicture();
        break;
    default:
        _coverType = CoverNone;
        // Counts covers, not layers: a triple waffle adds 1 after its third hit.
        data->setCurJerryClear(data->getCurJerryClear() + 1);
        removeFromParent();
        break;
    }
}

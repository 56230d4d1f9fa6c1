#pragma once
// A cover under a cell's piece: one to three waffle layers, or grass.
#include "board/BoardTypes.h"
#include "platform/Sprite.h"

class CoverItem : public engine::Sprite {
public:
    // nullptr for anything but CoverIce ... CoverGrass.
    static CoverItem* create(CoverType type);
    virtual bool init(CoverType type);
    // One hit; afterwards getCoverType() is the new kind (CoverNone: gone).
    virtual void disappear();
    CoverType getCoverType() const { return _coverType; }

    CoverItem() = default;

private:
    void showPicture();
    CoverType _coverType = CoverNone;
};

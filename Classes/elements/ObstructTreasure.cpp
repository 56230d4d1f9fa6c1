// The treasure chest's count: the obstacle keeps it, the display on the
// play scene shows it.
#include "elements/Obstruct.h"
#include "elements/TreasureBox.h"

void Obstruct::setTreasureLeft(int left) {
    _treasureLeft = left;
    if (_treasureBox)
        _treasureBox->setNowNum(left);
}

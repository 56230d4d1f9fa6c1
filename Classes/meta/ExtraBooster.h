#pragma once
// Pre-level boosters kept in stock. The member names are also the item names
// reported to analytics when a pack is bought, so they must not be renamed.
enum ExtraBooster : int {
    ExtraAddMove = 0,   // bonus moves
    ExtraRectBomb = 1,  // big area bomb
    ExtraColor = 2,     // colour bomb
};

inline const char* extraBoosterName(ExtraBooster kind) {
    switch (kind) {
    case ExtraAddMove: return "ExtraAddMove";
    case ExtraRectBomb: return "ExtraRectBomb";
    case ExtraColor: return "ExtraColor";
    }
    return "";
}

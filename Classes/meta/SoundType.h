#pragma once
// Effects that the board asks for by kind rather than by file name. The
// underlying type is fixed so that any number a caller passes is a valid
// value (and simply plays nothing).
enum SoundType : int {
    SoundClick = 0,
    SoundFruitLand = 2,
    SoundChocolateRemoved = 3,
};

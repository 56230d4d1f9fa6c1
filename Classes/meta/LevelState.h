#pragma once
// How far the player got on one level; saved per level as this integer. The
// underlying type is fixed because a saved number outside the list must still
// be a value the code can hold and compare.
enum LevelState : int {
    LevelStateLocked = 0,   // not reachable yet: grey, disabled on the map
    LevelStateOpen = 1,     // reachable, not passed
    LevelStatePassed = 2,   // one star ("passedScore")
    LevelStateGood = 3,     // two stars ("goodScore")
    LevelStatePerfect = 4,  // three stars ("perfectScore")
};

#pragma once
// What a shop character is told to do. 0 to 29 are movements of the
// character's skeleton, played by Person::takeAction under the names of
// Person::movementName; 30 and 31 are the shop's two composite actions, a
// walk up to the counter or an eat followed by walking out.
#include <cstdint>

enum ActionType : int32_t {
    ActionWalk = 0,
    ActionRun = 1,
    ActionEat = 2,
    ActionCatch = 3,
    ActionIdle = 4,
    ActionCut = 5,
    ActionCut2 = 6,
    ActionStand = 7,
    ActionGive = 8,
    ActionUnused9 = 9,
    ActionUnused10 = 10,
    ActionCelebrate = 11,
    ActionCelebrate2 = 12,
    ActionComplain = 13,
    ActionHappy1 = 14,
    ActionHappy2 = 15,
    ActionSad = 16,
    ActionClap = 17,
    ActionRun1 = 18,
    ActionRun2 = 19,
    ActionCome = 20,
    ActionLoop = 21,
    ActionMove = 22,
    ActionMove1 = 23,
    ActionGuitar = 24,
    ActionDance = 25,
    ActionDance1 = 26,
    ActionPlay = 27,
    ActionJump0 = 28,
    ActionHi = 29,
    ActionTakeAndMove = 30,
    ActionEatAndMove = 31,
};

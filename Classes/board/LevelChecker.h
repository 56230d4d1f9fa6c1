#pragma once
// Checks that a level can be played as designed: the rules between the keys
// of a level file that a well-formed file can still break (a cage with no
// treat inside, a column no piece can reach, a target the board can never
// deliver, a portal that leads upward ...). LevelFile only checks that the
// keys are there with the right types; this looks at what they mean.
//
// Used by the level-content test over every shipped level and by the level
// bot's validation, so that a broken level is found before a player meets it.
#include <string>
#include <vector>

#include "platform/Value.h"

class LevelChecker {
public:
    // Every fault found, each as one line naming the level and the key it is
    // about; empty when the level is sound. Never stops at the first fault, so
    // a designer sees everything wrong with a level in one run.
    static std::vector<std::string> check(const engine::ValueMap& level, unsigned levelNumber);

    // The play screen is laid out for boards of at most this many cells a side.
    static constexpr int kMaxBoardSide = 9;
    // Move limits outside this range are typing mistakes, not designs.
    static constexpr int kMinLimit = 5;
    static constexpr int kMaxLimit = 99;
    // A time bomb armed with 1 move left goes off after the very next move.
    static constexpr int kMinTimeBombMoves = 3;
    // What the goal board and a customer's bubble have room for.
    static constexpr int kMaxGoalTargets = 5;
    static constexpr int kMaxFoodsPerCustomer = 3;
    static constexpr int kMaxCustomers = 5;

    // The levels that show the message board for an element must be the
    // first to use it, or the message introduces something the player knows.
    static constexpr unsigned kFirstMachineLevel = 101;
    static constexpr unsigned kFirstColorPieLevel = 127;
    static constexpr unsigned kFirstTreasureLevel = 140;
};

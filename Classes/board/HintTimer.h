#pragma once
// The idle hint: while the player does nothing, the pieces on the hint
// cells (the board's ready-to-remove set between moves) hop every 2 s. The
// hops wait while the board is busy or a tutorial is showing the player
// what to do, and come back by themselves afterwards.
#include <string>

class Box;

class HintTimer {
public:
    static constexpr float kInterval = 2.0f;
    // The key the timer runs under on the board's node.
    static constexpr const char* kKey = "hintTimer";

    explicit HintTimer(Box* box) : _box(box) {}

    // (Re)starts the timer: the first hop comes one interval from now.
    void start();
    void stop();
    bool isRunning() const { return _running; }
    // One firing: every hinted piece hops, unless the board is locked or in
    // tutorial mode. Returns how many pieces hopped.
    int onTick();

private:
    Box* _box;  // the owner; the timer runs on its node
    bool _running = false;
};

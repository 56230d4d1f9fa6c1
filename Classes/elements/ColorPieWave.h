#pragma once
// The board's side of the colour pies: which colours a match next to a pie
// hands it, and the burst of a complete pie that starts the wave clearing
// the whole board from the pie's cell.
class Box;
class MyTile;

class ColorPieWave {
public:
    // Seconds between the burst and the wave.
    static constexpr float kBurstDelay = 0.75f;
    // Depth of the burst's ring on the play scene.
    static constexpr int kRingDepth = 19;

    // Every neighbour of the pie that is being cleared gives the pie the
    // colour of its treat.
    static void addColorAroundPie(Box* box, MyTile* pie);
    // A match was made next to the pie: it collects, and when that made it
    // complete its cell joins the ready-to-remove set. Returns the seconds
    // the board waits (the pie's collect delay when complete, else 0).
    static float collectNextToMatch(Box* box, MyTile* pie);
    // Looks for complete pies in the ready-to-remove set; each bursts. The
    // last one found gives x and y. Returns kBurstDelay when a pie burst,
    // else 0 (x and y are then left alone).
    static float checkHasColorPieReadyToRemove(Box* box, int& x, int& y);
    // The burst's ring, light and sparkles on the pie, and its shaking.
    static void playBurst(Box* box, MyTile* pie);
};

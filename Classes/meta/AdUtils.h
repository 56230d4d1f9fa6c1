#pragma once
// When the game may ask the host for advertisements or its rating prompt.
class AdUtils {
public:
    // Full-screen advertisements start once the player has reached this level.
    static constexpr unsigned kFirstAdLevel = 11;

    // Asks the host for an interstitial when the farthest level allows it.
    static void showAdmob();
    // After a completed level: the rating prompt on the levels that offer it
    // (while the player has not answered it for good), otherwise the
    // advertisement gate. true when the rating prompt was asked for.
    static bool showRaterOrAdmob(unsigned completedLevel);
    static bool isRaterLevel(unsigned level);
};

#pragma once
// Told when the help pages have closed, so a timed level's clock, stopped
// while the player reads, runs on.
class HelpLayerDelegate {
public:
    virtual ~HelpLayerDelegate() = default;
    virtual void onHelpLayerClosed() = 0;
};

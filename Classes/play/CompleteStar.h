#pragma once
// The burst where a star lands on the score bar: five little stars with
// trails fan out and fall away, then the node removes itself.
#include <vector>

#include "platform/Node.h"

class CompleteStar : public engine::Node {
public:
    static constexpr int kHolders = 5;
    static constexpr int kStarTag = 10;
    static constexpr float kLifetime = 2.25f;

    ENGINE_CREATE_FUNC(CompleteStar)
    bool init() override;
    void startFly();
    void onFinished();
    const std::vector<engine::Node*>& getHolders() const { return _holders; }

private:
    std::vector<engine::Node*> _holders;  // children
};

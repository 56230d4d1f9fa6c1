#pragma once
// Marks every finger the host reports with a small square drawn over the
// game (only with --show-touches): it shows where a click lands and how the
// second finger of a Ctrl-drag pinch mirrors the first.
#include "platform/Node.h"
#include "platform/TouchDispatcher.h"

#include <vector>

namespace desktop {

class TouchMarks {
public:
    TouchMarks();
    // Window pixels, as the touch dispatcher gets them.
    void began(const std::vector<engine::TouchPoint>& points);
    void moved(const std::vector<engine::TouchPoint>& points);
    void ended(const std::vector<engine::TouchPoint>& points);
    // Drawn over the scene, in design space.
    engine::Node* root() const { return _root.get(); }
    std::size_t count() const { return _root->getChildrenCount(); }

private:
    void place(const engine::TouchPoint& point);

    engine::RefPtr<engine::Node> _root;
};

} // namespace desktop

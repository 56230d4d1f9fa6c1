#include "platform/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& designPoint, const Vec2& viewPoint) {
    _id = id;
    _viewPoint = viewPoint;
    if (!_started) {
        // The first report of a finger: no movement yet.
        _started = true;
        _startPoint = designPoint;
        _previousPoint = designPoint;
    } else {
        _previousPoint = _point;
    }
    _point = designPoint;
}

} // namespace engine

/*
 * Builds the map of painters on the first call, letting each register function fill it, and
 * returns that same map afterwards.
 */
#include "Painters.h"

namespace assetgen {

const PainterRegistry& painters() {
    static const PainterRegistry registry = [] {
        PainterRegistry r;
        registerTreatPainters(r);
        registerBoardPainters(r);
        registerUiPainters(r);
        registerEffectPainters(r);
        registerScenePainters(r);
        registerCharacterPainters(r);
        return r;
    }();
    return registry;
}

} // namespace assetgen

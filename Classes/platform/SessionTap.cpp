/*
 * Holds the one installed tap in a function-local static; a tap being destroyed clears the slot if
 * it is still installed.
 */
#include "platform/SessionTap.h"

namespace engine {

namespace {
SessionTap*& installed() {
    static SessionTap* tap = nullptr;
    return tap;
}
} // namespace

SessionTap::~SessionTap() {
    if (installed() == this) installed() = nullptr;
}

SessionTap* SessionTap::current() { return installed(); }

void SessionTap::install(SessionTap* tap) { installed() = tap; }

} // namespace engine

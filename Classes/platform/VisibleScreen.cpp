/*
 * Snapshots the director's visible rectangle, so callers must ask again after it changes.
 */
#include "platform/VisibleScreen.h"

#include "platform/Director.h"

namespace engine {

VisibleScreen VisibleScreen::current() {
    Director* director = Director::getInstance();
    return {director->getVisibleOrigin(), director->getVisibleSize()};
}

} // namespace engine

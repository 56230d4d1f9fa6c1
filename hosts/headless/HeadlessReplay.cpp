/*
 * Turns a recording's header into a matching host and hands that host to the replayer, giving up
 * at the first step that fails.
 */
#include "headless/HeadlessReplay.h"

#include "meta/AppLifecycle.h"
#include "meta/GameStateChecksum.h"
#include "meta/SessionStart.h"

bool HeadlessReplay::open(const std::string& path, bool pictures, std::string& error) {
    if (!_replayer.open(path, error)) return false;
    const engine::SessionHeader& header = _replayer.header();
    std::optional<unsigned> level = SessionStart::replayLevel(path, header.start, error);
    // The start is settled before a host is made, so after this failure or the one above host()
    // has nothing to return.
    if (!level) return false;
    HeadlessOptions options;
    options.randomSeed = header.seed;
    options.wallClockStartMs = header.wallClockMs;
    options.windowWidth = header.windowWidth;
    options.windowHeight = header.windowHeight;
    options.pictures = pictures;
    _host = std::make_unique<HeadlessHost>(options);
    _host->setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    setLaunchLevel(*level);
    return _replayer.begin(*_host, GameStateChecksum::compute, error);
}

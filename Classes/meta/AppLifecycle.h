#pragma once
// The three moments a host tells the game about. Every host calls these and
// nothing else of the game's start-up.

// The window (or surface) and the engine are ready: set up and show the
// first scene.
void appDidFinishLaunching();
// The game is no longer on screen (hidden, minimised, phone locked).
void appDidEnterBackground();
// The game is on screen again.
void appWillEnterForeground();

// Start-up's own steps, in the order launching runs them after the first
// scene is shown.
// Installs the analytics main-loop hook and starts the library with the
// build's application key and channel (MATCH3_ANALYTICS_APP_KEY,
// MATCH3_ANALYTICS_CHANNEL, or the game's defaults).
void initThirdPartyModules();
const char* analyticsAppKey();
const char* analyticsChannel();

// A tester's way in: launching opens the play scene of this level at once
// (after the start-up picture sheets), taking no life. 0, the default, is
// the usual start.
void setLaunchLevel(unsigned level);

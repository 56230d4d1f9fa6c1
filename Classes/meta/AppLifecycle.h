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

// A tester's way in: launching opens the play scene of this level at once
// (after the start-up picture sheets), taking no life. 0, the default, is
// the usual start.
void setLaunchLevel(unsigned level);

#pragma once
// The run mode that the start-up decides and the panel's input and cursors follow.

#include <atomic>

// The record marks the player file as a screen saver and it runs as one. Set by the start-up
// before the panel is made; false until then. Read on both threads.
extern std::atomic<bool> screenSaverMode;

#pragma once
// The display scale of the desktop SDL runs on (DisplayScale.h). Main thread, after SDL's video
// has started.

double sdlDisplayScale();

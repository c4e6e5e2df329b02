#pragma once
// The SDL backend's private state, in one place, and the functions its files share.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "Application.h"
#include "WheelAccumulator.h"

class SdlWindow;

// Owned by the backend object; windows made by it must go before it.
struct SdlState {
    // Requests carried from any thread to the main thread as one SDL user event type.
    enum Request : int32_t { paintRequest = 1, cursorRequest = 2, wakeRequest = 3 };
    uint32_t requestEvent = 0;  // written once at start-up
    std::atomic<bool> quitRequested{false};

    // Main thread from here on.
    std::map<uint32_t, SdlWindow*> windows;  // by SDL window id
    uint32_t buttons = 0;                    // SDL's button mask as the events told it
    WheelAccumulator wheel;

    // The cursor asked for while handling events; applied once they are handled.
    struct CursorChoice {
        int16_t index = 0;
        const Picture* picture = nullptr;
    };
    CursorChoice wantedCursor;
    bool cursorPending = false;
    // Cursors made from pictures, with the picture each was made from (null: SDL refused).
    struct MadeCursor {
        Picture picture;
        SDL_Cursor* cursor = nullptr;
    };
    std::map<int16_t, MadeCursor> cursors;
    SDL_Cursor* handCursor = nullptr;
    bool handTried = false;

    Picture icon;
    bool hasIcon = false;
};

// The state of the SDL backend that exists, or null.
SdlState* activeSdlState();

// SdlEvents.cpp: one native event, translated and delivered.
void handleEvent(SdlState& state, const SDL_Event& event, Application& app);
// SdlCursors.cpp: shows the wanted cursor if it changed; frees the made cursors.
void applyCursor(SdlState& state);
void freeCursors(SdlState& state);
// A surface over a picture's pixels (ARGB8888), for icons and cursors; free it with
// SDL_FreeSurface before the picture goes.
SDL_Surface* surfaceOver(const Picture& picture);

#pragma once
// The Win32 backend's private state, in one place, and the functions its files share.

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <vector>

#include "Win32Api.h"

class Win32Window;

// Owned by the backend object; windows made by it must go before it.
struct Win32State {
    // Requests carried from any thread to the main thread as private messages: the first two
    // to a window, the last to the main thread's queue.
    static constexpr UINT paintRequest = WM_APP + 1;
    static constexpr UINT cursorRequest = WM_APP + 2;
    static constexpr UINT wakeRequest = WM_APP + 3;
    static constexpr const wchar_t* windowClass = L"OrbiviewWindow";

    HINSTANCE instance = nullptr;  // written once at start-up
    DWORD mainThread = 0;
    std::atomic<bool> quitRequested{false};

    // Main thread from here on.
    std::vector<Win32Window*> windows;
    // The first error a message handler raised, for the message loop to hand on: an exception
    // must not unwind through the system's frames between DispatchMessage and our procedure.
    std::exception_ptr error;
    // The pointer's picture over our client areas; null hides it.
    HCURSOR cursor = nullptr;
    // Cursors made from pictures, with the picture each was made from (null: refused).
    struct MadeCursor {
        Picture picture;
        HCURSOR cursor = nullptr;
    };
    std::map<int16_t, MadeCursor> cursors;
    HICON icon = nullptr;
};

// The state of the Win32 backend that exists, or null.
Win32State* activeWin32State();

// Win32Events.cpp: the window procedure of our window class.
LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Win32Cursors.cpp: the cursor for an index of the cursor table (see Backend::showCursor);
// null for the hidden pointer. Made cursors are kept until freeCursors.
HCURSOR cursorFor(Win32State& state, int16_t index, const Picture* picture);
void freeCursors(Win32State& state);
// An icon of the picture (null for a picture without pixels, or when the system refuses); free
// it with DestroyIcon.
HICON iconFromPicture(const Picture& picture);

// A window of another program (the host of a screen-saver preview) as a form's native window.
// SDL would end the process on the X error of an id that names no window, so the id is checked
// first; once wrapped, the window is followed so that its form sees it resize and go away.

#include <cstring>

#include "SdlBackend.h"
#include "SdlState.h"
#include "SdlWindow.h"
#include "X11ForeignWindow.h"
#include "X11WindowCheck.h"

std::unique_ptr<NativeWindow> wrapForeignWindow(Form& form, uint64_t x11WindowId)
{
    SdlState* state = activeSdlState();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!state || !driver || std::strcmp(driver, "x11") != 0 || !isX11Window(x11WindowId))
        return nullptr;
    SDL_Window* window =
        SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(x11WindowId)));
    if (!window)
        return nullptr;
    followForeignWindow(window);
    return std::make_unique<SdlWindow>(*state, form, window, true);
}

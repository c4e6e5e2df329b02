// A window of another program (the host of a screen-saver preview) as the place of a form: a
// child window of ours inside it, which follows the host and goes with it.

#include "Win32Backend.h"
#include "Win32State.h"
#include "Win32Window.h"

#include "Exception.h"

std::unique_ptr<NativeWindow> wrapForeignWindow(Form& form, uint64_t hwnd)
{
    Win32State* state = activeWin32State();
    const HWND host = reinterpret_cast<HWND>(uintptr_t(hwnd));
    if (!state || hwnd == 0 || uintptr_t(hwnd) != hwnd || !IsWindow(host))
        return nullptr;
    try {
        return std::make_unique<Win32Window>(*state, form, host);
    } catch (const Exception&) {
        return nullptr;  // the host refused a child
    }
}

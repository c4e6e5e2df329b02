// winhostwindow WIDTH HEIGHT SECONDS: a top-level window of another Windows program, the host of a
// screen-saver preview. Prints its handle as a decimal number, as the screen-saver control panel
// passes it after "/p", then destroys the window after SECONDS and exits; closing it (its close
// box) ends it sooner.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:  // by the timer or by the close box (WM_CLOSE's default)
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: winhostwindow WIDTH HEIGHT SECONDS\n", stderr);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const UINT milliseconds = UINT(std::atoi(argv[3]) * 1000);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"PreviewHost";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, L"PreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW, 10, 10,
                                width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!host)
        return 1;
    ShowWindow(host, SW_SHOW);
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(host)));
    std::fflush(stdout);

    SetTimer(host, 1, milliseconds, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

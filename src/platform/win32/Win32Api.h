#pragma once
// The Windows API for the files of the Win32 backend, which also use the platform layer's own
// headers. Those come first and keep their names: the system's COLORREF and LOGFONT (the same
// concepts under our names) are declared under other names here, and the system's message and
// key macros (WM_SIZE, MK_LBUTTON, ...), defined after ours, carry the same numbers.

#include "Application.h"
#include "Backend.h"
#include "Form.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the system's names (IDC_ARROW, ...) in their wide form
#endif
#define COLORREF WindowsCOLORREF
#define LOGFONT WindowsLOGFONT
#define WindowsLOGFONTA LOGFONTA
#define WindowsLOGFONTW LOGFONTW
#include <windows.h>
#include <shellapi.h>  // files dropped on a window
#undef COLORREF
#undef LOGFONT
#undef WindowsLOGFONTA
#undef WindowsLOGFONTW

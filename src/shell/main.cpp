// The viewer executable: the player's start-up over the system's window backend (Win32 on
// Windows, SDL2 elsewhere).

#include <string>
#include <vector>

#include "Backend.h"
#include "EntryPoint.h"
#include "Startup.h"

#ifdef _WIN32
#include "Win32Backend.h"
constexpr auto makeWindowBackend = &makeWin32Backend;
#else
#include "SdlBackend.h"
constexpr auto makeWindowBackend = &makeSdlBackend;
#endif

int programMain(const std::string& argumentText, const std::vector<std::string>& arguments)
{
    return orbiviewMain(argumentText, arguments, {makeWindowBackend, wrapForeignWindow});
}

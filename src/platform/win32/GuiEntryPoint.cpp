// The entry of a GUI program (linked with -mwindows -municode).

#include <windows.h>
#include <shellapi.h>

#include "CommandLine.h"
#include "EntryPoint.h"
#include "WideText.h"

// The argument text follows the same rule as a console program's, from the same command line.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)  // behind the program's name
            arguments.push_back(narrow(split[i]));
        LocalFree(split);
    }
    return programMain(argumentTextOf(narrow(GetCommandLineW())), arguments);
}

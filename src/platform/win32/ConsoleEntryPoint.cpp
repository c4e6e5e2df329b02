// The entry of a console program (linked with -municode).

#include <windows.h>

#include "CommandLine.h"
#include "EntryPoint.h"
#include "TerminationSignals.h"
#include "WideText.h"

int wmain(int argc, wchar_t** argv)
{
    installTerminationWatcher();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(narrow(argv[i]));
    return programMain(argumentTextOf(narrow(GetCommandLineW())), arguments);
}

/*
 * Runs programMain between the watcher's start and the exit code's choice, passing the arguments
 * as a list and joined by spaces.
 */
#include "EntryPoint.h"
#include "TerminationSignals.h"

int main(int argc, char** argv)
{
    // Comes before programMain so that threads started there inherit the blocked signals.
    installTerminationWatcher();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string argumentText;
    for (const std::string& argument : arguments)
        argumentText += (argumentText.empty() ? "" : " ") + argument;
    return exitCodeAfterTermination(programMain(argumentText, arguments));
}

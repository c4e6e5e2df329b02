/*
 * Skips the program's name and the blanks behind it, and returns the rest unchanged.
 */
#include "CommandLine.h"

std::string argumentTextOf(const std::string& commandLine)
{
    size_t i = 0;
    if (commandLine.starts_with('"')) {
        const size_t closing = commandLine.find('"', 1);
        // An unclosed quote makes the whole text the name.
        i = closing == std::string::npos ? commandLine.size() : closing + 1;
    } else {
        i = commandLine.find_first_of(" \t");
    }
    i = commandLine.find_first_not_of(" \t", i);
    return i == std::string::npos ? std::string() : commandLine.substr(i);
}

#pragma once
// The entry of every program of the project, which each defines. The system's entry (main on
// Linux; wWinMain for the viewer, wmain for the tools on Windows) calls it with its command line
// as UTF-8, and its result is the exit code.

#include <string>
#include <vector>

// argumentText: the command line without the program's name, as the system has it (on Linux the
// arguments joined with single spaces). arguments: the same, split as argv[1] ... of a C
// program.
int programMain(const std::string& argumentText, const std::vector<std::string>& arguments);

#pragma once
// The argument text of a Windows command line: what follows the program's name (in double
// quotes, or up to the first space or tab) and the spaces and tabs behind it.

#include <string>

std::string argumentTextOf(const std::string& commandLine);

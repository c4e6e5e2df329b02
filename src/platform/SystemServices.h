#pragma once
// Small services of the operating system. Any thread.

#include <string>

// The full path of the running executable (empty if it cannot be told).
std::string ownExecutablePath();

// Opens a web address with the desktop's opener (xdg-open), started with an argument vector,
// never through a shell, and not waited for. False when it could not be started.
bool openWebAddress(const std::string& address);

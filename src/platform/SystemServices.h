#pragma once
// Small services of the operating system. Any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The full path of the running executable, UTF-8 (empty if it cannot be told).
std::string ownExecutablePath();

// Opens a web address with the desktop's opener (xdg-open on Linux, the shell's "open" on
// Windows), never through a command interpreter, and not waited for. False when it could not
// be started.
bool openWebAddress(const std::string& address);

// The id of the running process.
uint32_t ownProcessId();

// Whether a process with that id runs now (also one of another user; true when that cannot be
// told).
bool processRunning(uint32_t processId);

// When the process with that id started, by the system's clock; none when that cannot be told
// (no such process, or one this user may not look at).
std::optional<std::chrono::system_clock::time_point> processStartTime(uint32_t processId);

// When a file or folder was made, by the system's clock; where the system keeps no such time,
// when it last changed, which is never earlier. None when it cannot be read.
std::optional<std::chrono::system_clock::time_point> creationTime(
    const std::filesystem::path& path);

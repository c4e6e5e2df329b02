#pragma once
// Paths as the program holds them, UTF-8 text, and as the file system takes them: the same bytes
// on Linux, UTF-16 on Windows (where narrow paths would go through the ANSI code page; there
// invalid UTF-8 becomes replacement characters, never an error).

#include <filesystem>
#include <string>

std::filesystem::path pathFromUtf8(const std::string& text);
std::string utf8FromPath(const std::filesystem::path& path);

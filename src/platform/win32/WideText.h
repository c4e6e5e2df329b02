#pragma once
// UTF-8 and the UTF-16 of the Windows API. Invalid sequences become replacement characters.

#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

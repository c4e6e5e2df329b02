#pragma once
// Single-byte text in the Windows-1252 code page (the system's ANSI text: captions, the title of
// the player file) turned into Unicode for fonts and into UTF-8 for the window system.

#include <string>
#include <string_view>

// The Unicode code point of one byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the code point of the same value, as the system's conversion does.
char32_t unicodeFromWindows1252(unsigned char byte);

std::string utf8FromWindows1252(std::string_view text);

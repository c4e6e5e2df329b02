#pragma once
// Single-byte text in the Windows-1252 code page (the system's ANSI text: captions, the title of
// the player file) turned into Unicode for fonts and into UTF-8 for the window system, and UTF-8
// from a command line turned into it.

#include <optional>
#include <string>
#include <string_view>

// The Unicode code point of one byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the code point of the same value, as the system's conversion does.
char32_t unicodeFromWindows1252(unsigned char byte);

// The byte whose code point (unicodeFromWindows1252) is `c`; none for a character the code page
// lacks.
std::optional<unsigned char> windows1252FromUnicode(char32_t c);

std::string utf8FromWindows1252(std::string_view text);

// UTF-8 text in Windows-1252, into `out`. When the text is not UTF-8 (a stray, missing or
// overlong continuation, a surrogate, a code point above U+10FFFF) or holds a character the code
// page lacks, returns why, naming the first such byte or character, and leaves `out` unspecified.
std::optional<std::string> windows1252FromUtf8(std::string_view text, std::string& out);
// UTF-8 text in Windows-1252 for showing it: a character the code page lacks, and each byte that
// is no UTF-8, becomes '?'.
std::string windows1252Shown(std::string_view text);

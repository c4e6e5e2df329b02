/*
 * Converts text in two passes: the first call measures the result, the second fills a string of
 * exactly that size.
 */
#include "WideText.h"

#include <windows.h>

std::wstring widen(std::string_view utf8)
{
    // The system call fails on a length of 0, so empty text returns early.
    if (utf8.empty())
        return {};
    const int size = int(utf8.size());
    std::wstring wide(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), int(wide.size()));
    return wide;
}

std::string narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    // With an explicit length the input needs no terminator, and none is counted.
    const int size = int(utf16.size());
    std::string text(
        size_t(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), int(text.size()), nullptr,
                        nullptr);
    return text;
}

/*
 * Lets the system allocate and fill the message for a code, then trims it and converts it to
 * UTF-8.
 */
#include "ErrorText.h"

#include <windows.h>

#include "WideText.h"

std::string errorText(uint32_t code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring_view message(buffer, length);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.remove_suffix(1);
    // A code the system has no text for gives length 0: 99999 then becomes "error 99999".
    std::string text = message.empty() ? "error " + std::to_string(code) : narrow(message);
    LocalFree(buffer);
    return text;
}

/*
 * Converts between UTF-8 strings and paths, whose native form here is UTF-16.
 */
#include "Utf8Path.h"

#include "WideText.h"

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return widen(text);
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return narrow(path.native());
}

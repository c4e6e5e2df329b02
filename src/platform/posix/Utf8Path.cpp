/*
 * Converts between strings and paths without re-encoding, as POSIX paths are plain bytes.
 */
#include "Utf8Path.h"

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return text;
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return path.string();
}

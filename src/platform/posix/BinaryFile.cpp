/*
 * Measures and positions a stdio stream, with unsigned 64-bit offsets on the outside and off_t
 * inside.
 */
#include "BinaryFile.h"

#include <sys/types.h>

#include <cerrno>
#include <limits>

BinaryFile::BinaryFile(const std::string& path, const char* mode)
    : file(std::fopen(path.c_str(), mode))
{
}

std::optional<uint64_t> BinaryFile::size() const
{
    // This leaves the stream at its end, so seek before reading on.
    if (fseeko(file.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    const off_t end = ftello(file.get());
    if (end < 0)
        return std::nullopt;
    return uint64_t(end);
}

bool BinaryFile::seek(uint64_t position)
{
    // A larger value would not survive the cast to off_t.
    if (position > uint64_t(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        return false;
    }
    return fseeko(file.get(), off_t(position), SEEK_SET) == 0;
}

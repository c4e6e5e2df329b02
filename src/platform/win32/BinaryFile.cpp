#include "BinaryFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "Utf8Path.h"

namespace {
std::FILE* openWide(const std::string& path, const char* mode)
{
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(pathFromUtf8(path).c_str(), wideMode.c_str());
}
}  // namespace

BinaryFile::BinaryFile(const std::string& path, const char* mode) : file(openWide(path, mode))
{
}

bool BinaryFile::isRegularFile() const
{
    struct _stati64 status;
    return _fstati64(_fileno(file.get()), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

std::optional<uint64_t> BinaryFile::size() const
{
    // Moves the file position to the end and leaves it there, so seek again before reading.
    if (_fseeki64(file.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    const int64_t end = _ftelli64(file.get());
    if (end < 0)
        return std::nullopt;
    return uint64_t(end);
}

bool BinaryFile::seek(uint64_t position)
{
    if (position > uint64_t(INT64_MAX)) {
        errno = EINVAL;
        return false;
    }
    return _fseeki64(file.get(), int64_t(position), SEEK_SET) == 0;
}

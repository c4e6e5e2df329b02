#include "BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// fopen, but for reading without waiting: a FIFO would otherwise block the open until a writer
// comes, and every read until data does.
std::FILE* openFile(const std::string& path, const char* mode)
{
    if (std::strcmp(mode, "rb") != 0)
        return std::fopen(path.c_str(), mode);
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, mode);
    if (!file)
        close(descriptor);
    return file;
}

}  // namespace

BinaryFile::BinaryFile(const std::string& path, const char* mode) : file(openFile(path, mode))
{
}

bool BinaryFile::isRegularFile() const
{
    struct stat status;
    return fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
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

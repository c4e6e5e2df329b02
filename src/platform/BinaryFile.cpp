#include "BinaryFile.h"

#include <cerrno>

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t limit)
{
    BinaryFile file(path, "rb");
    if (!file.isOpen())
        return std::nullopt;
    if (!file.isRegularFile()) {
        errno = ESPIPE;
        return std::nullopt;
    }
    const std::optional<uint64_t> size = file.size();
    if (!size || !file.seek(0))
        return std::nullopt;
    if (*size > limit) {
        errno = EFBIG;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(*size) + 1);  // one byte more: the read that finds the end
    // Each read fills the room reserved, or a chunk beyond it for a file that grew meanwhile, so
    // that a file of the size told is read in one go into its one allocation. No read goes more
    // than one byte past the limit.
    constexpr size_t CHUNK = size_t(1) << 20;
    for (size_t room = 0, got = 0; got == room && bytes.size() <= limit;) {
        room = bytes.capacity() > bytes.size() ? bytes.capacity() - bytes.size() : CHUNK;
        const uint64_t left = limit - bytes.size();
        if (left < room)
            room = size_t(left) + 1;
        const size_t start = bytes.size();
        bytes.resize(start + room);
        got = file.readSome(bytes.data() + start, room);
        bytes.resize(start + got);
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    if (bytes.size() > limit) {
        errno = EFBIG;
        return std::nullopt;
    }
    return bytes;
}

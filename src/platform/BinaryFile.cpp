#include "BinaryFile.h"

#include <cerrno>

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    BinaryFile file(path, "rb");
    if (!file.isOpen())
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // The size is only a hint for the allocation: the file is read to its end, which also serves
    // a pipe, whose size cannot be told.
    if (const std::optional<uint64_t> size = file.size()) {
        if (*size > bytes.max_size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        if (!file.seek(0))
            return std::nullopt;
        bytes.reserve(size_t(*size) + 1);  // one byte more: the read that finds the end
    }
    // Each read fills the room reserved, or a chunk beyond it, so that a file of the size told is
    // read in one go into its one allocation (a read past the reserve would move it all).
    constexpr size_t CHUNK = size_t(1) << 20;
    for (size_t room = 0, got = 0; got == room;) {
        room = bytes.capacity() > bytes.size() ? bytes.capacity() - bytes.size() : CHUNK;
        const size_t start = bytes.size();
        bytes.resize(start + room);
        got = file.readSome(bytes.data() + start, room);
        bytes.resize(start + got);
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

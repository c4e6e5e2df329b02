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
        bytes.reserve(size_t(*size));
    }
    constexpr size_t CHUNK = size_t(1) << 20;
    for (size_t got = CHUNK; got == CHUNK;) {
        bytes.resize(bytes.size() + CHUNK);
        got = file.readSome(bytes.data() + bytes.size() - CHUNK, CHUNK);
        bytes.resize(bytes.size() - CHUNK + got);
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

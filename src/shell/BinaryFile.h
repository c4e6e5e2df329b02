#pragma once
// A file opened for raw byte access, closed when it goes out of scope, with the few positioned
// reads the player-file code needs. Offsets are 64-bit; reads report whether they got every byte.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

class BinaryFile {
public:
    // Opens `path` with the fopen `mode` ("rb" or "r+b"); check isOpen() before use.
    BinaryFile(const std::string& path, const char* mode) : file(std::fopen(path.c_str(), mode)) {}

    bool isOpen() const { return file != nullptr; }
    std::FILE* get() const { return file.get(); }

    // The file's size in bytes, or none when it cannot be told.
    std::optional<uint64_t> size() const
    {
        if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
        const off_t end = ftello(file.get());
        if (end < 0) return std::nullopt;
        return uint64_t(end);
    }

    bool seek(uint64_t position) { return fseeko(file.get(), off_t(position), SEEK_SET) == 0; }

    // Reads `count` bytes at the current position; false on a short read.
    bool read(void* destination, size_t count)
    {
        return std::fread(destination, 1, count, file.get()) == count;
    }

    // As many of `count` bytes as the file still has; the number read.
    size_t readSome(void* destination, size_t count)
    {
        return std::fread(destination, 1, count, file.get());
    }

    // Writes `count` bytes at the current position and flushes them; false when that fails.
    bool write(const void* source, size_t count)
    {
        return std::fwrite(source, 1, count, file.get()) == count && std::fflush(file.get()) == 0;
    }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
};

#pragma once
// A file opened by its UTF-8 path for raw byte access, closed when it goes out of scope, with the
// few positioned reads and writes the player-file code and the tools need. Offsets are 64-bit;
// reads report whether they got every byte. On failure errno tells why.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BinaryFile {
public:
    // Opens `path` with the fopen `mode` ("rb", "r+b" or "wb"); check isOpen() before use. "rb"
    // never waits: a FIFO opens at once, writer or not, and its reads do not wait for data.
    BinaryFile(const std::string& path, const char* mode);

    bool isOpen() const { return file != nullptr; }
    std::FILE* get() const { return file.get(); }

    // Whether the file is a regular one, whose size is known and whose reads end (not a FIFO, a
    // device or a folder).
    bool isRegularFile() const;

    // The file's size in bytes, or none when it cannot be told. Moves to the end.
    std::optional<uint64_t> size() const;

    bool seek(uint64_t position);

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
        // fwrite may not be handed the null pointer of empty data.
        const bool written = count == 0 || std::fwrite(source, 1, count, file.get()) == count;
        return written && std::fflush(file.get()) == 0;
    }

    // Closes the file now; false when that fails, which can be the first report of a write that
    // did not reach the disk.
    bool close() { return file && std::fclose(file.release()) == 0; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
};

// All bytes of the regular file at `path` (UTF-8), at most `limit` of them. None when it cannot
// be opened or read, when it is not a regular file (errno ESPIPE: it has no size to read to) and
// when it holds more than `limit` bytes, also by growing while it is read (errno EFBIG).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, uint64_t limit);

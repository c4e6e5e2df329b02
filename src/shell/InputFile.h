#pragma once
// A file named on a command line, read whole. When it cannot be read, one sentence says which
// file and why, for the program to print before it exits. May be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct InputFile {
    std::vector<uint8_t> bytes;
    // "cannot read harbour.jpg: it is a folder" when the file could not be read; bytes is then
    // empty.
    std::optional<std::string> failure;
};

// The file at `path` (UTF-8): a folder, a missing or unreadable file, one that is not a regular
// file (a FIFO or a device, whose reads may wait or never end), one larger than the longest JPEG
// a player file can hold and one too large for memory each give their failure.
InputFile readInputFile(const std::string& path);

// The last part of a path (UTF-8), as people know the file.
std::string fileNameOf(const std::string& path);

// The failure that readInputFile would report for a file that cannot even be opened (a folder,
// missing, unreadable) or is not a regular file; none when the file can be opened for reading.
// Never waits, also not for a FIFO's writer.
std::optional<std::string> unopenableFailure(const std::string& path);

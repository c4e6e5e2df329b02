/*
 * Turns the ways a read can fail into one sentence each. readInputFile lets unopenableFailure
 * probe the path and reads the bytes only when that finds nothing wrong. Both clear errno before
 * they try, so that reason does not word an error left over from an earlier call.
 */
#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "BinaryFile.h"
#include "PlayerFile.h"
#include "Utf8Path.h"

namespace {

std::string failure(const std::string& path, const std::string& why)
{
    return "cannot read " + path + ": " + why;
}

// errno after a failed open or read, in words.
std::string reason(int error)
{
    switch (error) {
    case ENOENT: return "there is no such file";
    case EACCES: return "permission denied";
    case ENOMEM: return "it is too large to hold in memory";
    case EFBIG: return "it is larger than a player file can be";
    case ESPIPE: return "it is not a regular file";
    case 0: return "the read failed";
    default: return std::strerror(error);
    }
}

}  // namespace

std::optional<std::string> unopenableFailure(const std::string& path)
{
    // Asked first: a folder opens on some systems and reads as nonsense, and on others fails to
    // open as if it were locked.
    std::error_code ignored;
    // An error here, such as a missing path, counts as no folder; the open below then gives the
    // reason.
    if (std::filesystem::is_directory(pathFromUtf8(path), ignored))
        return failure(path, "it is a folder");
    errno = 0;
    const BinaryFile file(path, "rb");
    if (!file.isOpen())
        return failure(path, reason(errno));
    // The open succeeded, so errno tells nothing here; ESPIPE is passed for its wording.
    if (!file.isRegularFile())
        return failure(path, reason(ESPIPE));
    return std::nullopt;
}

InputFile readInputFile(const std::string& path)
{
    if (std::optional<std::string> cannotOpen = unopenableFailure(path))
        return {{}, cannotOpen};
    try {
        errno = 0;
        if (std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, MAX_PLAYER_JPEG_BYTES))
            return {std::move(*bytes), std::nullopt};
        return {{}, failure(path, reason(errno))};
    } catch (const std::bad_alloc&) {
        return {{}, failure(path, reason(ENOMEM))};
    }
}

std::string fileNameOf(const std::string& path)
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // the name.
    return path.substr(path.find_last_of("/\\") + 1);
}

#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "TerminationSignals.h"
#include "WriteAll.h"

namespace {

// The parts into the open file fd, with the file's mode, on the disk; false with errno set when
// that fails.
bool writeParts(int fd, const std::vector<std::span<const uint8_t>>& parts, bool executable)
{
    bool written = fchmod(fd, executable ? 0755 : 0644) == 0;
    for (std::span<const uint8_t> part : parts)
        written = written && writeAll(fd, part);
    return written && fsync(fd) == 0;
}

// The temporary file's name beside the target: ".<name>.XXXXXX", the X's for mkstemp to fill.
std::string temporaryPattern(const std::filesystem::path& target)
{
    return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

// The folder that holds `target`, to open.
std::string folderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

// Links the unnamed file fd beside the target under a temporary name of its own, the first free
// one of mkstemp's pattern; through /proc, as linking a descriptor itself takes a privilege. The
// name; empty, errno set, when none could be had.
std::string linkBeside(int fd, const std::filesystem::path& target)
{
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<size_t> letter(0, sizeof LETTERS - 2);
    const std::string byProc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryPattern(target);
        for (size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = LETTERS[letter(random)];
        if (linkat(AT_FDCWD, byProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Where the file system allows (O_TMPFILE) and /proc is there: the file is written without a
// name, so that nothing is left when the process is killed meanwhile, then named beside the
// target and renamed over it at once. False when it cannot be made so (nothing is left then);
// else true, with the error's text in `failure` when the write failed.
bool writeUnnamed(const std::string& path, const std::vector<std::span<const uint8_t>>& parts,
                  bool executable, std::optional<std::string>& failure)
{
    const std::filesystem::path target(path);
    const int fd = open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (!writeParts(fd, parts, executable)) {
        failure = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        return true;
    }
    // From the link to the rename the file has a name, which the clean-up removes.
    std::string name;
    const CleanupOnTermination removal([&]() -> CleanupOnTermination::Action {
        name = linkBeside(fd, target);
        if (name.empty())
            return nullptr;
        return [name] { ::unlink(name.c_str()); };
    });
    const bool closed = ::close(fd) == 0;
    int error = errno;
    if (name.empty())
        return false;
    if (closed && std::rename(name.c_str(), path.c_str()) == 0)
        return true;
    if (closed)
        error = errno;
    ::unlink(name.c_str());
    failure = "cannot write " + path + ": " + std::strerror(error);
    return true;
}

// Otherwise: the file is written under a temporary name beside the target, which the clean-up
// removes when the program is asked to end meanwhile (a kill that it cannot hear leaves it).
std::optional<std::string> writeNamed(const std::string& path,
                                      const std::vector<std::span<const uint8_t>>& parts,
                                      bool executable)
{
    std::string temporary = temporaryPattern(path);
    int fd = -1, error = 0;
    const CleanupOnTermination removal([&]() -> CleanupOnTermination::Action {
        fd = mkstemp(temporary.data());  // mode 0600
        error = errno;
        if (fd < 0)
            return nullptr;
        return [temporary] { ::unlink(temporary.c_str()); };
    });
    if (fd < 0)
        return "cannot create a file beside " + path + ": " + std::strerror(error);
    bool written = writeParts(fd, parts, executable);
    error = errno;
    // A failing close can be the first report of a write that did not reach the disk.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::vector<std::span<const uint8_t>>& parts,
                                               bool executable)
{
    std::optional<std::string> failure;
    if (writeUnnamed(path, parts, executable, failure))
        return failure;
    return writeNamed(path, parts, executable);
}

/*
 * Replaces a file by writing the parts in order to a hidden temporary beside it, flushing that to
 * disk and renaming it over the target. Whoever opens the path finds either the old content or the
 * complete new one. The result is empty on success and an error text otherwise.
 */
#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "TerminationSignals.h"
#include "WriteAll.h"

std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::vector<std::span<const uint8_t>>& parts,
                                               bool executable)
{
    const std::filesystem::path target(path);
    // A rename cannot cross file systems, hence the target's own folder; for /a/b.txt the template
    // is /a/.b.txt.XXXXXX, whose X's mkstemp replaces.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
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
    bool written = fchmod(fd, executable ? 0755 : 0644) == 0;
    for (std::span<const uint8_t> part : parts)
        written = written && writeAll(fd, part);
    written = written && fsync(fd) == 0;
    // Saved before close can overwrite errno; the && chain skips every step after a failure, so
    // this is the first failure's reason.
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

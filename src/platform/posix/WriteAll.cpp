/*
 * Repeats write on whatever remains of the span; an empty span succeeds without a call.
 */
#include "WriteAll.h"

#include <unistd.h>

#include <cerrno>

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no errno: report EIO rather than loop forever.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

/*
 * Repeats WriteFile on the unwritten rest until none remains.
 */
#include "WriteAll.h"

#include <windows.h>

#include <algorithm>

bool writeAll(void* file, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // Capped at 1 GiB, since WriteFile's count is a DWORD.
        const DWORD piece = DWORD(std::min<size_t>(bytes.size(), DWORD(1) << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr))
            return false;
        // Success without progress would otherwise loop forever.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

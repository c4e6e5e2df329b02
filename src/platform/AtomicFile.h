#pragma once
// Replaces a file as a whole: the new bytes go to a temporary file beside it, reach the disk, and
// the temporary file is renamed over the old one, so that a failure at any point leaves either
// the old file or the complete new one, never a half-written file. On Linux, where the file system
// allows, the temporary file has no name until its bytes are on the disk and is renamed over the
// old one at once, so that even a kill leaves nothing beside it; elsewhere a clean-up on
// termination removes it. Any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Writes the parts one after the other as the file at `path` (UTF-8). executable: the file may
// be run (mode 0755 on Linux; Windows runs any file by its name). The error's text on failure,
// when nothing is left behind but what was at `path` before.
std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::vector<std::span<const uint8_t>>& parts,
                                               bool executable);

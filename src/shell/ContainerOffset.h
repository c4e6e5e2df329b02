#pragma once
// The offset slot: a marked 8-byte slot in the viewer executable that a step after linking fills
// with the executable's final size, which is where a player file's container begins.
//
// The slot is a 16-byte marker followed by the value (little-endian uint64). The marker occurs once
// in a stamped executable: the code that searches for it takes its pattern from the slot itself,
// so the searching code holds no second copy. All functions may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>

// The container offset of the running executable: the value its own slot was stamped with
// (0 in an executable that was never stamped).
uint64_t ownContainerOffset();

// Stores the size of the executable at `path` in its offset slot. Returns a message when the file
// cannot be read or written or holds the marker not exactly once (then the file is unchanged).
std::optional<std::string> stampOffsetSlot(const std::string& path);

// The container offset recorded in the file at `path`: the value of its first offset slot, when
// that value points behind the slot and inside the file and no other slot stands in front of it
// (later occurrences belong to the appended container and are ignored). None when the file cannot
// be read or has no such slot. For a bare viewer the value equals the file's size.
std::optional<uint64_t> readOffsetSlot(const std::string& path);

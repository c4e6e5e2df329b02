#pragma once
// Writes all of bytes to a file handle (a HANDLE), in pieces that WriteFile takes; false with
// the last error set when that fails.

#include <cstdint>
#include <span>

bool writeAll(void* file, std::span<const uint8_t> bytes);

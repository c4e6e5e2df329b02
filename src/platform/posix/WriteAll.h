#pragma once
// Writes all of bytes to a file descriptor, resuming after partial writes and interruptions;
// false with errno set when that fails.

#include <cstdint>
#include <span>

bool writeAll(int fd, std::span<const uint8_t> bytes);

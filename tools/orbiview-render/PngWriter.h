#pragma once
// Writes 32-bit pixels 0x00RRGGBB as an 8-bit RGB PNG file. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Rows of width pixels, stride pixels apart, the first at first; width and height at least 1.
// The file is replaced as a whole (writeFileAtomically): a failure, or a signal that ends the
// program meanwhile, leaves what was at the path before. Returns a message when the file cannot be
// written.
std::optional<std::string> writePng(const std::string& path, const uint32_t* first, int32_t width,
                                    int32_t height, size_t stride);

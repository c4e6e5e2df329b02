#pragma once
// The bytes of the projection kernel module (pano_math), embedded in the program at build time.

#include <cstdint>
#include <span>

std::span<const uint8_t> panoMathModuleBytes();

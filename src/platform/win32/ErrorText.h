#pragma once
// The system's message for a Windows error code (GetLastError), UTF-8, without the line end.

#include <cstdint>
#include <string>

std::string errorText(uint32_t code);

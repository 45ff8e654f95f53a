// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An input given as "-": the bytes of standard input, read whole before anything is decoded, as a
// file is, and held to the same size limit.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// How messages name standard input.
inline constexpr const char* kStandardInputName = "standard input";

// Reads standard input to its end. Throws SwfError naming standard input when it cannot be read
// or holds more than maxSize bytes (it is read no further then).
std::vector<std::uint8_t> readStandardInput(std::uint64_t maxSize);

}  // namespace tools

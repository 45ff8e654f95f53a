// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flags of a FileAttributes tag, the first tag of a file from version 8 on: how a player
// runs the movie.
#include <cstdint>

namespace swf::FileAttributeFlag {

inline constexpr std::uint32_t UseNetwork = 0x01;
inline constexpr std::uint32_t ActionScript3 = 0x08;  // the movie runs ActionScript 3, never older code
inline constexpr std::uint32_t HasMetadata = 0x10;    // a Metadata tag describes the file
inline constexpr std::uint32_t UseGpu = 0x20;
inline constexpr std::uint32_t UseDirectBlit = 0x40;

}  // namespace swf::FileAttributeFlag

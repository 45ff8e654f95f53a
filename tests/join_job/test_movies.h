// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SWF inputs for the join's tests, its screenshots and its benchmark.
#include <cstdint>
#include <string>

#include "swf_builder.h"

namespace vantorel::testing {

// A small movie of `frames` frames that shows an edit text with `text` in it; with code, its first
// frame also steps to the next frame (code that counts frames).
fixtures::Bytes smallMovie(int frames, const std::string& text, std::uint16_t frameRate = 24 << 8,
                           bool withCode = false, std::uint8_t version = 10);
// Large inputs come from fixtures::largeMovie.
using fixtures::largeMovie;

}  // namespace vantorel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A summary of an ActionScript 3 bytecode (ABC) block: its version and the classes it declares.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace swf {

struct AbcSummary {
    std::uint16_t minorVersion = 0;
    std::uint16_t majorVersion = 0;
    std::vector<std::string> classNames;  // qualified where a namespace is known: "pkg.Name"
    std::string note;                     // empty when the class list was read completely; else why it stops
};

// Never throws: reads as much of the block as it can.
AbcSummary summarizeAbc(std::span<const std::uint8_t> abc);

}  // namespace swf

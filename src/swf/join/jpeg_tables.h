// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DefineBits images share the file's one JPEGTables tag; a joined file can hold only one, so
// each image is made self-contained instead.
#include <cstdint>
#include <span>
#include <vector>

namespace swf {

// The body of a DefineBitsJPEG2 tag holding the same image as a DefineBits body (ID first)
// whose encoding tables are in `tables` (a JPEGTables body).
std::vector<std::uint8_t> mergeJpegTables(std::span<const std::uint8_t> defineBitsBody,
                                          std::span<const std::uint8_t> tables);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a joined movie whole, so that no caller can leave out a part of it: the container and
// version, the new character IDs written over the tag bodies, the frames counted.
#include <cstdint>
#include <vector>

#include "file/writer.h"
#include "join/combine.h"

namespace swf {

// Writes the joined movie to sink in the container `compression` chooses from the inputs' and the
// version asked for, with its header's version raised to what that container needs (joined.header
// then says what was written). No sink: written nowhere, uncompressed, only to meet the errors
// writing finds. Returns the uncompressed length; throws SwfError when it cannot be written.
// progress, when given, hears how the writing goes (WriteOptions::progress).
std::uint64_t writeJoined(Combined& joined, Compression compression, ByteSink* sink,
                          const ProgressCallback& progress = {});

// The same, into bytes.
std::vector<std::uint8_t> writeJoinedToBytes(Combined& joined, Compression compression);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An older-ActionScript movie carried into an ActionScript 3 file, given a clip of the join's
// own that ends the movie's turn (code/avm1_turn_end.h): defined under an ID the movie leaves
// free, ahead of the movie's code, with the initialisation actions that define the recording
// timer functions, and placed in its first frame at a depth its main timeline never uses. The
// movie's code calls the recording functions.
#include <cstdint>
#include <deque>
#include <vector>

#include "file/movie.h"

namespace swf {

// `tags` (a whole movie's) of input `input` with the clip added. The new bodies
// live in `storage`. Throws SwfError where the movie leaves no ID or depth free.
std::vector<Tag> withTurnEnd(std::vector<Tag> tags, std::uint8_t version, std::uint32_t turnFrames, std::size_t input,
                             std::deque<std::vector<std::uint8_t>>& storage);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long a movie whose main timeline is one frame plays by itself: alone, that frame stands
// while the clips it places play on, so a turn of one frame would show only their first frame.
// The turn is held instead for the longest clip timeline its placements reach, once through.
// Clips made by code (attachMovie, new MovieClip) have no placement and are not seen.
#include <cstddef>

#include "file/movie.h"

namespace swf {

// The frames, at the movie's own rate, that the clips placed on its first main frame take to play
// once through: each DefineSprite placed there and those placed inside it, recursively, a clip
// placed on its parent's frame f counting from f. A clip that places itself again, at any depth,
// is counted once, and nesting deeper than a player would build is not followed. 0 where that
// frame places no clip. At most a timeline's 65535 frames.
std::size_t placedClipFrames(const Movie& m);

}  // namespace swf

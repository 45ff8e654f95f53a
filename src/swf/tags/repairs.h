// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What players read past without complaint, repaired on reading.
#include "base/read_stats.h"
#include "file/movie.h"

namespace swf {

// Repairs what players read past without complaint, so that the tags handed on hold nothing cut
// short: broken clip-action lists of placements and sprites whose last inner tag is cut. Each
// repair is said in the movie's warnings; `stats`, when set, accounts the rebuilt bodies.
void repairStructures(Movie& movie, ReadStats* stats);

}  // namespace swf

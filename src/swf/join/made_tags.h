// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bodies of the few tags the join makes itself: the placement of an input's clip, the
// rectangle drawn under an input whose background or stage differs from the joined file's, the
// code that keeps an input's _root its own, and a timeline's removal of an object.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "file/movie.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/records.h"

namespace swf {

// DefineShape: `area` filled with one solid colour, no outline.
std::vector<std::uint8_t> rectangleShape(std::uint16_t id, const Rect& area, const Rgba& color);

// PlaceObject2, through the placement writer.
std::vector<std::uint8_t> placeObject2(const Placement& p);

// RemoveObject2.
std::vector<std::uint8_t> removeObject2(std::uint16_t depth);

// SymbolClass: each character (0: the main timeline) bound to the class of its name.
std::vector<std::uint8_t> symbolClass(std::vector<NamedId> bindings);

// DoAction: `this._lockroot = true;` so that code inside the clip that names _root (or an
// absolute path) reaches the clip, as it reached the main timeline when the input played alone.
std::vector<std::uint8_t> lockRootAction();

// A translation in twips held within what a matrix's widest field (31 bits) can write: stages
// far apart in a hostile header would otherwise wrap around.
std::int32_t matrixTwips(std::int64_t twips);

// The matrix that shows `inner` scaled to fit `outer`, proportions kept, centred.
Matrix fitInside(const Rect& inner, const Rect& outer);

}  // namespace swf

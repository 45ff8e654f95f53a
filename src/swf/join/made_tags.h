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

// DoAction that makes the clip of an input with older code the root its code knows (run at the
// start of the clip's first frame, under the joined file's `version`):
//   this._lockroot = true;
// so that code inside the clip that names _root (or an absolute path) reaches the clip, as it
// reached the main timeline when the input played alone;
//   this.tabEnabled = false;
// since the player never puts a movie's root in the tab order, while a clip that takes button
// handlers (`_root.onRelease`, now the clip's) would be in it, first; and from version 6 on, where
// `_focusrect` of a clip is the clip's own but that of a movie's root is the player's one setting
// (false: no focused object shows a focus rectangle, and Enter presses none),
//   if (!this.hasOwnProperty("_focusrect")) {
//       _level0._focusrect = true;  // `startsTurn` only: the setting each input starts with alone
//       this.addProperty("_focusrect", function () { return _level0._focusrect; },
//                        function (v) { _level0._focusrect = v; });
//   }
// so the input's `_root._focusrect` reads and sets the player's setting (a property of the
// object's own comes before the player's, and `_level0` here is the joined file's root, the
// stage's child); the test keeps a loop of the clip back to its first frame from resetting it.
// Both names are hidden from for-in, as they are not the input's:
//   ASSetPropFlags(this, "tabEnabled,_focusrect", 1);
std::vector<std::uint8_t> ownRootAction(std::uint8_t version, bool startsTurn);

// A translation in twips held within what a matrix's widest field (31 bits) can write: stages
// far apart in a hostile header would otherwise wrap around.
Twips matrixTwips(std::int64_t twips);

// The matrix that shows `inner` scaled to fit `outer`, proportions kept, centred.
Matrix fitInside(const Rect& inner, const Rect& outer);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An input's older code as retiming sees it. A movie shown at a faster rate has each frame
// repeated; frame code runs on a frame's first repeat only (it sits before the first frame end),
// and gotos to constant frames are sent to the first repeat of their frame, on every timeline of
// the input (its clips are retimed alike). Code that reads or steps through frames itself, or
// that runs every frame, would see the repeats, and keeps the input at its own frames.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "file/movie.h"
#include "join/code_kinds.h"
#include "join/retime.h"

namespace swf {

// What in the input's code keeps it from being retimed ("_currentframe", "onClipEvent(enterFrame)",
// "ActionScript 3", ...); empty when it can be retimed.
std::string retimingBlocker(const Movie& m, const CodeKinds& kinds);

// Whether every constant frame of the input's ActionScript 3 still fits its instruction once sent
// to the output frames of `timing` (older code's always do).
bool retimedCodeFits(const Movie& m, const CodeKinds& kinds, const FrameRetiming& timing);

// A tag's body with the constant frames of its code (in a clip's inner tags too) sent to the
// output frames `timing` shows them in; nullopt when it names none. `codeVersion`: the version its
// clip events are read with; `as3`: the input runs ActionScript 3 (else older code).
std::optional<std::vector<std::uint8_t>> withCodeRetimed(std::uint16_t code, std::span<const std::uint8_t> body,
                                                         std::uint8_t codeVersion, bool as3,
                                                         const FrameRetiming& timing);

// A retimed input's tag: a clip's frames repeated, the stream of its own timeline announced per
// shown frame (`mainRepeats`: that timeline's frames are repeated, which one frame's are not),
// and the constant frames of its code sent to their first showing; nullopt when it stays as it
// is. Only the kinds `retimingTouches` names change.
bool retimingTouches(std::uint16_t code, bool as3);
std::optional<std::vector<std::uint8_t>> retimedBody(const Tag& t, const FrameRetiming& timing, bool mainRepeats,
                                                     std::uint8_t codeVersion, bool as3);

// A whole movie's tags retimed so, its own timeline's frames repeated too (where it has more than one).
std::vector<Tag> retimedTags(const Movie& m, const FrameRetiming& timing,
                             std::deque<std::vector<std::uint8_t>>& storage);

}  // namespace swf

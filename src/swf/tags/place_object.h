// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PlaceObject, PlaceObject2, PlaceObject3 and PlaceObject4 decoded into one value.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tags/records.h"

namespace swf {

// Read from a file or made by the join. The fields the join's own placements set come first,
// so that one reads {depth, character, matrix, name, clipDepth}.
struct Placement {
    std::uint16_t depth = 0;
    std::optional<std::uint16_t> character{};
    std::optional<Matrix> matrix{};
    std::optional<std::string_view> name{};
    std::optional<std::uint16_t> clipDepth{};  // the placed shape masks the depths up to this one
    bool move = false;                         // PlaceObject2+: modifies the object at depth
    std::uint32_t characterOffset = 0;         // offset of the ID in the body when present
    std::optional<ColorTransform> colorTransform{};
    std::optional<std::uint16_t> ratio{};
    std::optional<std::string_view> className{};
    std::optional<std::span<const std::uint8_t>> filters{};  // the filter list, kept as it stands
    std::optional<std::uint8_t> blendMode{};
    std::optional<std::uint8_t> cacheAsBitmap{};
    bool hasImage = false;  // PlaceObject3's flag, kept as read
    std::optional<std::uint8_t> visible{};
    std::optional<Rgba> background{};
    std::vector<ClipAction> clipActions{};
    std::uint32_t clipActionsOffset = 0;  // where they begin in the body, when present
};

// Reads a placement tag's body (code is PlaceObject, PlaceObject2, PlaceObject3 or PlaceObject4).
Placement readPlacement(ByteReader& r, std::uint16_t code, std::uint8_t version);
// The same up to its clip actions, which are left unread (clipActionsOffset says where they
// start): what is placed at which depth does not depend on how wide their event flags are.
Placement readPlacementHead(ByteReader& r, std::uint16_t code);
// Writes what readPlacement reads for PlaceObject, PlaceObject2 and PlaceObject3: the flags from
// the fields present (clip actions when the list is not empty), the fields in file order.
void appendPlacement(ByteWriter& w, const Placement& p, std::uint16_t code, std::uint8_t version);

// RemoveObject (character and depth) or RemoveObject2 (depth only).
struct Removal {
    std::optional<std::uint16_t> character;
    std::uint16_t depth = 0;
};
Removal readRemoval(ByteReader& r, std::uint16_t code);

// A placement whose clip-action list does not read whole, rebuilt so that it does.
struct ClipActionRepair {
    std::vector<std::uint8_t> body;  // the tag's new body
    std::size_t keptEvents = 0;      // whole event records kept; 0: the list and its flag are gone
    std::string problem;             // what was wrong with the list, e.g. "is cut short"
};

// For a PlaceObject2, 3 or 4 body whose clip-action list is cut short, lacks its end marker or
// holds a key press event without its key code: the body with the whole event records before
// the break (and their end marker), or without the list and its flag when none is whole.
// Nothing when the body has no clip actions or they read whole. Throws SwfError when the
// placement before its clip actions cannot be read: that is no clip-action problem.
std::optional<ClipActionRepair> repairClipActions(std::span<const std::uint8_t> body, std::uint16_t code,
                                                  std::uint8_t version);

}  // namespace swf

namespace swf {

// Clip action event flags are 16 bits in files before version 6 and 32 bits from 6 on. Returns
// the body of a PlaceObject2, 3 or 4 tag of an older file with its flags widened to 32 bits (the
// new flags zero), or nothing when it carries no clip actions.
std::optional<std::vector<std::uint8_t>> widenClipEventFlags(std::span<const std::uint8_t> body, std::uint16_t code);

}  // namespace swf

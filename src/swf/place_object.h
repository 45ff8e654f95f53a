#pragma once
// PlaceObject, PlaceObject2, PlaceObject3 and PlaceObject4 decoded into one value.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "records.h"

namespace swf {

struct Placement {
    std::uint16_t depth = 0;
    bool move = false;                       // PlaceObject2+: modifies the object at depth
    std::optional<std::uint16_t> character;
    std::uint32_t characterOffset = 0;       // offset of the ID in the body when present
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::uint16_t> ratio;
    std::optional<std::string_view> name;
    std::optional<std::uint16_t> clipDepth;
    std::optional<std::string_view> className;
    bool hasFilters = false;
    std::optional<std::uint8_t> blendMode;
    std::optional<std::uint8_t> cacheAsBitmap;
    std::optional<std::uint8_t> visible;
    std::optional<Rgba> background;
    std::vector<ClipAction> clipActions;
    std::uint32_t clipActionsOffset = 0;  // where they begin in the body, when present
};

// Reads a placement tag's body (code is PlaceObject, PlaceObject2, PlaceObject3 or PlaceObject4).
Placement readPlacement(ByteReader& r, std::uint16_t code, std::uint8_t version);

}  // namespace swf

namespace swf {

// Clip action event flags are 16 bits in files before version 6 and 32 bits from 6 on. Returns
// the body of a PlaceObject2, 3 or 4 tag of an older file with its flags widened to 32 bits (the
// new flags zero), or nothing when it carries no clip actions.
std::optional<std::vector<std::uint8_t>> widenClipEventFlags(std::span<const std::uint8_t> body, std::uint16_t code);

}  // namespace swf

#pragma once
// DefineButton and DefineButton2, read once for the character finder, the dump and the join:
// the button records (the characters a button shows) and where its actions are.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "tags/records.h"

namespace swf {

struct ButtonRecord {
    std::uint8_t states = 0;  // the record's flag byte: which states show it, filters, blend mode
    std::uint16_t character = 0;
    std::uint32_t characterOffset = 0;  // offset of the character ID in the body
    std::uint16_t depth = 0;
    Matrix matrix;
    std::optional<ColorTransform> colorTransform;  // DefineButton2 only
    bool hasFilters = false;
    std::optional<std::uint8_t> blendMode;
};

struct Button {
    std::uint16_t id = 0;  // at offset 0 of the body
    bool trackAsMenu = false;  // DefineButton2 only
    // DefineButton2: where its condition actions start, counted from the field's own offset
    // (3); 0: it has none.
    std::uint16_t actionOffset = 0;
    std::vector<ButtonRecord> records;
    // DefineButton: its actions, the rest of the body after the records.
    std::span<const std::uint8_t> actions;
    std::uint64_t actionsAt = 0;  // absolute offset of those actions
};

// Reads a DefineButton or DefineButton2 body (code says which) up to the end of its records;
// for a DefineButton also takes its actions.
Button readButton(ByteReader& r, std::uint16_t code);

}  // namespace swf

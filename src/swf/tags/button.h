// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DefineButton and DefineButton2, read once for the character finder, the dump and the join:
// the button records (the characters a button shows), its actions and DefineButton2's condition
// actions; written back by their mirror.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "tags/records.h"

namespace swf {

struct ButtonRecord {
    std::uint8_t states = 0;  // the record's flag byte: which states show it, filters, blend mode
    std::uint16_t character = 0;
    std::uint32_t characterOffset = 0;  // offset of the character ID in the body
    std::uint16_t depth = 0;
    Matrix matrix;
    std::optional<ColorTransform> colorTransform;          // DefineButton2 only
    std::optional<std::span<const std::uint8_t>> filters;  // the filter list, kept as it stands
    std::optional<std::uint8_t> blendMode;
};

// One of DefineButton2's condition actions: the transitions and keys that run it, and its code.
struct ButtonCondition {
    std::uint16_t conditions = 0;
    std::span<const std::uint8_t> actions{};
    std::uint64_t actionsAt = 0;  // absolute offset of the actions

    // The same conditions and code, wherever it was read.
    bool operator==(const ButtonCondition& o) const {
        return conditions == o.conditions && std::ranges::equal(actions, o.actions);
    }
};

struct Button {
    std::uint16_t id = 0;      // at offset 0 of the body
    bool trackAsMenu = false;  // DefineButton2 only
    // DefineButton2: where its condition actions start, counted from the field's own offset
    // (3); 0: it has none.
    std::uint16_t actionOffset = 0;
    std::vector<ButtonRecord> records{};
    // DefineButton: its actions, the rest of the body after the records.
    std::span<const std::uint8_t> actions{};
    std::uint64_t actionsAt = 0;  // absolute offset of those actions
    // DefineButton2: its condition actions, once readButtonConditions has read them.
    std::vector<ButtonCondition> conditions{};
};

// Reads a DefineButton or DefineButton2 body (code says which) up to the end of its records;
// for a DefineButton also takes its actions.
Button readButton(ByteReader& r, std::uint16_t code);
// DefineButton2: reads the condition actions where button.actionOffset points (none when it is
// 0) into button.conditions, as far as the data goes: on a damaged record it throws SwfError
// with the whole records before it already in the list.
void readButtonConditions(ByteReader& r, Button& button);
// Writes what both read; actionOffset is worked out from the records, and the last condition
// action gets the size 0 that ends the list.
void appendButton(ByteWriter& w, const Button& b, std::uint16_t code);

}  // namespace swf

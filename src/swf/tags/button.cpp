// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/button.h"

#include "base/tag_codes.h"

namespace swf {

Button readButton(ByteReader& r, std::uint16_t code) {
    const bool v2 = code == TagCode::DefineButton2;
    Button b;
    b.id = r.u16();
    if (v2) {
        const std::span<const std::uint8_t> head = r.bytes(3);  // menu flag, offset of the actions
        if (head.size() == 3) {
            b.trackAsMenu = head[0] & 0x01;
            b.actionOffset = u16At(head, 1);
        }
    }
    while (true) {
        const std::uint8_t flags = r.u8();
        if (flags == 0) break;  // end of button records
        ButtonRecord& record = b.records.emplace_back();
        record.states = flags;
        // Must be taken before the ID is read, so that it points at the ID's first byte.
        record.characterOffset = std::uint32_t(r.pos());
        record.character = r.u16();
        record.depth = r.u16();
        record.matrix = readMatrix(r);
        if (!v2) continue;
        record.colorTransform = readColorTransform(r, true);
        if (flags & 0x10) {
            const std::size_t start = r.pos();
            skipFilterList(r);
            // The list is skipped only to find its length; its bytes are then kept as a view into
            // the body.
            record.filters = r.data().subspan(start, r.pos() - start);
        }
        if (flags & 0x20) record.blendMode = r.u8();
    }
    if (!v2) {
        b.actionsAt = r.absolute();
        b.actions = r.rest();
    }
    return b;
}

// The reader must span the whole tag body, as the seek is absolute within it.
void readButtonConditions(ByteReader& r, Button& button) {
    if (button.actionOffset == 0) return;
    // With no records but the closing 0, the offset is 3 and the conditions start at byte 6: 2
    // bytes of ID, 1 of flag, 2 of offset, 1 of records.
    r.seek(3 + std::size_t(button.actionOffset));  // the offset counts from its own field
    while (!r.atEnd()) {
        const std::size_t here = r.pos();
        const std::uint16_t size = r.u16();
        ButtonCondition condition;
        condition.conditions = r.u16();
        // A size counts from its own field, so 4 means no actions at all; 0 means the record fills
        // the rest of the tag.
        const std::size_t end = size ? here + size : r.size();
        // The first test catches sizes 1 to 3, which would end inside the record's own header and
        // make the subtraction below wrap round.
        if (end < r.pos() || end > r.size()) r.fail("button condition action runs past the end of the tag");
        condition.actionsAt = r.absolute();
        condition.actions = r.bytes(end - r.pos());
        button.conditions.push_back(condition);
        if (size == 0) break;
    }
}

namespace {

void appendRecords(ByteWriter& w, const Button& b, bool v2) {
    for (const ButtonRecord& record : b.records) {
        w.u8(record.states);
        w.u16(record.character);
        w.u16(record.depth);
        appendMatrix(w, record.matrix);
        if (!v2) continue;
        // DefineButton2 records have no flag for the color transform, so one is written even when
        // the record holds none.
        appendColorTransform(w, record.colorTransform.value_or(ColorTransform{.hasAlpha = true}));
        if (record.states & 0x10) w.bytes(record.filters.value_or(std::span<const std::uint8_t>{}));
        if (record.states & 0x20) w.u8(record.blendMode.value_or(0));
    }
    w.u8(0);  // end of button records
}

void appendConditions(ByteWriter& w, const std::vector<ButtonCondition>& conditions) {
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const ButtonCondition& c = conditions[i];
        const bool last = i + 1 == conditions.size();
        // The 4 covers the size and condition fields: 10 bytes of actions give 14, or 0 in the
        // last record.
        w.u16(last ? 0 : std::uint16_t(4 + c.actions.size()));
        w.u16(c.conditions);
        w.bytes(c.actions);
    }
}

}  // namespace

void appendButton(ByteWriter& w, const Button& b, std::uint16_t code) {
    const bool v2 = code == TagCode::DefineButton2;
    w.u16(b.id);
    if (!v2) {
        appendRecords(w, b, false);
        w.bytes(b.actions);
        return;
    }
    // The records go to a buffer of their own because the offset written before them depends on
    // their size.
    ByteWriter records;
    appendRecords(records, b, true);
    w.u8(b.trackAsMenu ? 0x01 : 0x00);
    // The 2 is the offset field itself, since readButtonConditions counts from its start.
    w.u16(b.conditions.empty() ? 0 : std::uint16_t(2 + records.size()));
    w.bytes(records.buffer());
    appendConditions(w, b.conditions);
}

}  // namespace swf

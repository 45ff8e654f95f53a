// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_writer.h"

#include <utility>

#include "base/error.h"
#include "code/avm1_records.h"

namespace swf::avm1 {

namespace {

// Builds AVM1 code record by record in one growing byte buffer. The push methods turn their
// arguments into entries of a temporary payload, which is then written as a single record.
// Function and with blocks are written straight after a header record that holds their size, so a
// block must be complete before its header is made. Calls chain until the closing one moves the
// buffer out.
PushValue pushed(std::uint8_t type, std::uint32_t bits = 0) {
    PushValue v;
    v.type = type;
    v.bits = bits;
    return v;
}

PushValue pushedString(std::string_view text) {
    PushValue v = pushed(PushString);
    v.string.text = text;
    return v;
}

}  // namespace

CodeWriter& CodeWriter::action(Action a) {
    appendRecord(w_, a);
    return *this;
}

CodeWriter& CodeWriter::record(Action a, std::span<const std::uint8_t> payload) {
    appendRecord(w_, a, payload);
    return *this;
}

CodeWriter& CodeWriter::push(std::initializer_list<PushValue> values) {
    ByteWriter payload;
    for (const PushValue& v : values) appendPushValue(payload, v);
    return record(Push, payload.buffer());
}

CodeWriter& CodeWriter::pushStrings(std::initializer_list<std::string_view> strings) {
    ByteWriter payload;
    for (std::string_view s : strings) appendPushValue(payload, pushedString(s));
    return record(Push, payload.buffer());
}

CodeWriter& CodeWriter::pushBoolean(bool value) { return push({pushed(PushBoolean, value ? 1 : 0)}); }

// The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
CodeWriter& CodeWriter::pushInteger(std::int32_t value) { return push({pushed(PushInteger, std::uint32_t(value))}); }

CodeWriter& CodeWriter::pushNull() { return push({pushed(PushNull)}); }

CodeWriter& CodeWriter::pushRegister(std::uint8_t r) { return push({pushed(PushRegister, r)}); }

CodeWriter& CodeWriter::storeRegister(std::uint8_t r) {
    const std::uint8_t payload[] = {r};
    return record(StoreRegister, payload);
}

CodeWriter& CodeWriter::branch(Action a, std::int16_t offset) {
    ByteWriter payload;
    appendBranch(payload, {offset});
    return record(a, payload.buffer());
}

CodeWriter& CodeWriter::branchOver(Action a, const CodeWriter& skipped) {
    // The offset is a signed 16-bit number: 0x8000 bytes would turn into -32768 and branch
    // backwards.
    if (skipped.size() > 0x7FFF) throw SwfError("code the join writes grew past a branch's reach");
    // Only the branch is written here; the caller must append the skipped code next, with nothing
    // between. Ten skipped bytes give offset 10, which lands just after them.
    return branch(a, std::int16_t(skipped.size()));
}

CodeWriter& CodeWriter::defineFunction(std::string_view name, std::initializer_list<std::string_view> params,
                                       const CodeWriter& body) {
    // The size field has 16 bits, so a body of 0x10000 bytes would be recorded as 0.
    if (body.size() > 0xFFFF) throw SwfError("code the join writes grew past a function's reach");
    ByteWriter head;
    appendDefineFunction(head, {.name = name, .params = params, .codeSize = std::uint16_t(body.size())});
    record(DefineFunction, head.buffer());
    // The body lies after the record and is not counted in the record's own payload length, only
    // in codeSize.
    return code(body);
}

CodeWriter& CodeWriter::with(std::span<const std::uint8_t> block) {
    if (block.size() > 0xFFFF) throw SwfError("code the join writes grew past a with block's reach");
    ByteWriter head;
    appendWith(head, {std::uint16_t(block.size())});
    record(With, head.buffer());
    w_.bytes(block);
    return *this;
}

CodeWriter& CodeWriter::code(const CodeWriter& other) {
    w_.bytes(other.w_.buffer());
    return *this;
}

std::vector<std::uint8_t> CodeWriter::end() {
    w_.u8(End);
    // The buffer is moved out, so this must be the last call on the writer.
    return std::move(w_.buffer());
}

}  // namespace swf::avm1

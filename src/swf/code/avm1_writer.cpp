// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_writer.h"

#include <utility>

#include "base/error.h"

namespace swf::avm1 {

// Appends AVM1 actions to one byte buffer, each call returning the writer so that calls chain in
// the order the bytes lie. Payloads go through record, which puts their length in front. Blocks
// are built in writers of their own first, because branchOver and defineFunction need their
// finished size. end adds the closing action and gives the buffer away, so it must come last.
CodeWriter& CodeWriter::action(Action a) {
    w_.u8(a);
    return *this;
}

// The length field has 16 bits, so a payload may hold at most 65535 bytes.
CodeWriter& CodeWriter::record(Action a, std::span<const std::uint8_t> payload) {
    w_.u8(a);
    w_.u16(std::uint16_t(payload.size()));
    w_.bytes(payload);
    return *this;
}

CodeWriter& CodeWriter::pushStrings(std::initializer_list<std::string_view> strings) {
    ByteWriter values;
    for (std::string_view s : strings) {
        values.u8(PushString);
        values.cstring(s);
    }
    return record(Push, values.buffer());
}

CodeWriter& CodeWriter::pushBoolean(bool value) {
    const std::uint8_t values[] = {PushBoolean, std::uint8_t(value ? 1 : 0)};
    return record(Push, values);
}

CodeWriter& CodeWriter::pushInteger(std::int32_t value) {
    ByteWriter values;
    values.u8(PushInteger);
    values.u32(std::uint32_t(value));
    return record(Push, values.buffer());
}

CodeWriter& CodeWriter::pushNull() {
    const std::uint8_t values[] = {PushNull};
    return record(Push, values);
}

CodeWriter& CodeWriter::pushRegister(std::uint8_t r) {
    const std::uint8_t values[] = {PushRegister, r};
    return record(Push, values);
}

CodeWriter& CodeWriter::storeRegister(std::uint8_t r) {
    const std::uint8_t payload[] = {r};
    return record(StoreRegister, payload);
}

CodeWriter& CodeWriter::branch(Action a, std::int16_t offset) {
    ByteWriter payload;
    payload.u16(std::uint16_t(offset));
    return record(a, payload.buffer());
}

// Writes only the branch; the caller appends the skipped block right after it. Offsets count from
// the end of the branch record and are signed, hence the limit of 32767.
CodeWriter& CodeWriter::branchOver(Action a, const CodeWriter& skipped) {
    if (skipped.size() > 0x7FFF) throw SwfError("code the join writes grew past a branch's reach");
    return branch(a, std::int16_t(skipped.size()));
}

CodeWriter& CodeWriter::defineFunction(std::string_view name, std::initializer_list<std::string_view> params,
                                       const CodeWriter& body) {
    if (body.size() > 0xFFFF) throw SwfError("code the join writes grew past a function's reach");
    ByteWriter head;
    head.cstring(name);
    head.u16(std::uint16_t(params.size()));
    for (std::string_view p : params) head.cstring(p);
    // The body follows the record and is counted here, not in the record's own length.
    head.u16(std::uint16_t(body.size()));
    record(DefineFunction, head.buffer());
    return code(body);
}

CodeWriter& CodeWriter::code(const CodeWriter& other) {
    w_.bytes(other.w_.buffer());
    return *this;
}

std::vector<std::uint8_t> CodeWriter::end() {
    w_.u8(End);
    return std::move(w_.buffer());
}

}  // namespace swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of AVM1 action records, decoded and written here only: the record header, the values
// of a Push, the entries of a ConstantPool, a branch's offset, and the fields of the records that
// own blocks of code after them (DefineFunction, DefineFunction2, With, Try). Each reader has its
// writer beside it, and a record read whole and written again gives its bytes. Internal to the
// engine.
//
// Fields are read by a lenient reader (ShortData::ReadsZero): running out of bytes stops it and
// gives zeros, so a listing can show a damaged record as far as it goes, while a caller that must
// not guess checks ok() afterwards. Every list read here grows by at least one byte of input per
// entry, so counts from hostile data cannot make large allocations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "code/avm1_opcodes.h"

namespace swf::avm1 {

// One record as it lies in its block.
struct Record {
    std::uint8_t action = 0;
    std::size_t offset = 0;                 // of the action byte, in the block
    std::size_t length = 0;                 // the payload length the header declares; 0 below 0x80
    bool headerCut = false;                 // a record from 0x80 on without both length bytes
    std::span<const std::uint8_t> payload;  // the part of the declared payload that is present

    bool complete() const { return !headerCut && payload.size() == length; }
    std::size_t payloadOffset() const { return offset + 3; }
    // Where the next record starts when the record is complete.
    std::size_t end() const { return hasPayload(action) ? offset + 3 + length : offset + 1; }
};

// The record at `pos` (< block.size()) of `block`.
Record readRecord(std::span<const std::uint8_t> block, std::size_t pos);
// A record: its action, then from 0x80 on its payload's length and the payload. An action below
// 0x80 has no payload.
void appendRecord(ByteWriter& w, std::uint8_t action, std::span<const std::uint8_t> payload = {});

// A lenient reader over the present part of a record's payload.
ByteReader payloadReader(const Record& record);

// The blocks of code that follow a record and belong to it, in order: a function body, a with
// body, or the try, catch and finally blocks.
struct Blocks {
    std::array<std::uint16_t, 3> sizes{};
    int count = 0;

    void add(std::uint16_t size) { sizes[std::size_t(count++)] = size; }
    std::size_t total() const { return std::size_t(sizes[0]) + sizes[1] + sizes[2]; }
};

// A string in a payload, with its offset in that payload.
struct PayloadString {
    std::string_view text;
    std::size_t offset = 0;
};

struct PushValue {
    std::uint8_t type = 0;
    bool known = true;          // false for a type it does not know: nothing after it can be read
    PayloadString string;       // PushString
    std::uint32_t bits = 0;     // the 8-, 16- or 32-bit value; the high half of a PushDouble
    std::uint32_t lowBits = 0;  // the low half of a PushDouble
};
PushValue readPushValue(ByteReader& r);
// A value of a type it does not know is written as its type alone.
void appendPushValue(ByteWriter& w, const PushValue& v);

struct ConstantPoolEntries {
    unsigned count = 0;                  // as declared
    std::vector<PayloadString> entries;  // as many as were present, the last possibly cut short
};
ConstantPoolEntries readConstantPool(ByteReader& r);
// The count as declared, then the entries.
void appendConstantPool(ByteWriter& w, const ConstantPoolEntries& pool);

// Jump and If: the distance from the end of the record to the action they go to.
struct BranchFields {
    std::int16_t offset = 0;
};
BranchFields readBranch(ByteReader& r);
void appendBranch(ByteWriter& w, const BranchFields& b);

struct DefineFunctionFields {
    std::string_view name;
    std::vector<std::string_view> params;
    std::uint16_t codeSize = 0;

    Blocks blocks() const;
};
DefineFunctionFields readDefineFunction(ByteReader& r);
void appendDefineFunction(ByteWriter& w, const DefineFunctionFields& f);

struct RegisterParam {
    std::uint8_t reg = 0;  // 0: the parameter lives by name, not in a register
    std::string_view name;
};

struct DefineFunction2Fields {
    std::string_view name;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;
    std::vector<RegisterParam> params;
    std::uint16_t codeSize = 0;

    Blocks blocks() const;
};
DefineFunction2Fields readDefineFunction2(ByteReader& r);
void appendDefineFunction2(ByteWriter& w, const DefineFunction2Fields& f);

struct WithFields {
    std::uint16_t size = 0;  // of the with block's code

    Blocks blocks() const;
};
WithFields readWith(ByteReader& r);
void appendWith(ByteWriter& w, const WithFields& f);

struct TryFields {
    std::uint8_t flags = 0;
    std::uint16_t trySize = 0, catchSize = 0, finallySize = 0;
    bool sizesRead = false;  // the catch target after the sizes may still be missing
    std::uint8_t catchRegister = 0;
    std::string_view catchName;

    Blocks blocks() const;
};
TryFields readTry(ByteReader& r);
void appendTry(ByteWriter& w, const TryFields& t);

// The blocks a record owns, read from its payload: none for records that own none, nullopt when
// the payload is too short for the sizes. A Try's blocks are known from its sizes alone, before
// the catch target.
std::optional<Blocks> readOwnedBlocks(std::uint8_t action, ByteReader& r);

}  // namespace swf::avm1

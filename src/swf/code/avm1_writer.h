// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing AVM1 code that the join makes itself, through the named actions, each record by the
// writer beside its reader (avm1_records.h). Internal to the engine.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_writer.h"
#include "code/avm1_opcodes.h"
#include "code/avm1_records.h"

namespace swf::avm1 {

class CodeWriter {
public:
    // An action below 0x80, which has no payload.
    CodeWriter& action(Action a);
    // An action record with its payload and the payload's length.
    CodeWriter& record(Action a, std::span<const std::uint8_t> payload);
    // One Push of the given values, in order.
    CodeWriter& push(std::initializer_list<PushValue> values);
    // One Push of the given strings, in order.
    CodeWriter& pushStrings(std::initializer_list<std::string_view> strings);
    CodeWriter& pushBoolean(bool value);
    CodeWriter& pushInteger(std::int32_t value);
    CodeWriter& pushNull();
    CodeWriter& pushRegister(std::uint8_t r);
    CodeWriter& storeRegister(std::uint8_t r);
    // If or Jump by `offset` bytes from the end of the branch.
    CodeWriter& branch(Action a, std::int16_t offset);
    // If or Jump over the code `skipped`, which follows.
    CodeWriter& branchOver(Action a, const CodeWriter& skipped);
    // A named function of the given parameters (DefineFunction, understood from version 5 on).
    CodeWriter& defineFunction(std::string_view name, std::initializer_list<std::string_view> params,
                               const CodeWriter& body);
    // A With of the block given, which follows it (the object is pushed before).
    CodeWriter& with(std::span<const std::uint8_t> block);
    // Code written by another writer, without its End.
    CodeWriter& code(const CodeWriter& other);
    std::size_t size() const { return w_.buffer().size(); }
    // Ends the code with the End action and hands over the bytes.
    std::vector<std::uint8_t> end();

private:
    ByteWriter w_;
};

// The length of a branch record (action, length, offset).
constexpr std::size_t kBranchSize = 5;

}  // namespace swf::avm1

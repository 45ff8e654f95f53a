#pragma once
// Writing AVM1 code that the join makes itself, through the named actions. Internal to the engine.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_writer.h"
#include "code/avm1_opcodes.h"

namespace swf::avm1 {

class CodeWriter {
public:
    // An action below 0x80, which has no payload.
    CodeWriter& action(Action a);
    // An action record with its payload and the payload's length.
    CodeWriter& record(Action a, std::span<const std::uint8_t> payload);
    // One Push of the given strings, in order.
    CodeWriter& pushStrings(std::initializer_list<std::string_view> strings);
    CodeWriter& pushBoolean(bool value);
    // Ends the code with the End action and hands over the bytes.
    std::vector<std::uint8_t> end();

private:
    ByteWriter w_;
};

}  // namespace swf::avm1

#pragma once
// Builds ActionScript 1 and 2 action bytes for tests, on the shared body builder.
#include <cstdint>
#include <string_view>

#include "swf_builder.h"

namespace avm1fixture {

// Action bytes: an action below 0x80 is one byte; one from 0x80 on is a record of the action,
// its payload's 16-bit length and the payload.
struct Code : fixtures::BasicBody<Code> {
    Code& op(unsigned action) { return u8(std::uint8_t(action)); }
    Code& record(unsigned action, const Code& payload = {}) {
        u8(std::uint8_t(action)).u16(std::uint16_t(payload.size()));
        return append(payload);
    }
    Code& pushString(std::string_view s) { return record(0x96, Code().u8(0).str(s)); }
};

}  // namespace avm1fixture

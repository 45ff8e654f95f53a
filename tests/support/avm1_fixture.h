// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds ActionScript 1 and 2 action bytes for tests, on the shared body builder.
#include <cstdint>
#include <initializer_list>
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

// Records that own blocks, with their sizes from the blocks given.
inline Code constantPool(std::initializer_list<std::string_view> entries) {
    Code p;
    p.u16(unsigned(entries.size()));
    for (auto e : entries) p.str(e);
    return Code().record(0x88, p);
}

inline Code defineFunction2(std::string_view name, const Code& body) {
    Code header;
    header.str(name).u16(1).u8(3).u16(0x0002).u8(1).str("arg").u16(unsigned(body.size()));
    return Code().record(0x8E, header).append(body);
}

inline Code defineFunction(std::string_view name, const Code& body) {
    Code header;
    header.str(name).u16(1).str("arg").u16(unsigned(body.size()));
    return Code().record(0x9B, header).append(body);
}

inline Code withBlock(const Code& body) { return Code().record(0x94, Code().u16(unsigned(body.size()))).append(body); }

inline Code tryBlocks(const Code& tryBody, const Code& catchBody, const Code& finallyBody) {
    Code header;
    header.u8(0).u16(unsigned(tryBody.size())).u16(unsigned(catchBody.size())).u16(unsigned(finallyBody.size()));
    header.str("e");
    return Code().record(0x8F, header).append(tryBody).append(catchBody).append(finallyBody);
}

}  // namespace avm1fixture

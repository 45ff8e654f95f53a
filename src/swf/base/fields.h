// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs of fixed fields, read and written by one call each in file order, so that a structure's
// reader and its writer name the same fields in the same order. A field's type gives its form:
// std::uint8_t, std::uint16_t, std::int16_t and std::uint32_t little-endian, std::string_view a
// NUL-ended string. ABC's variable-length integers take the U30 calls.
#include <cstdint>
#include <string_view>
#include <tuple>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

namespace field_forms {
inline void read(ByteReader& r, std::uint8_t& v) { v = r.u8(); }
inline void read(ByteReader& r, std::uint16_t& v) { v = r.u16(); }
inline void read(ByteReader& r, std::int16_t& v) { v = r.s16(); }
inline void read(ByteReader& r, std::uint32_t& v) { v = r.u32(); }
inline void read(ByteReader& r, std::string_view& v) { v = r.cstring(); }

inline void append(ByteWriter& w, std::uint8_t v) { w.u8(v); }
inline void append(ByteWriter& w, std::uint16_t v) { w.u16(v); }
inline void append(ByteWriter& w, std::int16_t v) { w.u16(std::uint16_t(v)); }
inline void append(ByteWriter& w, std::uint32_t v) { w.u32(v); }
inline void append(ByteWriter& w, std::string_view v) { w.cstring(v); }
}  // namespace field_forms

template <typename... Field>
void readFields(ByteReader& r, Field&... fields) {
    (field_forms::read(r, fields), ...);
}

template <typename... Field>
void appendFields(ByteWriter& w, const Field&... fields) {
    (field_forms::append(w, fields), ...);
}

template <typename... Field>
void readU30Fields(ByteReader& r, Field&... fields) {
    ((fields = r.u30()), ...);
}

template <typename... Field>
void appendU30Fields(ByteWriter& w, const Field&... fields) {
    (w.u30(fields), ...);
}

// A structure made of such fields alone names them once, in file order:
//     static auto fields(auto& self) { return std::tie(self.first, self.second); }
// and is read and written whole by these two.
template <typename Structure>
Structure readStructure(ByteReader& r) {
    Structure value;
    std::apply([&r](auto&... f) { readFields(r, f...); }, Structure::fields(value));
    return value;
}

template <typename Structure>
void appendStructure(ByteWriter& w, const Structure& value) {
    std::apply([&w](const auto&... f) { appendFields(w, f...); }, Structure::fields(value));
}

}  // namespace swf

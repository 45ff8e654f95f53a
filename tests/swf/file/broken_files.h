// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Slightly broken files that players show without complaint, one of each kind, and files that
// players refuse. The engine's tests and the tools' tests check the same table.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/tag_codes.h"
#include "file/movie.h"
#include "swf_builder.h"

namespace fixtures {

struct BrokenKind {
    const char* name;
    std::function<Bytes()> make;
    std::size_t repairs;            // warnings the reader gives, one for each
    std::vector<const char*> says;  // parts of those warnings, in order
    // What the movie the reader hands on holds instead of the broken part.
    std::function<void(const swf::Movie&)> check;
};

struct RefusedKind {
    const char* name;
    std::function<Bytes()> make;
    const char* says;  // a part of the error
};

namespace broken {

namespace C = swf::TagCode;

inline Bytes square(std::uint16_t id) {
    return tag(C::DefineShape, Body().u16(id).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align());
}

inline Bytes withDeclaredLength(Bytes file, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) file[4 + i] = std::uint8_t(length >> (8 * i));
    return file;
}

// A record with a long header whose stated length is `stated`, holding `body`.
inline Bytes overrunningRecord(std::uint16_t code, const Bytes& body, std::uint32_t stated) {
    Bytes record = tag(code, body, true);
    for (int i = 0; i < 4; ++i) record[2 + i] = std::uint8_t(stated >> (8 * i));
    return record;
}

// A whole file with no End tag whose last record states more bytes than it holds. The header
// declares exactly the bytes present.
inline Bytes endingInOverrun(std::vector<Bytes> tags, const Bytes& last) {
    tags.push_back(last);
    MovieSpec spec;
    spec.endTag = false;
    return movie(tags, spec);
}

// A placement of character 1 at depth 1 with the given clip-action bytes (version 6 or later).
inline Bytes placementWithClipActions(const Bytes& clipActions) {
    return tag(C::PlaceObject2, Body().u8(0x82).u16(1).u16(1).raw(clipActions));
}

// A clip event record with 32-bit flags: events, size, the record's bytes.
inline Bytes clipEvent(std::uint32_t events, const Bytes& record) {
    return Body().u32(events).u32(std::uint32_t(record.size())).raw(record);
}

inline constexpr std::uint32_t kLoadEvent = 0x00000001, kKeyPressEvent = 0x00020000;
inline const Bytes kStopAction = {0x07, 0x00};  // Stop, end of actions

inline Bytes placedSquareFile(std::vector<Bytes> more, bool endTag = true) {
    std::vector<Bytes> tags = {square(1), tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)), tag(C::ShowFrame, {})};
    tags.insert(tags.end(), more.begin(), more.end());
    MovieSpec spec;
    spec.endTag = endTag;
    return movie(tags, spec);
}

}  // namespace broken

// The number of a movie's tags with the given code.
inline std::size_t countTags(const swf::Movie& m, std::uint16_t code) {
    std::size_t n = 0;
    for (const swf::Tag& t : m.tags) n += t.code == code;
    return n;
}

inline void PrintTo(const BrokenKind& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const RefusedKind& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenKind> brokenKinds();
std::vector<RefusedKind> refusedKinds();

}  // namespace fixtures

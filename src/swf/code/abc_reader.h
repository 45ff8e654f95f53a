#pragma once
// Reading pieces shared by everything in the engine that walks an ActionScript 3 bytecode (ABC)
// block: the sections of the block whose layout alone decides where the next section starts.
// Internal to the engine.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/byte_reader.h"

namespace swf::abc_detail {

// ABC blocks are read by a lenient ByteReader: a damaged block still gives what it holds before
// the damage, and where the reader stopped says where the damage is.
using AbcReader = ByteReader;

inline AbcReader abcReader(std::span<const std::uint8_t> block) { return ByteReader(block, 0, ShortData::ReadsZero); }

// Constant pools count their implicit entry 0, so a count of 0 or 1 means no entries follow.
inline std::uint32_t entryCount(std::uint32_t count) { return count ? count - 1 : 0; }

namespace multiname_kind {
constexpr std::uint8_t QName = 0x07, QNameA = 0x0D;
constexpr std::uint8_t RTQName = 0x0F, RTQNameA = 0x10;
constexpr std::uint8_t RTQNameL = 0x11, RTQNameLA = 0x12;
constexpr std::uint8_t Multiname = 0x09, MultinameA = 0x0E;
constexpr std::uint8_t MultinameL = 0x1B, MultinameLA = 0x1C;
constexpr std::uint8_t TypeName = 0x1D;
}  // namespace multiname_kind

// One multiname pool entry, as far as names are concerned; a TypeName keeps nothing.
struct AbcMultiname {
    std::uint8_t kind = 0;
    std::uint32_t ns = 0;     // namespace index of a QName; 0 for every other kind
    std::uint32_t name = 0;   // string index; 0 when the kind has no name of its own
    std::uint32_t nsSet = 0;  // namespace set index of a Multiname, MultinameL and their A forms
};

inline AbcMultiname readMultiname(AbcReader& r) {
    namespace k = multiname_kind;
    const std::size_t start = r.pos();
    AbcMultiname m;
    m.kind = r.u8();
    switch (m.kind) {
        case k::QName:
        case k::QNameA:
            m.ns = r.u30();
            m.name = r.u30();
            break;
        case k::RTQName:
        case k::RTQNameA:
            m.name = r.u30();
            break;
        case k::RTQNameL:
        case k::RTQNameLA:
            break;
        case k::Multiname:
        case k::MultinameA:
            m.name = r.u30();
            m.nsSet = r.u30();
            break;
        case k::MultinameL:
        case k::MultinameLA:
            m.nsSet = r.u30();
            break;
        case k::TypeName:  // a generic type and its parameters
            r.u30();
            r.skipU30s(r.u30());
            break;
        default: {
            char reason[48];
            std::snprintf(reason, sizeof reason, "unknown multiname kind 0x%02x", unsigned(m.kind));
            r.stop(start, reason);
            break;
        }
    }
    return m;
}

inline void skipMethodSignatures(AbcReader& r) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t params = r.u30();
        r.u30();  // return type
        r.skipU30s(params);
        r.u30();  // name
        const std::uint8_t flags = r.u8();
        if (flags & 0x08) {  // optional parameters: a value index and its kind each
            const std::uint32_t optional = r.u30();
            for (std::uint32_t j = 0; j < optional && r.ok(); ++j) {
                r.u30();
                r.u8();
            }
        }
        if (flags & 0x80) r.skipU30s(params);  // parameter names
    }
}

inline void skipMetadata(AbcReader& r) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        r.u30();  // name
        const std::uint32_t items = r.u30();
        for (std::uint32_t j = 0; j < items && r.ok(); ++j) r.skipU30s(2);  // key, value
    }
}

// Reads a trait list, handing the multiname index that names each trait to `onName`.
template <typename OnName>
void readTraits(AbcReader& r, OnName&& onName) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t name = r.u30();
        const std::size_t kindAt = r.pos();
        const std::uint8_t kindAndAttributes = r.u8();
        switch (kindAndAttributes & 0x0f) {
            case 0:  // slot
            case 6:  // const
                r.skipU30s(2);  // slot id, type name
                if (r.u30()) r.u8();  // a default value has its kind after it
                break;
            case 1:  // method
            case 2:  // getter
            case 3:  // setter
            case 4:  // class
            case 5:  // function
                r.skipU30s(2);
                break;
            default: {
                char reason[40];
                std::snprintf(reason, sizeof reason, "unknown trait kind %u", unsigned(kindAndAttributes & 0x0f));
                r.stop(kindAt, reason);
                break;
            }
        }
        if (kindAndAttributes & 0x40) r.skipU30s(r.u30());  // metadata indices
        if (r.ok()) onName(name);
    }
}

inline void skipTraits(AbcReader& r) {
    readTraits(r, [](std::uint32_t) {});
}

// The instance half of a class after the multiname that names it.
inline void skipInstanceAfterName(AbcReader& r) {
    r.u30();  // super class
    const std::uint8_t flags = r.u8();
    if (flags & 0x08) r.u30();  // protected namespace
    r.skipU30s(r.u30());        // interfaces
    r.u30();                    // instance initialiser
    skipTraits(r);
}

}  // namespace swf::abc_detail

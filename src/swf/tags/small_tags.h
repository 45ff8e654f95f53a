// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tags of a field or two that the dump shows: ScriptLimits, Metadata, the heads of DoABC,
// DoInitAction and DefineSprite (what comes before their code or their tags). Each is read and
// written whole by readStructure / appendStructure (base/fields.h); DefineSprite's head, which
// the tag stream reads too, has its reader and writer in file/sprite_head.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "base/error.h"
#include "base/fields.h"
#include "base/tag_codes.h"
#include "file/sprite_head.h"

namespace swf {

struct ScriptLimits {
    std::uint16_t maxRecursionDepth = 0;
    std::uint16_t timeoutSeconds = 0;
    static auto fields(auto& self) { return std::tie(self.maxRecursionDepth, self.timeoutSeconds); }
};

// Metadata: one string (XML, as the file has it).
struct MetadataTag {
    std::string_view xml;
    static auto fields(auto& self) { return std::tie(self.xml); }
};

// DoABC: its flags and name; the bytecode follows. (DoABCDefine has no head.)
struct AbcHead {
    std::uint32_t flags = 0;
    std::string_view name;
    static auto fields(auto& self) { return std::tie(self.flags, self.name); }
};

// Where the bytecode of a DoABC (after its head) or a DoABCDefine (all of it) starts; the body's
// end when the head is cut short.
inline std::size_t abcBlockStart(std::uint16_t tagCode, std::span<const std::uint8_t> body) {
    if (tagCode != TagCode::DoABC) return 0;
    try {
        ByteReader r(body);
        readStructure<AbcHead>(r);
        return r.pos();
    } catch (const SwfError&) {
        return body.size();
    }
}

// DoInitAction: the sprite whose actions follow.
struct InitActionHead {
    std::uint16_t sprite = 0;
    static auto fields(auto& self) { return std::tie(self.sprite); }
};

}  // namespace swf

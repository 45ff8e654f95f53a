#pragma once
// Tags of a field or two that the dump shows: ScriptLimits, Metadata, the heads of DoABC,
// DoInitAction and DefineSprite (what comes before their code or their tags). Each is read and
// written whole by readStructure / appendStructure (base/fields.h).
#include <cstdint>
#include <string_view>
#include <tuple>

#include "base/fields.h"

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

// DoInitAction: the sprite whose actions follow.
struct InitActionHead {
    std::uint16_t sprite = 0;
    static auto fields(auto& self) { return std::tie(self.sprite); }
};

// DefineSprite: its ID and frame count; its tags follow.
struct SpriteHead {
    std::uint16_t id = 0;
    std::uint16_t frameCount = 0;
    static auto fields(auto& self) { return std::tie(self.id, self.frameCount); }
};

}  // namespace swf

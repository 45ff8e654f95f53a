#pragma once
// Tags of a field or two that the dump shows: ScriptLimits, Metadata, the heads of DoABC,
// DoInitAction and DefineSprite (what comes before their code or their tags).
#include <cstdint>
#include <string_view>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

struct ScriptLimits {
    std::uint16_t maxRecursionDepth = 0;
    std::uint16_t timeoutSeconds = 0;
    bool operator==(const ScriptLimits&) const = default;
};
ScriptLimits readScriptLimits(ByteReader& r);
void appendScriptLimits(ByteWriter& w, const ScriptLimits& limits);

// Metadata: one string (XML, as the file has it).
std::string_view readMetadata(ByteReader& r);

// DoABC: its flags and name; the bytecode follows. (DoABCDefine has no head.)
struct AbcHead {
    std::uint32_t flags = 0;
    std::string_view name;
    bool operator==(const AbcHead&) const = default;
};
AbcHead readAbcHead(ByteReader& r);
void appendAbcHead(ByteWriter& w, const AbcHead& head);

// DoInitAction: the sprite whose actions follow.
std::uint16_t readInitActionSprite(ByteReader& r);

// DefineSprite: its ID and frame count; its tags follow.
struct SpriteHead {
    std::uint16_t id = 0;
    std::uint16_t frameCount = 0;
    bool operator==(const SpriteHead&) const = default;
};
SpriteHead readSpriteHead(ByteReader& r);

}  // namespace swf

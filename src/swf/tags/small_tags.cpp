/*
 * Reads and writes small tag bodies field by field through a cursor, so the order of the calls is
 * the order of the fields in the body. Strings are returned as views, so the bytes behind them
 * must outlive the result.
 */
#include "tags/small_tags.h"

namespace swf {

ScriptLimits readScriptLimits(ByteReader& r) {
    ScriptLimits limits;
    limits.maxRecursionDepth = r.u16();
    limits.timeoutSeconds = r.u16();
    return limits;
}

void appendScriptLimits(ByteWriter& w, const ScriptLimits& limits) {
    w.u16(limits.maxRecursionDepth);
    w.u16(limits.timeoutSeconds);
}

std::string_view readMetadata(ByteReader& r) { return r.cstring(); }

AbcHead readAbcHead(ByteReader& r) {
    AbcHead head;
    head.flags = r.u32();
    head.name = r.cstring();
    return head;
}

void appendAbcHead(ByteWriter& w, const AbcHead& head) {
    w.u32(head.flags);
    w.cstring(head.name);
}

std::uint16_t readInitActionSprite(ByteReader& r) { return r.u16(); }

SpriteHead readSpriteHead(ByteReader& r) {
    SpriteHead head;
    head.id = r.u16();
    head.frameCount = r.u16();
    return head;
}

}  // namespace swf

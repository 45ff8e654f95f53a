#include "tags/edit_text.h"

namespace swf {

EditText readEditText(ByteReader& r) {
    EditText t;
    t.id = r.u16();
    t.bounds = readRect(r);
    const std::uint8_t flags = r.u8(), flags2 = r.u8();
    t.html = flags2 & 0x02;
    if (flags & 0x01) {
        t.fontOffset = std::uint32_t(r.pos());
        t.font = r.u16();
    }
    if (flags2 & 0x80) t.fontClass = r.cstring();
    if (flags & 0x01 || flags2 & 0x80) t.height = r.u16();
    if (flags & 0x04) t.color = readRgba(r);
    if (flags & 0x02) t.maxLength = r.u16();
    if (flags2 & 0x20) r.skip(9);  // layout: alignment, margins, indent, leading
    t.variable = r.cstring();
    if (flags & 0x80) t.initialText = r.cstring();
    return t;
}

}  // namespace swf

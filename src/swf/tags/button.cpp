#include "tags/button.h"

#include "base/tag_codes.h"

namespace swf {

Button readButton(ByteReader& r, std::uint16_t code) {
    const bool v2 = code == TagCode::DefineButton2;
    Button b;
    b.id = r.u16();
    if (v2) {
        const std::span<const std::uint8_t> head = r.bytes(3);  // menu flag, offset of the actions
        if (head.size() == 3) {
            b.trackAsMenu = head[0] & 0x01;
            b.actionOffset = u16At(head, 1);
        }
    }
    while (true) {
        const std::uint8_t flags = r.u8();
        if (flags == 0) break;  // end of button records
        ButtonRecord& record = b.records.emplace_back();
        record.states = flags;
        record.characterOffset = std::uint32_t(r.pos());
        record.character = r.u16();
        record.depth = r.u16();
        record.matrix = readMatrix(r);
        if (!v2) continue;
        record.colorTransform = readColorTransform(r, true);
        if (flags & 0x10) {
            record.hasFilters = true;
            skipFilterList(r);
        }
        if (flags & 0x20) record.blendMode = r.u8();
    }
    if (!v2) {
        b.actionsAt = r.absolute();
        b.actions = r.rest();
    }
    return b;
}

}  // namespace swf

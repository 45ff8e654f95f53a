#include "finders.h"
#include "records.h"
#include "tag_facts.h"

namespace swf::finders {

void button(ByteReader& r, const ScanContext& ctx) {
    const bool v2 = ctx.code == TagCode::DefineButton2;
    ctx.readDefined(r);
    if (v2) r.skip(3);  // menu flag, offset of the actions
    while (true) {
        std::uint8_t flags = r.u8();
        if (flags == 0) break;  // end of button records
        ctx.readReferred(r);
        r.u16();  // depth
        readMatrix(r);
        if (!v2) continue;
        readColorTransform(r, true);
        if (flags & 0x10) skipFilterList(r);
        if (flags & 0x20) r.u8();  // blend mode
    }
}

}  // namespace swf::finders

// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tag_codes.h"
#include "tags/edit_text.h"
#include "tags/finders.h"
#include "tags/records.h"

namespace swf::finders {

void text(ByteReader& r, const ScanContext& ctx) {
    // Colours take four bytes in DefineText2 and three in DefineText; the wrong size would shift
    // all that follows.
    const bool alpha = ctx.code == TagCode::DefineText2;
    ctx.readDefined(r);
    readRect(r);
    readMatrix(r);
    unsigned glyphBits = r.u8(), advanceBits = r.u8();
    while (true) {
        std::uint8_t flags = r.u8();
        if (flags == 0) break;                  // end of text records
        if (flags & 0x08) ctx.readReferred(r);  // font
        if (flags & 0x04) alpha ? readRgba(r) : readRgb(r);
        if (flags & 0x01) r.s16();
        if (flags & 0x02) r.s16();
        // The height depends on the font's flag but lies behind the colour and the offsets, hence
        // the second test of the same bit.
        if (flags & 0x08) r.u16();  // text height
        unsigned glyphs = r.u8();
        // A new bit reader for each record, as records start on whole bytes: 3 glyphs of 5 + 6
        // bits take 33 bits, so 5 bytes.
        BitReader bits(r);
        for (unsigned i = 0; i < glyphs; ++i) {
            bits.ub(glyphBits);
            bits.ub(advanceBits);
        }
    }
}

void editText(ByteReader& r, const ScanContext& ctx) {
    const EditText t = readEditText(r);
    ctx.out.defines.push_back({0, t.id});
    // A font class is a name and not an ID, so only the font is reported.
    if (t.font) ctx.out.refers.push_back({t.fontOffset, *t.font});
}

}  // namespace swf::finders

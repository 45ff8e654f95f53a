// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/finders.h"
#include "tags/named_ids.h"
#include "tags/records.h"

namespace swf::finders {

// Only the leading ID is reported; the rest of the body is not read.
void definesFirst(ByteReader& r, const ScanContext& ctx) { ctx.readDefined(r); }

void refersFirst(ByteReader& r, const ScanContext& ctx) { ctx.readReferred(r); }

void buttonSound(ByteReader& r, const ScanContext& ctx) {
    ctx.readReferred(r);  // the button
    // Up to four sounds follow, one for each button state. A body that ends between two states is
    // accepted, while one that ends within a state is not.
    for (int state = 0; state < 4 && !r.atEnd(); ++state) {
        std::uint16_t sound = r.u16();
        if (sound == 0) continue;  // the format keeps 0 here for "no sound"
        // Called while the reader still stands right behind the ID, before the sound info moves it
        // on.
        ctx.refer(r, sound);
        skipSoundInfo(r);
    }
}

void startSound(ByteReader& r, const ScanContext& ctx) {
    ctx.readReferred(r);
    skipSoundInfo(r);
}

void exportAssets(ByteReader& r, const ScanContext& ctx) {
    for (const NamedId& e : readNamedIds(r).entries) ctx.out.refers.push_back({e.idOffset, e.id});
}

void importAssets(ByteReader& r, const ScanContext& ctx) {
    // An import gives a character of another file an ID in this one, so the ID counts as a
    // definition, unlike in exportAssets.
    for (const NamedId& e : readImports(r, ctx.code).names.entries) ctx.out.defines.push_back({e.idOffset, e.id});
}

void symbolClass(ByteReader& r, const ScanContext& ctx) {
    for (const NamedId& e : readNamedIds(r).entries)
        if (e.id != 0) ctx.out.refers.push_back({e.idOffset, e.id});  // 0 names the main timeline, not a character
}

}  // namespace swf::finders

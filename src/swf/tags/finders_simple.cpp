#include "tags/finders.h"

#include "tags/records.h"
#include "base/tag_codes.h"

namespace swf::finders {

void definesFirst(ByteReader& r, const ScanContext& ctx) { ctx.readDefined(r); }

void refersFirst(ByteReader& r, const ScanContext& ctx) { ctx.readReferred(r); }

void buttonSound(ByteReader& r, const ScanContext& ctx) {
    ctx.readReferred(r);  // the button
    for (int state = 0; state < 4 && !r.atEnd(); ++state) {
        std::uint16_t sound = r.u16();
        if (sound == 0) continue;  // the format keeps 0 here for "no sound"
        ctx.refer(r, sound);
        skipSoundInfo(r);
    }
}

void startSound(ByteReader& r, const ScanContext& ctx) {
    ctx.readReferred(r);
    skipSoundInfo(r);
}

void exportAssets(ByteReader& r, const ScanContext& ctx) {
    unsigned count = r.u16();
    for (unsigned i = 0; i < count; ++i) {
        ctx.readReferred(r);
        r.cstring();
    }
}

void importAssets(ByteReader& r, const ScanContext& ctx) {
    r.cstring();  // url
    if (ctx.code == TagCode::ImportAssets2) r.skip(2);  // two reserved bytes
    unsigned count = r.u16();
    for (unsigned i = 0; i < count; ++i) {
        ctx.readDefined(r);
        r.cstring();
    }
}

void symbolClass(ByteReader& r, const ScanContext& ctx) {
    unsigned count = r.u16();
    for (unsigned i = 0; i < count; ++i) {
        std::uint16_t id = r.u16();
        if (id != 0) ctx.refer(r, id);  // 0 names the main timeline, not a character
        r.cstring();
    }
}

}  // namespace swf::finders

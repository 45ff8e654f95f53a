// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/records.h"

#include <algorithm>

#include "base/fields.h"

namespace swf {

// Turns the bit-packed and byte-packed records inside tag bodies into values and back. The readers
// advance the caller's ByteReader, so whatever the tag holds next is read from where they stop.
// Matrices and colour transforms go through a BitReader and are written with a final flush, while
// filter lists and sound info are only stepped over. Clip actions depend on the file version,
// which has to be the same one the body was written for.
Matrix readMatrix(ByteReader& r) {
    BitReader bits(r);
    Matrix m;
    if ((m.hasScale = bits.flag())) {
        unsigned n = bits.ub(5);
        m.scaleX = Fixed16::fromRaw(bits.sb(n));
        m.scaleY = Fixed16::fromRaw(bits.sb(n));
    }
    if ((m.hasRotate = bits.flag())) {
        unsigned n = bits.ub(5);
        m.rotateSkew0 = Fixed16::fromRaw(bits.sb(n));
        m.rotateSkew1 = Fixed16::fromRaw(bits.sb(n));
    }
    unsigned n = bits.ub(5);
    m.translateX = Twips(bits.sb(n));
    m.translateY = Twips(bits.sb(n));
    return m;
}

// One 4-bit width serves all values of both groups. Without alpha the fourth channel keeps its
// defaults, 256 and 0, which change nothing.
ColorTransform readColorTransform(ByteReader& r, bool withAlpha) {
    BitReader bits(r);
    ColorTransform cx;
    cx.hasAlpha = withAlpha;
    cx.hasAdd = bits.flag();
    cx.hasMult = bits.flag();
    unsigned n = bits.ub(4);
    int channels = withAlpha ? 4 : 3;
    // The multipliers come first in the data although their flag comes second.
    if (cx.hasMult)
        for (int i = 0; i < channels; ++i) cx.mult[i] = bits.sb(n);
    if (cx.hasAdd)
        for (int i = 0; i < channels; ++i) cx.add[i] = bits.sb(n);
    return cx;
}

Rgba readRgb(ByteReader& r) {
    Rgba c;
    readFields(r, c.r, c.g, c.b);
    return c;
}

Rgba readRgba(ByteReader& r) {
    Rgba c;
    readFields(r, c.r, c.g, c.b, c.a);
    return c;
}

namespace {

// A MATRIX pair: its 5-bit field width, then both values.
void appendPair(ByteWriter& w, std::int32_t a, std::int32_t b, unsigned leastBits) {
    const unsigned bits = signedBitsForAll({a, b}, leastBits);
    w.ub(5, bits);
    w.sb(bits, a);
    w.sb(bits, b);
}

}  // namespace

// The flags alone decide what is written: a scale set while hasScale is false is lost. A default
// Matrix takes 1 + 1 + 5 bits, padded to one byte.
void appendMatrix(ByteWriter& w, const Matrix& m) {
    w.ub(1, m.hasScale);
    if (m.hasScale) appendPair(w, m.scaleX.raw(), m.scaleY.raw(), 1);
    w.ub(1, m.hasRotate);
    if (m.hasRotate) appendPair(w, m.rotateSkew0.raw(), m.rotateSkew1.raw(), 1);
    appendPair(w, m.translateX.count(), m.translateY.count(), 0);  // no translation takes no bits
    w.flushBits();
}

void appendColorTransform(ByteWriter& w, const ColorTransform& cx) {
    const int channels = cx.hasAlpha ? 4 : 3;
    // The width must fit the widest value of either group. A multiplier of 256 needs 10 signed
    // bits, so three of them alone take 6 + 30 bits, flushed to 5 bytes.
    unsigned bits = 0;
    for (int i = 0; i < channels; ++i) {
        if (cx.hasMult) bits = std::max(bits, signedBitsFor(cx.mult[i]));
        if (cx.hasAdd) bits = std::max(bits, signedBitsFor(cx.add[i]));
    }
    w.ub(1, cx.hasAdd);
    w.ub(1, cx.hasMult);
    w.ub(4, bits);
    if (cx.hasMult)
        for (int i = 0; i < channels; ++i) w.sb(bits, cx.mult[i]);
    if (cx.hasAdd)
        for (int i = 0; i < channels; ++i) w.sb(bits, cx.add[i]);
    w.flushBits();
}

void appendRgb(ByteWriter& w, const Rgba& c) { appendFields(w, c.r, c.g, c.b); }

void appendRgba(ByteWriter& w, const Rgba& c) { appendFields(w, c.r, c.g, c.b, c.a); }

// Filters carry no byte length, so each size here must be exact: a wrong one shifts the following
// filters and the placement fields after the list.
void skipFilterList(ByteReader& r) {
    unsigned count = r.u8();
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t kind = r.u8();
        // clang-format off
        switch (kind) {
            case 0: r.skip(23); break;  // drop shadow
            case 1: r.skip(9); break;   // blur
            case 2: r.skip(15); break;  // glow
            case 3: r.skip(27); break;  // bevel
            case 4:                     // gradient glow
            case 7: {                   // gradient bevel
                unsigned colors = r.u8();
                // Each colour takes four bytes and a ratio byte; two colours skip 29 bytes.
                r.skip(colors * 5 + 19);
                break;
            }
            case 5: {  // convolution
                unsigned x = r.u8(), y = r.u8();
                // A 3 by 3 matrix skips 8 + 36 + 5 = 49 bytes.
                r.skip(8 + 4 * x * y + 5);
                break;
            }
            case 6: r.skip(80); break;  // colour matrix
            // The next filter cannot be found without knowing this one's size.
            default: r.fail("unknown filter kind " + std::to_string(kind));
        }
        // clang-format on
    }
}

void skipSoundInfo(ByteReader& r) {
    std::uint8_t flags = r.u8();
    if (flags & 0x01) r.skip(4);                        // in point
    if (flags & 0x02) r.skip(4);                        // out point
    if (flags & 0x04) r.skip(2);                        // loops
    // The count byte is read first, then 8 bytes per point: 3 points take 25 bytes in all.
    if (flags & 0x08) r.skip(std::size_t(r.u8()) * 8);  // envelope
}

std::vector<ClipAction> readClipActions(ByteReader& r, std::uint8_t version) {
    const bool wide = version >= 6;
    auto readFlags = [&] { return wide ? r.u32() : std::uint32_t(r.u16()); };
    r.u16();      // reserved
    readFlags();  // union of all events
    std::vector<ClipAction> actions;
    while (true) {
        std::uint32_t events = readFlags();
        if (events == 0) break;
        ClipAction a;
        a.events = events;
        std::uint32_t size = r.u32();
        const std::uint64_t recordStart = r.absolute();
        // Taking the whole record at once puts r at the next one, and keeps the key code and
        // actions within the stated size.
        ByteReader record(r.bytes(size), recordStart);
        // Key press is bit 17 of the little-endian 32-bit flags (third byte, 0x02).
        if (wide && (events & clip_event::KeyPress)) a.keyCode = record.u8();
        // Taken after the key code, so it points at the first action byte.
        a.actionsOffset = record.absolute();
        a.actions = record.rest();
        actions.push_back(a);
    }
    return actions;
}

void appendClipActions(ByteWriter& w, const std::vector<ClipAction>& actions, std::uint8_t version) {
    const bool wide = version >= 6;
    auto writeFlags = [&](std::uint32_t flags) { wide ? w.u32(flags) : w.u16(std::uint16_t(flags)); };
    std::uint32_t all = 0;
    for (const ClipAction& a : actions) all |= a.events;
    w.u16(0);  // reserved
    writeFlags(all);
    for (const ClipAction& a : actions) {
        writeFlags(a.events);
        const bool keyPress = wide && (a.events & clip_event::KeyPress);
        // The size counts the key code: 4 action bytes with a key press give 5.
        w.u32(std::uint32_t(a.actions.size() + (keyPress ? 1 : 0)));
        if (keyPress) w.u8(a.keyCode);
        w.bytes(a.actions);
    }
    writeFlags(0);  // end of the list
}

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/edit_text.h"

#include <utility>

#include "base/fields.h"

namespace swf {

namespace {

// The two flag bytes, first byte in the high half.
// clang-format off
enum EditTextFlag : std::uint16_t {
    HasText = 0x8000, WordWrap = 0x4000, Multiline = 0x2000, Password = 0x1000,
    ReadOnly = 0x0800, HasColor = 0x0400, HasMaxLength = 0x0200, HasFont = 0x0100,
    HasFontClass = 0x0080, AutoSize = 0x0040, HasLayout = 0x0020, NoSelect = 0x0010,
    Border = 0x0008, WasStatic = 0x0004, Html = 0x0002, UseOutlines = 0x0001,
};
// clang-format on

std::uint16_t flagsOf(const EditText& t) {
    // The Has bits come from whether each optional holds a value, and appendEditText tests the
    // same optionals when it writes the fields, so the flags and the body cannot disagree. A new
    // optional field needs its row here as well as its read and its write.
    const std::pair<bool, EditTextFlag> flags[] = {
        {t.initialText.has_value(), HasText},
        {t.wordWrap, WordWrap},
        {t.multiline, Multiline},
        {t.password, Password},
        {t.readOnly, ReadOnly},
        {t.color.has_value(), HasColor},
        {t.maxLength.has_value(), HasMaxLength},
        {t.font.has_value(), HasFont},
        {t.fontClass.has_value(), HasFontClass},
        {t.autoSize, AutoSize},
        {t.layout.has_value(), HasLayout},
        {t.noSelect, NoSelect},
        {t.border, Border},
        {t.wasStatic, WasStatic},
        {t.html, Html},
        {t.useOutlines, UseOutlines},
    };
    std::uint16_t bits = 0;
    for (const auto& [on, flag] : flags)
        if (on) bits |= flag;
    // A text with an initial text, a font and a layout and nothing else gives 0x8000 | 0x0100 |
    // 0x0020 = 0x8120.
    return bits;
}

// Read whole, so that a cut layout fails as one field, where it starts.
EditTextLayout readLayout(ByteReader& r) {
    // Taken before the nine bytes are consumed, so that the inner reader counts its places from
    // the start of the layout.
    const std::uint64_t at = r.absolute();
    // One byte of alignment and four 16-bit values: 1 + 4 * 2 = 9.
    ByteReader layout(r.bytes(9), at);
    EditTextLayout l;
    readFields(layout, l.align, l.leftMargin, l.rightMargin, l.indent, l.leading);
    return l;
}

}  // namespace

// The optional fields carry no marks of their own: only the flags tell which bytes come next. The
// reads must therefore keep this order, or every later field is taken from the wrong place.
EditText readEditText(ByteReader& r) {
    EditText t;
    t.id = r.u16();
    t.bounds = readRect(r);
    const std::uint8_t high = r.u8(), low = r.u8();
    const std::uint16_t flags = std::uint16_t(high << 8 | low);
    const auto set = [&](EditTextFlag f) { return (flags & f) != 0; };
    t.wordWrap = set(WordWrap);
    t.multiline = set(Multiline);
    t.password = set(Password);
    t.readOnly = set(ReadOnly);
    t.autoSize = set(AutoSize);
    t.noSelect = set(NoSelect);
    t.border = set(Border);
    t.wasStatic = set(WasStatic);
    t.html = set(Html);
    t.useOutlines = set(UseOutlines);
    if (set(HasFont)) {
        // Noted before the ID is read, because the character finder reports this offset as the
        // place of the font reference.
        t.fontOffset = std::uint32_t(r.pos());
        t.font = r.u16();
    }
    if (set(HasFontClass)) t.fontClass = r.cstring();
    // One height serves a font and a font class alike, so it is read once even when both flags are
    // set, and stays empty when neither is.
    if (set(HasFont) || set(HasFontClass)) t.height = r.u16();
    if (set(HasColor)) t.color = readRgba(r);
    if (set(HasMaxLength)) t.maxLength = r.u16();
    if (set(HasLayout)) t.layout = readLayout(r);
    // The variable has no flag and is read in every case, between the optional fields and the
    // initial text.
    t.variable = r.cstring();
    if (set(HasText)) {
        t.initialTextOffset = std::uint32_t(r.pos());
        t.initialText = r.cstring();
    }
    return t;
}

void appendEditText(ByteWriter& w, const EditText& t) {
    w.u16(t.id);
    appendRect(w, t.bounds);
    const std::uint16_t flags = flagsOf(t);
    // Two single bytes, high half first, as readEditText puts them together: 0x8120 goes out as
    // 0x81, then 0x20.
    w.u8(std::uint8_t(flags >> 8));
    w.u8(std::uint8_t(flags));
    if (t.font) w.u16(*t.font);
    if (t.fontClass) w.cstring(*t.fontClass);
    // The reader expects a height after either kind of font, so an empty one is written as 0 to
    // keep the later fields in place. A height without a font or a font class is not written.
    if (t.font || t.fontClass) w.u16(t.height.value_or(0));
    if (t.color) appendRgba(w, *t.color);
    if (t.maxLength) w.u16(*t.maxLength);
    if (t.layout) {
        const EditTextLayout& l = *t.layout;
        appendFields(w, l.align, l.leftMargin, l.rightMargin, l.indent, l.leading);
    }
    w.cstring(t.variable);
    if (t.initialText) w.cstring(*t.initialText);
}

}  // namespace swf

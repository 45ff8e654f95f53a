// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DefineEditText, read once for everything that needs it: the character finder (its ID and its
// font), the dump (its variable and text) and the renaming of fonts in its HTML text; written
// back by its mirror.
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "tags/records.h"

namespace swf {

struct EditTextLayout {
    std::uint8_t align = 0;
    std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
    std::int16_t leading = 0;
    bool operator==(const EditTextLayout&) const = default;
};

struct EditText {
    std::uint16_t id = 0;  // at offset 0 of the body
    Rect bounds{};
    // The flags that no field below stands for, as the file sets them.
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool autoSize = false, noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
    std::optional<std::uint16_t> font{};
    std::uint32_t fontOffset = 0;  // offset of the font ID in the body when present
    std::optional<std::string_view> fontClass{};
    std::optional<std::uint16_t> height{};  // present with a font or a font class
    std::optional<Rgba> color{};
    std::optional<std::uint16_t> maxLength{};
    std::optional<EditTextLayout> layout{};
    std::string_view variable{};
    std::optional<std::string_view> initialText{};
    std::uint32_t initialTextOffset = 0;  // offset of the initial text in the body when present
    bool operator==(const EditText&) const = default;
};

EditText readEditText(ByteReader& r);
// Writes what readEditText reads; the bounds keep the field width they were read with.
void appendEditText(ByteWriter& w, const EditText& t);

}  // namespace swf

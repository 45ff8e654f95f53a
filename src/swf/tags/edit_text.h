#pragma once
// DefineEditText, read once for everything that needs it: the character finder (its ID and its
// font) and the dump (its variable and text).
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/byte_reader.h"
#include "tags/records.h"

namespace swf {

struct EditText {
    std::uint16_t id = 0;  // at offset 0 of the body
    Rect bounds;
    std::optional<std::uint16_t> font;
    std::uint32_t fontOffset = 0;  // offset of the font ID in the body when present
    std::optional<std::string_view> fontClass;
    std::optional<std::uint16_t> height;
    std::optional<Rgba> color;
    std::optional<std::uint16_t> maxLength;
    std::string_view variable;
    std::optional<std::string_view> initialText;
    bool html = false;
};

EditText readEditText(ByteReader& r);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/name_rewrite.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/byte_search.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "tags/edit_text.h"
#include "tags/named_ids.h"

namespace swf {

namespace {

using Renames = std::map<std::string, std::string>;

const std::string* renamed(const Renames& renames, std::string_view name) {
    auto found = renames.find(std::string(name));
    return found == renames.end() || found->second == name ? nullptr : &found->second;
}

// ---- font names ----

// Where the name's length byte stands: the font ID comes first in every kind, DefineFont2/3
// put their flags and language code between it and the name.
std::optional<std::size_t> fontNameLengthOffset(std::uint16_t code) {
    switch (code) {
        case TagCode::DefineFont2:
        case TagCode::DefineFont3:
            return 4;
        case TagCode::DefineFontInfo:
        case TagCode::DefineFontInfo2:
            return 2;
        default:
            return std::nullopt;
    }
}

struct FontNameField {
    std::size_t lengthOffset;
    std::string_view stored;  // the bytes the length byte counts
    std::string_view name;    // up to the first zero byte
};

std::optional<FontNameField> fontNameField(std::uint16_t code, std::span<const std::uint8_t> body) {
    const auto lengthOffset = fontNameLengthOffset(code);
    if (!lengthOffset || body.size() <= *lengthOffset) return std::nullopt;
    const std::size_t length = body[*lengthOffset];
    if (body.size() - *lengthOffset - 1 < length) return std::nullopt;
    std::string_view stored(reinterpret_cast<const char*>(body.data()) + *lengthOffset + 1, length);
    return FontNameField{*lengthOffset, stored, stored.substr(0, stored.find('\0'))};
}

// ---- HTML face attributes ----

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A new name may only be written where it cannot change the structure around it: it must not
// end the attribute, split the list, start a tag or an entity, or end the string.
bool fitsFaceValue(std::string_view name, bool quoted) {
    if (name.find_first_of(std::string_view("\0,<>\"'&", 7)) != std::string_view::npos) return false;
    return quoted || std::none_of(name.begin(), name.end(), isHtmlSpace);
}

// Maps each font name of a comma-separated list (an HTML face, a CSS font-family); the spaces
// around the names, and quotes where `unquote` is set, stay as they are. `fits` says whether a
// new name can stand in the list.
template <typename Fits>
std::string withFontListRenamed(std::string_view list, const FontRenames& renames, bool unquote, Fits&& fits,
                                bool& changed) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        std::size_t first = std::size_t(std::find_if_not(item.begin(), item.end(), isHtmlSpace) - item.begin());
        std::size_t last = item.size();
        while (last > first && isHtmlSpace(item[last - 1])) --last;
        if (unquote && last - first >= 2 && (item[first] == '"' || item[first] == '\'') &&
            item[last - 1] == item[first]) {
            ++first;
            --last;
        }
        const std::string* to = renames.find(item.substr(first, last - first));
        if (to && fits(*to)) {
            out.append(item.substr(0, first)).append(*to).append(item.substr(last));
            changed = true;
        } else {
            out.append(item);
        }
        if (comma == std::string_view::npos) return out;
        out.push_back(',');
        start = comma + 1;
    }
}

// Renames the fonts named by face attributes in the tags of an HTML text. The markup is read
// leniently, as the player does: any tag, attributes quoted with either quote or not at all.
std::optional<std::string> withFacesRenamed(std::string_view html, const FontRenames& renames) {
    std::string out;
    std::size_t copied = 0, pos = 0;
    bool changed = false;
    const std::size_t n = html.size();
    auto skipSpaces = [&] {
        while (pos < n && isHtmlSpace(html[pos])) ++pos;
    };
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        ++pos;
        while (pos < n && !isHtmlSpace(html[pos]) && html[pos] != '>') ++pos;  // the tag's name
        while (true) {
            skipSpaces();
            if (pos >= n || html[pos] == '>') break;
            const std::size_t nameStart = pos;
            while (pos < n && !isHtmlSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' && html[pos] != '/')
                ++pos;
            if (pos == nameStart) {  // a stray '=' or '/'
                ++pos;
                continue;
            }
            const std::string_view attribute = html.substr(nameStart, pos - nameStart);
            skipSpaces();
            if (pos >= n || html[pos] != '=') continue;
            ++pos;
            skipSpaces();
            std::size_t valueStart = pos, valueEnd;
            const bool quoted = pos < n && (html[pos] == '"' || html[pos] == '\'');
            if (quoted) {
                valueStart = pos + 1;
                valueEnd = html.find(html[pos], valueStart);
                if (valueEnd == std::string_view::npos) {  // an unclosed quote: the rest is not markup
                    pos = n;
                    break;
                }
                pos = valueEnd + 1;
            } else {
                while (pos < n && !isHtmlSpace(html[pos]) && html[pos] != '>') ++pos;
                valueEnd = pos;
            }
            if (!sameIgnoringCase(attribute, "face")) continue;
            bool listChanged = false;
            std::string list = withFontListRenamed(
                html.substr(valueStart, valueEnd - valueStart), renames, false,
                [quoted](std::string_view name) { return fitsFaceValue(name, quoted); }, listChanged);
            if (!listChanged) continue;
            out.append(html.substr(copied, valueStart - copied)).append(list);
            copied = valueEnd;
            changed = true;
        }
        if (pos >= n) break;
    }
    if (!changed) return std::nullopt;
    out.append(html.substr(copied));
    return out;
}

// ---- CSS font-family declarations ----

// A new name stays one item of the declaration's list: it must not end the value, the block or
// the list, nor open or close a quote.
bool fitsCssValue(std::string_view name) {
    return name.find_first_of(std::string_view("\0;{}:,\"'\n\r", 10)) == std::string_view::npos;
}

// Renames the fonts of every font-family declaration of a style sheet's text: the property's name
// in any case, its value up to the declaration's or the block's end, or the line's.
std::optional<std::string> withCssFontsRenamed(std::string_view css, const FontRenames& renames) {
    constexpr std::string_view kProperty = "font-family";
    std::string out;
    std::size_t copied = 0;
    bool changed = false;
    for (std::size_t at = 0; at + kProperty.size() <= css.size(); ++at) {
        if (!sameIgnoringCase(css.substr(at, kProperty.size()), kProperty)) continue;
        std::size_t pos = at + kProperty.size();
        while (pos < css.size() && isHtmlSpace(css[pos])) ++pos;
        if (pos >= css.size() || css[pos] != ':') continue;
        const std::size_t valueStart = pos + 1;
        const std::size_t valueEnd = std::min(css.find_first_of(";}\n\r", valueStart), css.size());
        bool listChanged = false;
        std::string list = withFontListRenamed(css.substr(valueStart, valueEnd - valueStart), renames, true,
                                               fitsCssValue, listChanged);
        at = valueEnd;
        if (!listChanged) continue;
        out.append(css.substr(copied, valueStart - copied)).append(list);
        copied = valueEnd;
        changed = true;
    }
    if (!changed) return std::nullopt;
    out.append(css.substr(copied));
    return out;
}

// ---- same-length names ----

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts a string of decimal digits up by one; false when it would need another digit.
bool incrementDecimal(std::string& digits) {
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        if (*d != '9') {
            ++*d;
            return true;
        }
        *d = '0';
    }
    return false;
}

}  // namespace

std::optional<std::string> declaredFontName(std::uint16_t code, std::span<const std::uint8_t> body) {
    const auto field = fontNameField(code, body);
    if (!field) return std::nullopt;
    return std::string(field->name);
}

std::optional<std::vector<std::uint8_t>> withFontName(std::uint16_t code, std::span<const std::uint8_t> body,
                                                      std::string_view name) {
    const auto field = fontNameField(code, body);
    if (!field || name.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string_view terminator = field->stored.substr(field->name.size());
    if (name.size() + terminator.size() > 255) return std::nullopt;
    std::vector<std::uint8_t> out(body.begin(), body.begin() + std::ptrdiff_t(field->lengthOffset));
    out.push_back(std::uint8_t(name.size() + terminator.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), terminator.begin(), terminator.end());
    out.insert(out.end(), body.begin() + std::ptrdiff_t(field->lengthOffset + 1 + field->stored.size()), body.end());
    return out;
}

std::optional<std::vector<std::uint8_t>> withEditTextFontsRenamed(std::span<const std::uint8_t> body,
                                                                  const FontRenames& renames) {
    if (renames.empty()) return std::nullopt;
    try {
        ByteReader r(body);
        const EditText t = readEditText(r);
        if (!t.initialText || !t.html) return std::nullopt;
        const auto renamedText = withFacesRenamed(*t.initialText, renames);
        if (!renamedText) return std::nullopt;
        // The text is replaced where it stands, so every other byte stays as the file wrote it.
        const std::size_t textStart = t.initialTextOffset, textEnd = textStart + t.initialText->size() + 1;
        std::vector<std::uint8_t> out(body.begin(), body.begin() + std::ptrdiff_t(textStart));
        out.insert(out.end(), renamedText->begin(), renamedText->end());
        out.push_back(0);
        out.insert(out.end(), body.begin() + std::ptrdiff_t(textEnd), body.end());
        return out;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

std::optional<std::string> withCodeTextFontsRenamed(std::string_view text, const FontRenames& renames,
                                                    const std::set<std::string, std::less<>>& definitions) {
    if (renames.empty() || text.empty()) return std::nullopt;
    if (const std::string* to = renames.find(text)) {
        if (definitions.contains(text)) return std::nullopt;
        return *to;
    }
    std::optional<std::string> html;
    if (text.find('<') != std::string_view::npos) html = withFacesRenamed(text, renames);
    std::optional<std::string> css = withCssFontsRenamed(html ? std::string_view(*html) : text, renames);
    return css ? css : html;
}

std::string fontNameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = lowerAscii(c);
    return key;
}

FontRenames::FontRenames(const std::map<std::string, std::string>& renames) {
    for (const auto& [old, to] : renames)
        if (to != old) byKey_.try_emplace(fontNameKey(old), to);
}

const std::string* FontRenames::find(std::string_view name) const {
    const auto found = byKey_.find(fontNameKey(name));
    return found == byKey_.end() ? nullptr : &found->second;
}

bool mentionsFontName(std::string_view text, std::string_view name) {
    if (name.empty()) return false;
    const auto isWordByte = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (static_cast<unsigned char>(c) & 0x80);
    };
    for (std::size_t at = 0; at + name.size() <= text.size(); ++at) {
        if (!sameIgnoringCase(text.substr(at, name.size()), name)) continue;
        const bool startsWord = at == 0 || !isWordByte(text[at - 1]) || !isWordByte(name.front());
        const std::size_t end = at + name.size();
        const bool endsWord = end == text.size() || !isWordByte(text[end]) || !isWordByte(name.back());
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::vector<std::string> exportedNames(std::span<const std::uint8_t> body) {
    try {
        ByteReader r(body);
        std::vector<std::string> names;
        for (const NamedId& e : readNamedIds(r).entries) names.emplace_back(e.name);
        return names;
    } catch (const SwfError&) {
        return {};
    }
}

std::optional<std::vector<std::uint8_t>> withExportsRenamed(std::span<const std::uint8_t> body,
                                                            const Renames& renames) {
    try {
        ByteReader r(body);
        NamedIds list = readNamedIds(r);
        bool changed = false;
        for (NamedId& e : list.entries) {
            const std::string* to = renamed(renames, e.name);
            if (!to) continue;
            if (to->find('\0') != std::string::npos) return std::nullopt;
            e.name = *to;
            changed = true;
        }
        if (!changed) return std::nullopt;
        ByteWriter w;
        appendNamedIds(w, list);  // whatever follows the list is kept as it is
        return std::move(w.buffer());
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

std::optional<std::string> sameLengthRename(std::string_view name, const std::set<std::string>& taken) {
    const std::size_t length = name.size();
    for (std::size_t digits = 1; digits < length; ++digits) {
        const std::size_t keep = length - digits;
        if (isUtf8Continuation(name[keep])) continue;  // the counter would split a character
        std::string counter = "1" + std::string(digits - 1, '0');
        // Candidates of one width are distinct, so among taken.size() + 2 of them one is free.
        for (std::size_t tries = 0; tries < taken.size() + 2; ++tries) {
            std::string candidate = std::string(name.substr(0, keep)) + counter;
            if (candidate != name && !taken.contains(candidate)) return candidate;
            if (!incrementDecimal(counter)) break;
        }
    }
    return std::nullopt;
}

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rewriting of the names that live in the player's global namespaces: embedded font names and
// exported linkage names (the strings of AVM1 code are renamed by code/avm1_rename.h). A join
// renames these in later inputs so that two inputs using the same name do not resolve to one
// input's definition.
//
// All functions work on tag bodies (without the record header), never throw on malformed data
// (they return nullopt or an empty list instead) and read nothing outside the given bytes.
// Names are compared byte for byte, in whatever encoding the file uses.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// The font name declared by DefineFont2, DefineFont3, DefineFontInfo or DefineFontInfo2. The
// player reads the name up to its first zero byte, so the zero byte some tools store at its end
// (and anything after it) is not part of the result. nullopt for other tags or unreadable bodies.
std::optional<std::string> declaredFontName(std::uint16_t code, std::span<const std::uint8_t> body);

// The same body with the font name replaced; the name's length byte is updated, a zero byte
// stored after the old name is kept after the new one, every other byte is unchanged. nullopt
// for other tags, unreadable bodies, or a name that holds a zero byte or does not fit 255 bytes.
std::optional<std::vector<std::uint8_t>> withFontName(std::uint16_t code, std::span<const std::uint8_t> body,
                                                      std::string_view name);

// A DefineEditText body whose HTML initial text names fonts in face attributes (quoted with " or
// ', unquoted, or comma-separated lists) with those names mapped through `renames`. Only
// replacements that keep the markup intact are made (no quotes, commas, angle brackets or zero
// bytes in the new name). nullopt when nothing changed, the text is not HTML, there is no
// initial text or the body is unreadable.
std::optional<std::vector<std::uint8_t>> withEditTextFontsRenamed(std::span<const std::uint8_t> body,
                                                                  const std::map<std::string, std::string>& renames);

// The names an ExportAssets body exports, in order; empty when the body is unreadable.
std::vector<std::string> exportedNames(std::span<const std::uint8_t> body);
// The ExportAssets body with its names mapped through `renames`. nullopt when no name changed,
// the body is unreadable or a new name holds a zero byte.
std::optional<std::vector<std::uint8_t>> withExportsRenamed(std::span<const std::uint8_t> body,
                                                            const std::map<std::string, std::string>& renames);

// A deterministic new name of the same byte length as `name`, neither equal to it nor in
// `taken`: the first character is kept and the trailing characters become a decimal counter
// ("Foo" -> "Fo1" ... "Fo9", "F10" ... "F99"). A counter never splits a multi-byte UTF-8
// character. nullopt when the name is shorter than two bytes or every candidate is taken.
std::optional<std::string> sameLengthRename(std::string_view name, const std::set<std::string>& taken);

}  // namespace swf

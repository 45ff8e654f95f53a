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

// What a player compares embedded fonts' names by: the name with its ASCII letters in lower case.
// (A player lowers other letters too; names that differ only in such letters are kept apart.)
std::string fontNameKey(std::string_view name);

// Fonts' new names, found by any name a player takes for the old one (by fontNameKey).
class FontRenames {
public:
    FontRenames() = default;
    FontRenames(const std::map<std::string, std::string>& renames);  // old name to new name
    const std::string* find(std::string_view name) const;            // nullptr where the font keeps its name
    bool empty() const { return byKey_.empty(); }

private:
    std::map<std::string, std::string, std::less<>> byKey_;
};

// A DefineEditText body whose HTML initial text names fonts in face attributes (quoted with " or
// ', unquoted, or comma-separated lists; in any case) with those names mapped through `renames`. Only
// replacements that keep the markup intact are made (no quotes, commas, angle brackets or zero
// bytes in the new name). nullopt when nothing changed, the text is not HTML, there is no
// initial text or the body is unreadable.
std::optional<std::vector<std::uint8_t>> withEditTextFontsRenamed(std::span<const std::uint8_t> body,
                                                                  const FontRenames& renames);

// A text code holds as a value, with the fonts it names mapped through `renames`: the whole text
// a font's name (a TextFormat's font, a style's fontFamily), the face attributes of HTML in it, the
// font-family declarations of CSS in it. Names compare ignoring the case of ASCII letters, as a
// player finds embedded fonts; a text that only mentions a name otherwise (in a sentence, split
// over texts joined at run time) is not one the join can follow. nullopt when nothing changed.
// `definitions`: the names of the movie's own classes and package definitions, local and
// qualified; a text that is one of them stays whole, as code may look the definition up by it
// (getDefinitionByName("Face") for a font's class named after the font).
std::optional<std::string> withCodeTextFontsRenamed(std::string_view text, const FontRenames& renames,
                                                    const std::set<std::string, std::less<>>& definitions = {});

// Whether `text` holds the font name `name`, in any case, as a word of its own (not inside a
// longer word).
bool mentionsFontName(std::string_view text, std::string_view name);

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

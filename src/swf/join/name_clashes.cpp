// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/name_clashes.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "code/abc_rename.h"
#include "code/abc_strings.h"
#include "code/avm1_rename.h"
#include "code/avm1_sites.h"
#include "join/code_kinds.h"
#include "join/name_rewrite.h"
#include "tags/named_ids.h"
#include "tags/small_tags.h"
#include "tags/sprite.h"

namespace swf {

namespace {

namespace C = TagCode;

// Fonts without glyphs name a font of the system the movie plays on; that name must stay.
bool embedsGlyphs(std::span<const std::uint8_t> body) {
    // Byte 4 holds the length of the name that starts at byte 5, and the glyph count follows the
    // name: a name of 6 bytes puts it at offset 11. A body too short for the length counts as
    // having no glyphs.
    if (body.size() < 5) return false;
    const std::size_t at = 5 + body[4];
    return u16At(body, at) != 0;
}

// The name of a font whose glyphs the file carries: DefineFont2 and DefineFont3 with glyphs, and
// the names DefineFontInfo gives the glyphs of a DefineFont.
bool namesEmbeddedFont(std::uint16_t code, std::span<const std::uint8_t> body) {
    if (code == C::DefineFontInfo || code == C::DefineFontInfo2) return true;
    return (code == C::DefineFont2 || code == C::DefineFont3) && embedsGlyphs(body);
}

// "a.b.Name" gives "a.b"; a name without a dot has no package and gives an empty string.
std::string packageOf(const std::string& qualified) {
    const std::size_t dot = qualified.rfind('.');
    return dot == std::string::npos ? std::string() : qualified.substr(0, dot);
}

// The counterpart of packageOf: "a.b.Name" gives "Name", and a name without a dot comes back
// whole.
std::string localOf(const std::string& qualified) {
    const std::size_t dot = qualified.rfind('.');
    return dot == std::string::npos ? qualified : qualified.substr(dot + 1);
}

// The closing dot is part of the prefix, so an export named just "__Packages" is not taken for a
// class.
constexpr std::string_view kAs2Classes = "__Packages.";

std::vector<std::uint8_t> joined(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail) {
    std::vector<std::uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// SymbolClass with its class names mapped; nullopt when none changed or the body is unreadable.
std::optional<std::vector<std::uint8_t>> withSymbolClassesRenamed(std::span<const std::uint8_t> body,
                                                                  const std::map<std::string, std::string>& renames) {
    try {
        ByteReader r(body);
        NamedIds list = readNamedIds(r);
        bool changed = false;
        // Only a full match of the qualified name counts. IDs and the order of entries stay as
        // read.
        for (NamedId& e : list.entries) {
            const auto rename = renames.find(std::string(e.name));
            if (rename == renames.end()) continue;
            e.name = rename->second;
            changed = true;
        }
        if (!changed) return std::nullopt;
        ByteWriter w;
        appendNamedIds(w, list);
        return std::move(w.buffer());
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

}  // namespace

// Returns the local part alone but tests it with its package, as names are taken in qualified
// form. For "pkg.Main" in input 2 it tries "Main_2", then "Main_2_1", "Main_2_2" and so on until
// "pkg." plus the candidate is free.
std::string NameClashes::uniqueAbcName(const std::string& qualified, int input) {
    const std::string package = packageOf(qualified), local = localOf(qualified);
    for (int attempt = 0;; ++attempt) {
        std::string candidate = local + "_" + std::to_string(input) + (attempt ? "_" + std::to_string(attempt) : "");
        const std::string full = package.empty() ? candidate : package + "." + candidate;
        if (!abcTaken_.count(full)) return candidate;
    }
}

std::vector<std::string> embeddedFontNames(const Movie& movie) {
    std::vector<std::string> fonts;
    for (const Tag& t : movie.tags)
        if (namesEmbeddedFont(t.code, t.body))
            if (auto name = declaredFontName(t.code, t.body)) fonts.push_back(std::move(*name));
    return fonts;
}

namespace {

// Code may spell a definition either way, so "pkg.Main" enters both "pkg.Main" and "Main". Without
// a package both are the same text, which the set keeps once.
void addDefinitionTexts(const std::string& qualified, std::set<std::string, std::less<>>& texts) {
    texts.insert(qualified);
    texts.insert(localOf(qualified));
}

}  // namespace

std::set<std::string, std::less<>> as3DefinitionTexts(const Movie& movie) {
    std::set<std::string, std::less<>> texts;
    for (const Tag& t : movie.tags)
        if (holdsAs3Code(t.code))
            for (const std::string& name : abcDefinedNames(t.body.subspan(abcBlockStart(t.code, t.body))).names)
                addDefinitionTexts(name, texts);
    return texts;
}

// Drops what belongs to one input but keeps the taken sets, which must last from input to input.
// The count rises here, so the first input is number 1, and new class and font names carry that
// number.
void NameClashes::clearRenames() {
    ++input_;
    abcRenames_.clear();
    symbolRenames_.clear();
    fontRenames_.clear();
    fontTextRenames_ = FontRenames();
    definitionTexts_.clear();
    exportRenames_.clear();
    codeRenames_.clear();
    unrenamed_.clear();
}

namespace {

std::vector<std::string> exportsOf(const Movie& movie) {
    std::vector<std::string> exports;
    for (const Tag& t : movie.tags)
        if (t.code == C::ExportAssets)
            for (std::string& name : exportedNames(t.body)) exports.push_back(std::move(name));
    return exports;
}

// `taken` with, besides, the last parts of its names that start with `head` ("__Packages.pkg."):
// a class's new last part must not make the name of a class taken.
std::set<std::string> withLastPartsUnder(const std::string& head, const std::set<std::string>& taken) {
    // With the head "__Packages.pkg." a taken "__Packages.pkg.Foo" also adds "Foo". The search for
    // a new name compares bare last parts, and would otherwise not see that "Foo" is in use in
    // this package.
    std::set<std::string> all(taken);
    for (const std::string& name : taken)
        if (name.size() > head.size() && name.starts_with(head)) all.insert(name.substr(head.size()));
    return all;
}

}  // namespace

// Each kind of name goes through two passes: first clashes are decided against what earlier inputs
// took, then this input's names are entered, in their new form where they have one. Entering them
// sooner would make an input clash with itself. Call it before rewrite, mayRewrite or summary are
// asked about the input.
void NameClashes::startInput(const Movie& movie, bool avm1Names, std::uint8_t codeVersion) {
    clearRenames();
    codeVersion_ = codeVersion;

    // Names are gathered from all blocks first, because a block may use a definition that another
    // one holds.
    std::vector<std::string> abcNames;
    const std::vector<std::string> fonts = embeddedFontNames(movie);
    for (const Tag& t : movie.tags)
        if (t.code == C::DoABC || t.code == C::DoABCDefine)
            for (std::string& name : abcDefinedNames(t.body.subspan(abcBlockStart(t.code, t.body))).names)
                abcNames.push_back(std::move(name));

    for (const std::string& name : abcNames)
        if (abcTaken_.count(name) && !abcRenames_.count(name)) {
            // The two maps are filled together and differ in form. If "pkg.Main" clashes in input
            // 2, abcRenames_ gets "Main_2", as the package stays, while symbolRenames_ gets
            // "pkg.Main_2", as SymbolClass writes names in full.
            const std::string local = uniqueAbcName(name, input_);
            abcRenames_[name] = local;
            symbolRenames_[name] = packageOf(name).empty() ? local : packageOf(name) + "." + local;
        }
    for (const std::string& name : abcNames) abcTaken_.insert(abcRenames_.count(name) ? symbolRenames_[name] : name);

    // A player tells fonts apart by their names in lower case.
    for (const std::string& name : fonts)
        if (fontsTaken_.count(fontNameKey(name)) && !fontRenames_.count(name)) {
            // "Arial" in input 2 becomes "Arial 2", then "Arial 2'" and so on while the key is
            // taken. Keys are entered only after this loop, so two spellings of one font in the
            // same input get new names that still share a key.
            std::string renamed = name + " " + std::to_string(input_);
            while (fontsTaken_.count(fontNameKey(renamed))) renamed += "'";
            fontRenames_[name] = renamed;
        }
    for (const std::string& name : fonts)
        fontsTaken_.insert(fontNameKey(fontRenames_.count(name) ? fontRenames_[name] : name));
    // Made from the finished map, so it must follow the loop above.
    fontTextRenames_ = FontRenames(fontRenames_);
    // The old names go in, whether renamed or not: rewrite hands them on so that a text which
    // spells a definition stays whole when fonts are renamed.
    for (const std::string& name : abcNames) addDefinitionTexts(name, definitionTexts_);

    // Without avm1Names the exports are neither renamed nor entered as taken.
    if (avm1Names) renameExports(exportsOf(movie));
}

void NameClashes::startCarriedInput(const Movie& movie) {
    // Only the export and code maps are filled after this. The class, symbol and font maps stay
    // empty, so rewrite leaves ABC blocks, SymbolClass, fonts and text fields as they are.
    clearRenames();
    codeVersion_ = movie.header.version;
    renameExports(exportsOf(movie));
}

void NameClashes::renameExports(const std::vector<std::string>& exports) {
    // Code names exports and classes by their strings; renames of the same length leave its
    // branch offsets right.
    std::set<std::string> taken(exportsTaken_);
    // The input's own exports count as taken too, so that a new name cannot fall on one the loop
    // has yet to reach.
    taken.insert(exports.begin(), exports.end());
    for (const std::string& name : exports) {
        // A name listed twice is renamed once; a second new name would split its uses.
        if (!exportsTaken_.count(name) || exportRenames_.count(name)) continue;
        // A class is renamed in its last part only: its packages (_global.pkg) are objects every
        // class of the package shares, and code reaches the class through them part by part.
        const bool as2Class = name.starts_with(kAs2Classes);
        // For "__Packages.pkg.Foo" the part is "Foo" and the head "__Packages.pkg.". A linkage
        // name such as "ui.ball" is renamed whole, dots included, with an empty head.
        const std::string renamedPart = as2Class ? localOf(name) : name;
        const std::string head = name.substr(0, name.size() - renamedPart.size());
        // Code names the part by one string wherever it comes (a class of that name in two
        // packages, a linkage name equal to a class's), so every use of it takes one new name.
        std::optional<std::string> renamed;
        if (const auto earlier = codeRenames_.find(renamedPart);
            earlier != codeRenames_.end() && !taken.count(head + earlier->second))
            renamed = earlier->second;
        else
            renamed = sameLengthRename(renamedPart, as2Class ? withLastPartsUnder(head, taken) : taken);
        // No free name of that length was found. The export keeps its name, and summary tells the
        // user.
        if (!renamed) {
            unrenamed_.push_back(name);
            continue;
        }
        taken.insert(*renamed);
        const std::string full = head + *renamed;
        taken.insert(full);
        exportRenames_[name] = full;
        // Code may hold the full name or only its last part as a string, so both are entered. For
        // a linkage name the two are the same entry.
        codeRenames_[name] = full;
        codeRenames_[renamedPart] = *renamed;
    }
    // Runs after the loop, which needs exportsTaken_ as the earlier inputs left it. A name that
    // could not be renamed is entered as it stands.
    for (const std::string& name : exports)
        exportsTaken_.insert(exportRenames_.count(name) ? exportRenames_[name] : name);
}

std::optional<std::vector<std::uint8_t>> NameClashes::rewrite(std::uint16_t code,
                                                              std::span<const std::uint8_t> body) const {
    // Only reads the maps the start methods filled, so the tags of an input can come in any order,
    // but all of them before the next input starts and clears the maps.
    switch (code) {
        case C::DoABC:
        case C::DoABCDefine: {
            // The bytes before the block go back in front of it unchanged. Font texts are
            // rewritten in the result of the class renames when there is one, so that both changes
            // are kept.
            const std::size_t start = abcBlockStart(code, body);
            // Another block of the input may define what this one uses.
            std::optional<std::vector<std::uint8_t>> abc;
            if (!abcRenames_.empty())
                abc = renameAbcDefinitions(body.subspan(start), abcRenames_, AbcRenameScope::DefinitionsAndReferences);
            // Its code names its fonts by texts: a TextFormat's font, CSS, HTML.
            if (!fontRenames_.empty())
                if (auto fonts = rewriteAbcStrings(
                        abc ? std::span<const std::uint8_t>(*abc) : body.subspan(start), [this](std::string_view text) {
                            return withCodeTextFontsRenamed(text, fontTextRenames_, definitionTexts_);
                        }))
                    abc = std::move(fonts);
            if (!abc) return std::nullopt;
            return joined(body.first(start), *abc);
        }
        case C::SymbolClass:
            return symbolRenames_.empty() ? std::nullopt : withSymbolClassesRenamed(body, symbolRenames_);
        case C::DefineFont2:
        case C::DefineFont3:
        case C::DefineFontInfo:
        case C::DefineFontInfo2: {
            // A font without glyphs keeps its name even if an embedded font of the same name is
            // renamed, since it asks for the system's font.
            if (fontRenames_.empty() || !namesEmbeddedFont(code, body)) return std::nullopt;
            const auto name = declaredFontName(code, body);
            // The lookup uses the spelling the tag declares, which is how startInput entered it. A
            // tag whose name cannot be had is left alone.
            const auto rename = name ? fontRenames_.find(*name) : fontRenames_.end();
            if (rename == fontRenames_.end()) return std::nullopt;
            return withFontName(code, body, rename->second);
        }
        case C::DefineEditText:
            return fontRenames_.empty() ? std::nullopt : withEditTextFontsRenamed(body, fontTextRenames_);
        case C::ExportAssets:
            return exportRenames_.empty() ? std::nullopt : withExportsRenamed(body, exportRenames_);
        case C::DoAction:
        case C::DoInitAction:
        case C::DefineButton:
        case C::DefineButton2:
        case C::PlaceObject2:
        case C::PlaceObject3:
        case C::DefineSprite:
            // Same lengths: the tag keeps every byte but those of the renamed strings.
            if (codeRenames_.empty()) return std::nullopt;
            // The version settles how wide clip-event flags are read; a wrong one would put the
            // start of the code in the wrong place.
            return withAvm1CodeRewritten(code, body, codeVersion_, [this](std::span<const std::uint8_t> code) {
                return withAvm1StringsRenamed(code, codeRenames_);
            });
        default:
            return std::nullopt;
    }
}

// Must agree with the cases of rewrite: if a kind handled there got false here, its tags would
// keep the clashing names. True only means that a change is possible, and rewrite may still return
// nullopt.
bool NameClashes::mayRewrite(std::uint16_t code) const {
    if (holdsAs3Code(code)) return !abcRenames_.empty() || !fontRenames_.empty();
    if (code == C::SymbolClass) return !symbolRenames_.empty();
    if (code == C::ExportAssets) return !exportRenames_.empty();
    if (code == C::DefineFont2 || code == C::DefineFont3 || code == C::DefineFontInfo || code == C::DefineFontInfo2 ||
        code == C::DefineEditText)
        return !fontRenames_.empty();
    return (code == C::DefineSprite || mayHoldAvm1Code(code)) && !codeRenames_.empty();
}

std::string NameClashes::summary() const {
    std::string text;
    auto list = [&text](const char* what, const std::map<std::string, std::string>& renames, bool qualified) {
        for (const auto& [old, renamed] : renames) {
            if (!qualified && old.starts_with(kAs2Classes)) continue;  // shown as the class itself
            text += text.empty() ? "" : ", ";
            text += std::string(what) + " " + old + " as " + renamed;
        }
    };
    // Uses symbolRenames_ because it has the package on both sides, as in "class pkg.Main as
    // pkg.Main_2". codeRenames_ is left out, as its entries come from the exports.
    list("class", symbolRenames_, true);
    list("font", fontRenames_, true);
    list("exported name", exportRenames_, true);
    // The heading is added only once something is listed, so the notes below can also stand alone,
    // and with neither the result is empty.
    if (!text.empty()) text = "renamed what an earlier input already names: " + text;
    for (const std::string& name : unrenamed_)
        text += std::string(text.empty() ? "" : "; ") + "the exported name " + name +
                " is an earlier input's too and is too short to rename, so it may resolve to that input's symbol";
    return text;
}

}  // namespace swf

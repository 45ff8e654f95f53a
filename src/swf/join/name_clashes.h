// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names that live in a player's global namespaces, not in the character ID space: ActionScript 3
// definitions, embedded font names, exported linkage names and the ActionScript 2 classes
// registered through them. A player resolves each such name to the first definition it met, so
// a later input that uses a name an earlier input took would run or draw with the earlier
// input's definition. The join renames them in the later input, consistently in every place
// that input names them.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file/movie.h"
#include "join/name_rewrite.h"

namespace swf {

// The names of the fonts whose glyphs the movie embeds (top-level tags), in file order.
std::vector<std::string> embeddedFontNames(const Movie& movie);

// The names of the movie's ActionScript 3 definitions as code may write them in a text: each
// qualified ("pkg.Name") and local ("Name").
std::set<std::string, std::less<>> as3DefinitionTexts(const Movie& movie);

class NameClashes {
public:
    // Decides the renames of the next input against the names the earlier inputs took, then
    // takes its own names. `avm1Names`: rename exports and the ActionScript 2 classes named by
    // them (the output runs older code). `codeVersion`: the version the input's clip events are
    // read with (its own, or the output's once their flags are widened).
    void startInput(const Movie& movie, bool avm1Names, std::uint8_t codeVersion);
    // The same for an input carried whole as a movie of its own, against the earlier carried
    // inputs: each loaded movie has its own library and fonts, but they all share the player's
    // one _global, where ActionScript 2 classes are registered, and its one table of the classes
    // registered for linkage names (Object.registerClass). So its exports and the classes they
    // name are renamed as a clip's are, in its code read under its own version; its fonts keep
    // their names. Keep one NameClashes for carried inputs and another for clips.
    void startCarriedInput(const Movie& movie);

    // The body of one of the current input's tags with its clashing names renamed (character
    // IDs already in place); nullopt when the tag names none of them.
    std::optional<std::vector<std::uint8_t>> rewrite(std::uint16_t code, std::span<const std::uint8_t> body) const;
    // False when no tag of this kind can change for the current input: rewrite need not be asked.
    bool mayRewrite(std::uint16_t code) const;

    // What the current input had renamed, for the user; empty when nothing.
    std::string summary() const;

private:
    void clearRenames();
    // Renames of the same length for the exports (and the classes exported as
    // "__Packages.pkg.Name") that earlier inputs took; then takes the input's own.
    void renameExports(const std::vector<std::string>& exports);
    std::string uniqueAbcName(const std::string& qualified, int input);

    int input_ = 0;
    std::uint8_t codeVersion_ = 0;
    std::set<std::string> abcTaken_, exportsTaken_;
    std::set<std::string> fontsTaken_;                    // by fontNameKey
    std::map<std::string, std::string> abcRenames_;       // qualified old name -> new local name
    std::map<std::string, std::string> symbolRenames_;    // qualified old name -> qualified new name
    std::map<std::string, std::string> fontRenames_;      // as the input declares them
    FontRenames fontTextRenames_;                         // the same, as texts name them
    std::set<std::string, std::less<>> definitionTexts_;  // texts of code that stay whole
    std::map<std::string, std::string> exportRenames_;    // same byte length
    std::map<std::string, std::string> codeRenames_;      // strings of AVM1 code, same byte length
    std::vector<std::string> unrenamed_;                  // names that could not get a new one
};

}  // namespace swf

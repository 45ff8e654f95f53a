// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The global names an ActionScript 3 bytecode (ABC) block defines, and a copy of a block with some
// of them renamed. Joined movies need this: the player keeps the first class of a given name, so
// a later movie's class of the same name would never run unless it is renamed first.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

struct AbcDefinedNames {
    // Every class and interface and every script-level trait (package classes, functions,
    // variables, constants) in a package namespace, as "pkg.Name", or "Name" in the unnamed
    // package; each name once, in the order the block defines them. Definitions in a namespace
    // private to the block are left out: they cannot clash with another block's.
    std::vector<std::string> names;
    bool complete = true;  // false when the block could not be read to its end
};

// Never throws: a block it cannot read fully gives the names it read before the trouble.
AbcDefinedNames abcDefinedNames(std::span<const std::uint8_t> abc);

// The block with the given definitions renamed. Keys are qualified old names as abcDefinedNames
// gives them; values are new local names in the same package. Only the constant pool changes: new
// strings are appended to the string pool, the multinames naming a renamed definition (by QName,
// or by Multiname through a namespace set holding its package) and the namespaces named after a
// renamed class ("pkg:Name", as its protected, static protected and private namespaces are) take
// them, and everything after the pool is copied byte for byte. Strings used as plain values keep
// their text. Returns std::nullopt when no key names a definition of the block (or, with
// DefinitionsAndReferences, a name the block uses), or when the block
// cannot be read completely; the caller then keeps the block as it is. Never throws.
// DefinitionsAndReferences also renames the names of a block that only refers to a renamed
// definition: a movie whose classes are spread over several blocks renames them all alike.
enum class AbcRenameScope { Definitions, DefinitionsAndReferences };
std::optional<std::vector<std::uint8_t>> renameAbcDefinitions(std::span<const std::uint8_t> abc,
                                                              const std::map<std::string, std::string>& renames,
                                                              AbcRenameScope scope = AbcRenameScope::Definitions);

}  // namespace swf

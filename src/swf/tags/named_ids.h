// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The (count, ID, name) list that ExportAssets, SymbolClass and ImportAssets(2) share, and the
// source an import names before it. Read once for the character finders, the dump and the
// renaming of exported and class names; written back by its mirror.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

struct NamedId {
    std::uint16_t id = 0;
    std::string_view name;
    std::uint32_t idOffset = 0;  // offset of the ID in the body, for the finders and relocation
    bool operator==(const NamedId&) const = default;
};

struct NamedIds {
    std::vector<NamedId> entries;
    // What follows the list in the body; some rewrites keep it, the format holds nothing there.
    std::span<const std::uint8_t> after;
    // True only when reading stopped at the name of the last entry (its ID was read): a dump
    // shows that ID before saying why it stopped.
    bool lastNameMissing = false;
};

// Reads the list into `list` as far as the data goes: on a damaged list it throws SwfError with
// the entries read before the damage already in `list`.
void readNamedIds(ByteReader& r, NamedIds& list);
NamedIds readNamedIds(ByteReader& r);
// The count, the entries and then `after`.
void appendNamedIds(ByteWriter& w, const NamedIds& list);

// The entries of `id` taken out of the list, in order (a later input's document class, ID 0,
// which cannot take over the joined main timeline).
std::vector<NamedId> takeEntriesOf(NamedIds& list, std::uint16_t id);
// Gives the entries of ID `from` the ID `to` (a document class bound to the clip that holds its
// input); false when there were none.
bool renumberEntriesOf(NamedIds& list, std::uint16_t from, std::uint16_t to);

// ImportAssets and ImportAssets2: the file the names come from, then the list.
struct Imports {
    std::string_view url;
    std::array<std::uint8_t, 2> reserved{1, 0};  // ImportAssets2 only, kept as read
    NamedIds names;
};

// Each part on its own, for a dump that shows the source before reading on.
std::string_view readImportUrl(ByteReader& r);
std::array<std::uint8_t, 2> readImportReserved(ByteReader& r, std::uint16_t code);  // {} for ImportAssets
// The whole body (code: ImportAssets or ImportAssets2).
Imports readImports(ByteReader& r, std::uint16_t code);
void appendImports(ByteWriter& w, std::uint16_t code, const Imports& imports);

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/named_ids.h"

#include <algorithm>

#include "base/tag_codes.h"

namespace swf {

void readNamedIds(ByteReader& r, NamedIds& list) {
    const unsigned count = r.u16();
    for (unsigned i = 0; i < count; ++i) {
        const auto idOffset = std::uint32_t(r.pos());
        const std::uint16_t id = r.u16();
        // Set once the ID is read and cleared once the name is, so a name that throws leaves the
        // entry with its ID, an empty name and the mark set.
        list.lastNameMissing = true;
        list.entries.push_back({id, {}, idOffset});
        list.entries.back().name = r.cstring();
        list.lastNameMissing = false;
    }
    // Taken only after the whole list; the bytes are a view into the body, and appendNamedIds
    // writes them back.
    list.after = r.rest();
}

NamedIds readNamedIds(ByteReader& r) {
    NamedIds list;
    readNamedIds(r, list);
    return list;
}

// The entries' idOffset is not used, so after entries are added or removed it still refers to the
// body that was read.
void appendNamedIds(ByteWriter& w, const NamedIds& list) {
    w.u16(std::uint16_t(list.entries.size()));
    for (const NamedId& e : list.entries) {
        w.u16(e.id);
        w.cstring(e.name);
    }
    w.bytes(list.after);
}

// The predicate copies each match before it is erased; the entries that remain keep their order.
std::vector<NamedId> takeEntriesOf(NamedIds& list, std::uint16_t id) {
    std::vector<NamedId> taken;
    std::erase_if(list.entries, [&](const NamedId& e) {
        if (e.id != id) return false;
        taken.push_back(e);
        return true;
    });
    return taken;
}

// Changes only the IDs; names, order and offsets stay. Entries that already had the ID `to` are
// kept beside the renumbered ones.
bool renumberEntriesOf(NamedIds& list, std::uint16_t from, std::uint16_t to) {
    bool any = false;
    for (NamedId& e : list.entries)
        if (e.id == from) {
            e.id = to;
            any = true;
        }
    return any;
}

std::string_view readImportUrl(ByteReader& r) { return r.cstring(); }

std::array<std::uint8_t, 2> readImportReserved(ByteReader& r, std::uint16_t code) {
    // Returns before touching the reader, since an ImportAssets body goes straight from the source
    // to the list.
    if (code != TagCode::ImportAssets2) return {};
    const std::span<const std::uint8_t> b = r.bytes(2);
    return b.size() == 2 ? std::array<std::uint8_t, 2>{b[0], b[1]} : std::array<std::uint8_t, 2>{};
}

Imports readImports(ByteReader& r, std::uint16_t code) {
    Imports imports;
    imports.url = readImportUrl(r);
    // Without this test the {} returned for ImportAssets would replace the field's default of {1,
    // 0} with zeros.
    if (code == TagCode::ImportAssets2) imports.reserved = readImportReserved(r, code);
    readNamedIds(r, imports.names);
    return imports;
}

// The reserved bytes are written under the same condition as they are read; for ImportAssets they
// would be taken for the list's count.
void appendImports(ByteWriter& w, std::uint16_t code, const Imports& imports) {
    w.cstring(imports.url);
    if (code == TagCode::ImportAssets2) w.bytes(imports.reserved);
    appendNamedIds(w, imports.names);
}

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_rename.h"

#include <algorithm>
#include <string_view>

#include "code/avm1_walk.h"

namespace swf {

namespace {

using Renames = std::map<std::string, std::string>;

struct StringSpot {
    std::size_t offset, length;  // in the code
};

// Adds the strings of a constant pool or a push; false when the record cannot be read whole.
bool addRecordStrings(const avm1::Record& record, std::vector<StringSpot>& spots) {
    ByteReader r = avm1::payloadReader(record);
    const auto add = [&](const avm1::PayloadString& s) {
        spots.push_back({record.payloadOffset() + s.offset, s.text.size()});
    };
    if (record.action == avm1::ConstantPool)
        for (const avm1::PayloadString& s : avm1::readConstantPool(r).entries) add(s);
    if (record.action == avm1::Push)
        while (!r.atEnd()) {
            const avm1::PushValue v = avm1::readPushValue(r);
            if (!v.known) return false;  // the values after it cannot be told apart
            if (v.type == avm1::PushString) add(v.string);
        }
    return r.ok();
}

// Finds the strings of constant pools and pushes; nullopt when the code cannot be walked.
std::optional<std::vector<StringSpot>> findAvm1Strings(std::span<const std::uint8_t> code) {
    std::vector<StringSpot> spots;
    if (!avm1::walkRecordsStrictly(code, [&](const avm1::Record& r) { return addRecordStrings(r, spots); }))
        return std::nullopt;
    return spots;
}

// Same-length renames only, and none that would cut a string short.
bool keepsAvm1Layout(const Renames& renames) {
    return std::all_of(renames.begin(), renames.end(), [](const auto& entry) {
        return entry.first.size() == entry.second.size() && entry.second.find('\0') == std::string::npos;
    });
}

const std::string* renamed(const Renames& renames, std::string_view name) {
    auto found = renames.find(std::string(name));
    return found == renames.end() || found->second == name ? nullptr : &found->second;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> withAvm1StringsRenamed(std::span<const std::uint8_t> code,
                                                                const Renames& renames) {
    if (renames.empty() || !keepsAvm1Layout(renames)) return std::nullopt;
    const std::optional<std::vector<StringSpot>> spots = findAvm1Strings(code);
    if (!spots) return std::nullopt;
    std::vector<std::uint8_t> out(code.begin(), code.end());
    bool changed = false;
    for (const StringSpot& spot : *spots) {
        const std::string_view s(reinterpret_cast<const char*>(code.data()) + spot.offset, spot.length);
        if (const std::string* to = renamed(renames, s)) {
            std::copy(to->begin(), to->end(), out.begin() + std::ptrdiff_t(spot.offset));
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

}  // namespace swf

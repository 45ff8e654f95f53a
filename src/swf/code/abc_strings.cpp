// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_strings.h"

#include <deque>
#include <exception>
#include <limits>
#include <map>

#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace swf {

namespace {

// Pool indices are 30-bit numbers; appended copies must stay within them.
constexpr std::size_t kLargestPoolIndex = (std::size_t(1) << 30) - 1;

}  // namespace

bool forEachAbcString(std::span<const std::uint8_t> abc, const std::function<void(std::string_view)>& visit) {
    try {
        const abc::Block block = abc::readBlock(abc);
        for (const std::string_view s : block.pool.strings) visit(s);
        return block.complete();
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> rewriteAbcStrings(std::span<const std::uint8_t> abc,
                                                           const AbcStringRewrite& rewrite) {
    try {
        if (abc.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        abc::Block block = abc::readBlock(abc);
        if (!block.complete()) return std::nullopt;
        abc::ConstantPool& pool = block.pool;

        std::deque<std::string> newTexts;                 // stable addresses for the views the pool holds
        std::map<abc::Index, std::string_view> oldTexts;  // by pool index, the rewritten entries
        for (std::size_t i = 0; i < pool.strings.size(); ++i) {
            std::optional<std::string> text = rewrite(pool.strings[i]);
            if (!text || *text == pool.strings[i]) continue;
            oldTexts.emplace(abc::Index(i + 1), pool.strings[i]);
            pool.strings[i] = newTexts.emplace_back(std::move(*text));
        }
        if (oldTexts.empty()) return std::nullopt;

        // A name keeps its text: it moves to a copy of the old one, appended once per entry.
        std::map<abc::Index, abc::Index> copies;
        const auto nameIndex = [&](abc::Index index) {
            const auto old = oldTexts.find(index);
            if (old == oldTexts.end()) return index;
            const auto [copy, isNew] = copies.try_emplace(index, abc::Index(0));
            if (isNew) {
                pool.strings.push_back(old->second);
                copy->second = abc::Index(pool.strings.size());
            }
            return copy->second;
        };
        for (abc::Namespace& ns : pool.namespaces) ns.name = nameIndex(ns.name);
        for (abc::Multiname& m : pool.multinames) m.name = nameIndex(m.name);
        if (pool.strings.size() > kLargestPoolIndex) return std::nullopt;
        return abc::writeBlock(block);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace swf

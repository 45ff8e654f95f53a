// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_timers.h"

#include <algorithm>
#include <exception>

#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace swf {

namespace {

namespace mk = abc::multiname_kind;
namespace nk = abc::namespace_kind;

// Moves a block's references to the timer names of one package into a package the caller gives.
// The block is read into values, the matching multinames are collected, and one string and one
// namespace are appended to the pool. The collected multinames then become QNames in that
// namespace, and the block is written back. They are edited in place, so indices that point at
// them stay valid.
constexpr std::string_view kTimerPackage = "flash.utils";
// What starts a timer: the class, and the functions that call back later.
constexpr std::string_view kTimerNames[] = {"Timer", "setInterval", "setTimeout"};

// Index 0 or one past the pool gives an empty view, which equals no timer name and not the
// package, so callers need no check of their own.
std::string_view stringAt(const abc::ConstantPool& pool, abc::Index index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

bool isTimerPackage(const abc::ConstantPool& pool, abc::Index ns) {
    if (ns < 1 || ns > pool.namespaces.size()) return false;
    const abc::Namespace& space = pool.namespaces[ns - 1];
    return space.kind == nk::Package && stringAt(pool, space.name) == kTimerPackage;
}

bool setHoldsTimerPackage(const abc::ConstantPool& pool, abc::Index set) {
    if (set < 1 || set > pool.nsSetCount()) return false;
    const auto members = pool.nsSet(set - 1);
    return std::any_of(members.begin(), members.end(), [&pool](abc::Index ns) { return isTimerPackage(pool, ns); });
}

bool isTimerName(std::string_view name) {
    return std::find(std::begin(kTimerNames), std::end(kTimerNames), name) != std::end(kTimerNames);
}

// A definition of the block's own under one of the names (a class, or a function or variable of
// a script) would be found through a namespace set too.
bool definesTimerName(const abc::Block& block) {
    // Only the local name counts, whatever its namespace, so even a private definition called
    // Timer turns matching by set off.
    auto named = [&block](abc::Index name) {
        return name >= 1 && name <= block.pool.multinames.size() &&
               isTimerName(stringAt(block.pool, block.pool.multinames[name - 1].name));
    };
    for (const abc::Instance& instance : block.instances)
        if (named(instance.name)) return true;
    for (const abc::Script& script : block.scripts)
        for (const abc::Trait& trait : script.traits)
            if (named(trait.name)) return true;
    return false;
}

// A QName must name the package itself; a Multiname matches when any namespace of its set does.
// Other kinds are left alone.
bool namesTimer(const abc::ConstantPool& pool, const abc::Multiname& m, bool bySet) {
    if (!isTimerName(stringAt(pool, m.name))) return false;
    if (m.kind == mk::QName) return isTimerPackage(pool, m.ns);
    return bySet && m.kind == mk::Multiname && setHoldsTimerPackage(pool, m.nsSet);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> withTimersIn(std::span<const std::uint8_t> abc, std::string_view package) {
    try {
        abc::Block block = abc::readBlock(abc);
        if (!block.complete()) return std::nullopt;
        abc::ConstantPool& pool = block.pool;
        const bool bySet = !definesTimerName(block);
        // The pointers stay valid because only the strings and namespaces grow below, never the
        // multinames.
        std::vector<abc::Multiname*> timers;
        for (abc::Multiname& m : pool.multinames)
            if (namesTimer(pool, m, bySet)) timers.push_back(&m);
        if (timers.empty()) return std::nullopt;
        pool.strings.push_back(package);
        // Entry 0 is implicit, so the size after appending is the new entry's index: with 10
        // strings before, the new one is index 11.
        pool.namespaces.push_back({.start = 0, .name = abc::Index(pool.strings.size()), .kind = nk::Package});
        for (abc::Multiname* m : timers) {
            m->kind = mk::QName;
            m->ns = abc::Index(pool.namespaces.size());
            m->nsSet = 0;
        }
        return abc::writeBlock(block);
    } catch (const std::exception&) {
        return std::nullopt;  // the block is kept as it is
    }
}

}  // namespace swf

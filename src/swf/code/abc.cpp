#include "code/abc.h"

#include "code/abc_reader.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

namespace {

using namespace abc_detail;

// Only the parts of the constant pool that class names are made of. Entry 0 of every pool is
// implicit, so element i here is pool entry i + 1.
struct NamePool {
    std::vector<std::string_view> strings;
    std::vector<std::uint32_t> namespaceNames;  // string index of each namespace
    std::vector<AbcMultiname> multinames;
};

void skipIntegers(AbcReader& r) {
    const std::uint32_t count = entryCount(r.u30());
    r.skipU30s(count);
}

void readStrings(AbcReader& r, NamePool& pool) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::string_view s = r.chars(r.u30());
        if (r.ok()) pool.strings.push_back(s);
    }
}

void readNamespaces(AbcReader& r, NamePool& pool) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        r.u8();  // the kind does not change how the name reads
        const std::uint32_t name = r.u30();
        if (r.ok()) pool.namespaceNames.push_back(name);
    }
}

void skipNamespaceSets(AbcReader& r) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) r.skipU30s(r.u30());
}

void readMultinames(AbcReader& r, NamePool& pool) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const AbcMultiname m = readMultiname(r);
        if (r.ok()) pool.multinames.push_back(m);
    }
}

void readConstantPool(AbcReader& r, NamePool& pool) {
    skipIntegers(r);  // int
    skipIntegers(r);  // uint
    r.skip(std::uint64_t(entryCount(r.u30())) * 8);  // double
    readStrings(r, pool);
    readNamespaces(r, pool);
    skipNamespaceSets(r);
    readMultinames(r, pool);
}

std::string_view poolString(const NamePool& pool, std::uint32_t index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

// A name that cannot be resolved still stands for a class, so it gets a placeholder, not a gap.
std::string className(const NamePool& pool, std::uint32_t multiname) {
    const std::string unresolved = "(multiname " + std::to_string(multiname) + ")";
    if (multiname < 1 || multiname > pool.multinames.size()) return unresolved;
    const AbcMultiname& m = pool.multinames[multiname - 1];
    const std::string_view name = poolString(pool, m.name);
    if (name.empty()) return unresolved;
    std::string_view ns;
    if (m.ns >= 1 && m.ns <= pool.namespaceNames.size()) ns = poolString(pool, pool.namespaceNames[m.ns - 1]);
    if (ns.empty()) return std::string(name);
    std::string qualified;
    qualified.reserve(ns.size() + 1 + name.size());
    return qualified.append(ns).append(".").append(name);
}

// Reads the instance half of every class, which is where a class is named. Returns false when the
// names grew past `nameBudget` bytes: many classes may share one long name string, and without a
// ceiling a small block could make gigabytes of repeated names.
bool readClassNames(AbcReader& r, const NamePool& pool, std::size_t nameBudget, std::vector<std::string>& names) {
    const std::uint32_t count = r.u30();
    std::size_t used = 0;
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t name = r.u30();
        if (!r.ok()) break;
        names.push_back(className(pool, name));
        used += names.back().size();
        if (used > nameBudget) return false;
        skipInstanceAfterName(r);
    }
    return true;
}

std::string stopNote(const AbcReader& r, const char* section) {
    char text[160];
    if (r.stopReason().empty())
        std::snprintf(text, sizeof text, "%s ends early at byte %zu", section, r.stoppedAt());
    else
        std::snprintf(text, sizeof text, "%s: %s at byte %zu", section, r.stopReason().c_str(), r.stoppedAt());
    return text;
}

}  // namespace

AbcSummary summarizeAbc(std::span<const std::uint8_t> abc) {
    AbcSummary summary;
    AbcReader r = abcReader(abc);
    summary.minorVersion = r.u16();
    summary.majorVersion = r.u16();
    if (!r.ok()) {
        summary.note = "too short for a version: " + std::to_string(abc.size()) + " bytes";
        return summary;
    }
    NamePool pool;
    readConstantPool(r, pool);
    if (!r.ok()) {
        summary.note = stopNote(r, "constant pool");
        return summary;
    }
    skipMethodSignatures(r);
    if (!r.ok()) {
        summary.note = stopNote(r, "method list");
        return summary;
    }
    skipMetadata(r);
    if (!r.ok()) {
        summary.note = stopNote(r, "metadata");
        return summary;
    }
    const std::size_t nameBudget = 64 * 1024 + 16 * abc.size();
    if (!readClassNames(r, pool, nameBudget, summary.classNames))
        summary.note = "class names stop after " + std::to_string(summary.classNames.size()) +
                       " classes: together they pass the limit of " + std::to_string(nameBudget) +
                       " bytes for a block this size";
    else if (!r.ok())
        summary.note = stopNote(r, "class list");
    return summary;
}

}  // namespace swf

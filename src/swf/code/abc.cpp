// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "code/abc_reader.h"

namespace swf {

namespace {

using abc::ConstantPool;

std::string_view poolString(const ConstantPool& pool, std::uint32_t index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

// A name that cannot be resolved still stands for a class, so it gets a placeholder, not a gap.
std::string className(const ConstantPool& pool, std::uint32_t multiname) {
    const std::string unresolved = "(multiname " + std::to_string(multiname) + ")";
    if (multiname < 1 || multiname > pool.multinames.size()) return unresolved;
    const abc::Multiname& m = pool.multinames[multiname - 1];
    const std::string_view name = poolString(pool, m.name);
    if (name.empty()) return unresolved;
    std::string_view ns;
    if (m.ns >= 1 && m.ns <= pool.namespaces.size()) ns = poolString(pool, pool.namespaces[m.ns - 1].name);
    if (ns.empty()) return std::string(name);
    std::string qualified;
    qualified.reserve(ns.size() + 1 + name.size());
    return qualified.append(ns).append(".").append(name);
}

// Names the classes in the order their instance halves lie. Returns false when the names grew
// past `nameBudget` bytes: many classes may share one long name string, and without a ceiling a
// small block could make gigabytes of repeated names.
bool readClassNames(const abc::Block& block, std::size_t nameBudget, std::vector<std::string>& names) {
    std::size_t used = 0;
    for (const abc::Instance& instance : block.instances) {
        names.push_back(className(block.pool, instance.name));
        used += names.back().size();
        if (used > nameBudget) return false;
    }
    return true;
}

std::string stopNote(const abc::Block& block, const char* part) {
    char text[160];
    if (block.stopReason.empty())
        std::snprintf(text, sizeof text, "%s ends early at byte %zu", part, block.stoppedAt);
    else
        std::snprintf(text, sizeof text, "%s: %s at byte %zu", part, block.stopReason.c_str(), block.stoppedAt);
    return text;
}

// The parts before the class list, with the name each has in a note.
const char* partBeforeClassNames(abc::Part part) {
    switch (part) {
        case abc::Part::ConstantPool:
            return "constant pool";
        case abc::Part::Methods:
            return "method list";
        case abc::Part::Metadata:
            return "metadata";
        default:
            return nullptr;
    }
}

}  // namespace

AbcSummary summarizeAbc(std::span<const std::uint8_t> abc) {
    AbcSummary summary;
    const abc::Block block = abc::readBlock(abc);
    summary.minorVersion = block.minorVersion;
    summary.majorVersion = block.majorVersion;
    if (block.stoppedIn == abc::Part::Version) {
        summary.note = "too short for a version: " + std::to_string(abc.size()) + " bytes";
        return summary;
    }
    if (const char* part = partBeforeClassNames(block.stoppedIn)) {
        summary.note = stopNote(block, part);
        return summary;
    }
    const std::size_t nameBudget = 64 * 1024 + 16 * abc.size();
    if (!readClassNames(block, nameBudget, summary.classNames))
        summary.note = "class names stop after " + std::to_string(summary.classNames.size()) +
                       " classes: together they pass the limit of " + std::to_string(nameBudget) +
                       " bytes for a block this size";
    else if (block.stoppedIn == abc::Part::Instances)
        summary.note = stopNote(block, "class list");
    return summary;
}

}  // namespace swf

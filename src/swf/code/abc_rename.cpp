// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_rename.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "base/byte_writer.h"
#include "code/abc_reader.h"

namespace swf {

namespace {

using abc::ConstantPool;
using PoolNamespace = abc::Namespace;
namespace mk = abc::multiname_kind;
namespace nk = abc::namespace_kind;

// The namespace kinds a global definition lives in: a package (public), a user namespace, or a
// package's internal namespace. The player matches these by their name across blocks.
bool isPackageNamespaceKind(std::uint8_t kind) {
    return kind == nk::Package || kind == nk::Namespace || kind == nk::PackageInternal;
}

bool isQName(std::uint8_t kind) { return kind == mk::QName || kind == mk::QNameA; }
bool isMultinameWithSet(std::uint8_t kind) { return kind == mk::Multiname || kind == mk::MultinameA; }

// The namespace of a QName, the namespace set of a Multiname.
std::uint32_t nsOrSet(const abc::Multiname& m) { return isQName(m.kind) ? m.ns : m.nsSet; }

std::optional<std::string_view> poolString(const ConstantPool& pool, std::uint32_t index) {
    if (index < 1 || index > pool.strings.size()) return std::nullopt;
    return pool.strings[index - 1];
}

// Offsets into the block are kept in 32 bits to keep the parsed pool small; SWF tags are never
// longer than that anyway.
constexpr std::size_t kLargestBlock = std::numeric_limits<std::uint32_t>::max();

struct ParsedAbc {
    abc::Block block;
    std::vector<std::uint32_t> definitions;  // multinames naming classes and script traits, as met
    bool complete = false;
};

ParsedAbc parseAbc(std::span<const std::uint8_t> abc) {
    ParsedAbc parsed;
    if (abc.size() > kLargestBlock) return parsed;
    parsed.block = abc::readBlock(abc);
    for (const abc::Instance& instance : parsed.block.instances) parsed.definitions.push_back(instance.name);
    for (const abc::Script& script : parsed.block.scripts)
        for (const abc::Trait& trait : script.traits) parsed.definitions.push_back(trait.name);
    parsed.complete = parsed.block.complete();
    return parsed;
}

struct GlobalName {
    std::string_view package;
    std::string_view local;
};

enum class NameKind { Global, BlockPrivate, Unreadable };

// A namespace without a name string is the unnamed one.
std::optional<std::string_view> namespaceName(const ConstantPool& pool, const PoolNamespace& ns) {
    if (ns.name == 0) return std::string_view();
    return poolString(pool, ns.name);
}

NameKind resolveDefinition(const ConstantPool& pool, std::uint32_t multiname, GlobalName& out) {
    if (multiname < 1 || multiname > pool.multinames.size()) return NameKind::Unreadable;
    const abc::Multiname& m = pool.multinames[multiname - 1];
    if (!isQName(m.kind) || nsOrSet(m) < 1 || nsOrSet(m) > pool.namespaces.size()) return NameKind::Unreadable;
    const PoolNamespace& ns = pool.namespaces[nsOrSet(m) - 1];
    const std::optional<std::string_view> package = namespaceName(pool, ns);
    const std::optional<std::string_view> local = poolString(pool, m.name);
    if (!package || !local) return NameKind::Unreadable;
    if (!isPackageNamespaceKind(ns.kind)) return NameKind::BlockPrivate;
    out = {*package, *local};
    return NameKind::Global;
}

void qualify(const GlobalName& name, std::string& out) {
    out.clear();
    if (!name.package.empty()) out.append(name.package).append(".");
    out.append(name.local);
}

// Visits each global definition once (a class is named both by its instance and by its script
// trait), with its qualified name. Many definitions may share one long string, so the qualified
// names together may not pass a budget tied to the block's size; past it, or at a name that cannot
// be resolved, the walk stops and returns false.
template <typename OnDefinition>
bool forEachGlobalDefinition(const ParsedAbc& parsed, std::size_t blockSize, OnDefinition&& onDefinition) {
    const std::size_t nameBudget = 64 * 1024 + 16 * blockSize;
    std::size_t used = 0;
    std::vector<bool> seen(parsed.block.pool.multinames.size() + 1);
    std::string qualified;
    for (const std::uint32_t multiname : parsed.definitions) {
        GlobalName name;
        const NameKind kind = resolveDefinition(parsed.block.pool, multiname, name);
        if (kind == NameKind::Unreadable) return false;
        if (kind == NameKind::BlockPrivate || seen[multiname]) continue;
        seen[multiname] = true;
        used += name.package.size() + 1 + name.local.size();
        if (used > nameBudget) return false;
        qualify(name, qualified);
        onDefinition(name, qualified);
    }
    return true;
}

// What the renaming does to the constant pool, worked out before anything is written.
class PoolRenaming {
public:
    explicit PoolRenaming(const ConstantPool& pool) : pool_(pool) {}

    void addTarget(const GlobalName& old, std::string_view newLocal) {
        const std::uint32_t package =
            packageIds_.try_emplace(old.package, std::uint32_t(packageIds_.size())).first->second;
        if (!targets_.try_emplace({package, old.local}, appendString(newLocal)).second) return;
        renamedLocals_.insert(old.local);
        // A class's protected namespace, and the static protected and private ones the compiler
        // makes for it, are named "pkg:Name", or "Name" in the unnamed package.
        const auto ownName = [&](std::string_view local) {
            std::string s(old.package);
            if (!s.empty()) s += ':';
            return s.append(local);
        };
        classNamespaceNames_.try_emplace(ownName(old.local), ownName(newLocal));
    }
    bool empty() const { return targets_.empty(); }
    // After decide(): whether any name of the block takes a new string.
    bool changesAnything() const {
        return std::any_of(newMultinameName_.begin(), newMultinameName_.end(), isSet) ||
               std::any_of(newNamespaceName_.begin(), newNamespaceName_.end(), isSet);
    }

    // False when the work would grow past what a block of this size can need.
    bool decide() {
        packageOf_.assign(pool_.namespaces.size() + 1, kNoPackage);
        newNamespaceName_.assign(pool_.namespaces.size(), 0);
        for (std::size_t i = 0; i < pool_.namespaces.size(); ++i) {
            const PoolNamespace& ns = pool_.namespaces[i];
            const std::optional<std::string_view> name = namespaceName(pool_, ns);
            if (!name) continue;
            if (isPackageNamespaceKind(ns.kind)) {
                const auto id = packageIds_.find(*name);
                if (id != packageIds_.end()) packageOf_[i + 1] = id->second;
            } else if (const auto renamed = classNamespaceNames_.find(*name); renamed != classNamespaceNames_.end()) {
                newNamespaceName_[i] = appendString(renamed->second);
            }
        }
        std::size_t scanBudget = 64 * 1024 + 8 * pool_.end;
        newMultinameName_.assign(pool_.multinames.size(), 0);
        for (std::size_t i = 0; i < pool_.multinames.size(); ++i) {
            const abc::Multiname& m = pool_.multinames[i];
            const std::optional<std::string_view> local = poolString(pool_, m.name);
            if (!local || !renamedLocals_.contains(*local)) continue;
            if (isQName(m.kind)) {
                newMultinameName_[i] = renamedIn(nsOrSet(m), *local);
            } else if (isMultinameWithSet(m.kind) && nsOrSet(m) >= 1 && nsOrSet(m) <= pool_.nsSetCount()) {
                const std::uint32_t from = pool_.nsSetStarts[nsOrSet(m) - 1], to = pool_.nsSetStarts[nsOrSet(m)];
                if (to - from > scanBudget) return false;
                scanBudget -= to - from;
                for (std::uint32_t j = from; j < to && !newMultinameName_[i]; ++j)
                    newMultinameName_[i] = renamedIn(pool_.nsSetMembers[j], *local);
            }
        }
        return pool_.strings.size() + appended_.size() + 1 <= kLargestU30;
    }

    std::vector<std::uint8_t> write(std::span<const std::uint8_t> abc) const {
        std::vector<std::uint8_t> out;
        // A rewritten index may take up to 4 bytes more than the one it replaces.
        std::size_t growth = 5;
        for (const std::string& s : appended_) growth += 5 + s.size();
        growth += 4 * std::size_t(std::count_if(newMultinameName_.begin(), newMultinameName_.end(), isSet));
        growth += 4 * std::size_t(std::count_if(newNamespaceName_.begin(), newNamespaceName_.end(), isSet));
        out.reserve(abc.size() + growth);
        const auto copy = [&](std::size_t from, std::size_t to) {
            out.insert(out.end(), abc.begin() + std::ptrdiff_t(from), abc.begin() + std::ptrdiff_t(to));
        };
        copy(0, pool_.stringCountAt);
        appendU30(out, std::uint32_t(pool_.strings.size() + appended_.size() + 1));
        copy(pool_.stringsAt, pool_.namespaceCountAt);
        for (const std::string& s : appended_) {
            appendU30(out, std::uint32_t(s.size()));
            out.insert(out.end(), s.begin(), s.end());
        }
        copy(pool_.namespaceCountAt, pool_.namespacesAt);
        for (std::size_t i = 0; i < pool_.namespaces.size(); ++i) {
            if (newNamespaceName_[i]) {
                out.push_back(pool_.namespaces[i].kind);
                appendU30(out, newNamespaceName_[i]);
            } else {
                copy(pool_.namespaces[i].start, pool_.namespaceEnd(i));
            }
        }
        copy(pool_.nsSetCountAt, pool_.multinamesAt);
        for (std::size_t i = 0; i < pool_.multinames.size(); ++i) {
            const abc::Multiname& m = pool_.multinames[i];
            if (!newMultinameName_[i]) {
                copy(m.start, pool_.multinameEnd(i));
                continue;
            }
            out.push_back(m.kind);
            if (isQName(m.kind)) {
                appendU30(out, nsOrSet(m));
                appendU30(out, newMultinameName_[i]);
            } else {
                appendU30(out, newMultinameName_[i]);
                appendU30(out, nsOrSet(m));
            }
        }
        copy(pool_.end, abc.size());
        return out;
    }

private:
    static constexpr std::uint32_t kNoPackage = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kLargestU30 = (std::size_t(1) << 30) - 1;
    static bool isSet(std::uint32_t newString) { return newString != 0; }

    // The new string index for `local` when namespace `ns` is the package of a renamed definition
    // of that name; else 0.
    std::uint32_t renamedIn(std::uint32_t ns, std::string_view local) const {
        if (ns >= packageOf_.size() || packageOf_[ns] == kNoPackage) return 0;
        const auto target = targets_.find({packageOf_[ns], local});
        return target == targets_.end() ? 0 : target->second;
    }

    // Appended after every existing string, so no index the rest of the block uses moves.
    std::uint32_t appendString(std::string_view s) {
        const auto [it, isNew] = appendedIndex_.try_emplace(std::string(s), std::uint32_t(0));
        if (isNew) {
            appended_.emplace_back(s);
            it->second = std::uint32_t(pool_.strings.size() + appended_.size());
        }
        return it->second;
    }

    const ConstantPool& pool_;
    std::map<std::string_view, std::uint32_t> packageIds_;
    std::map<std::pair<std::uint32_t, std::string_view>, std::uint32_t> targets_;  // (package, old local) to new string
    std::set<std::string_view> renamedLocals_;
    std::map<std::string, std::string, std::less<>> classNamespaceNames_;  // old name to new name
    std::vector<std::string> appended_;
    std::map<std::string, std::uint32_t, std::less<>> appendedIndex_;
    std::vector<std::uint32_t> packageOf_;         // by namespace index: package id of a renamed definition
    std::vector<std::uint32_t> newNamespaceName_;  // by namespace entry: new string, or 0 to keep
    std::vector<std::uint32_t> newMultinameName_;  // by multiname entry: new string, or 0 to keep
};

}  // namespace

AbcDefinedNames abcDefinedNames(std::span<const std::uint8_t> abc) {
    AbcDefinedNames result;
    try {
        const ParsedAbc parsed = parseAbc(abc);
        std::set<std::string, std::less<>> listed;
        const bool allNamed =
            forEachGlobalDefinition(parsed, abc.size(), [&](const GlobalName&, const std::string& qualified) {
                if (listed.insert(qualified).second) result.names.push_back(qualified);
            });
        result.complete = parsed.complete && allNamed;
    } catch (const std::exception&) {
        result.complete = false;
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> renameAbcDefinitions(std::span<const std::uint8_t> abc,
                                                              const std::map<std::string, std::string>& renames,
                                                              AbcRenameScope scope) {
    try {
        if (renames.empty()) return std::nullopt;
        const ParsedAbc parsed = parseAbc(abc);
        if (!parsed.complete) return std::nullopt;
        PoolRenaming renaming(parsed.block.pool);
        const bool allNamed =
            forEachGlobalDefinition(parsed, abc.size(), [&](const GlobalName& name, const std::string& qualified) {
                const auto rename = renames.find(qualified);
                if (rename != renames.end()) renaming.addTarget(name, rename->second);
            });
        if (scope == AbcRenameScope::DefinitionsAndReferences)
            for (const auto& [qualified, newLocal] : renames) {
                const std::size_t dot = qualified.rfind('.');
                const std::string_view whole(qualified);
                const GlobalName name = dot == std::string::npos
                                            ? GlobalName{{}, whole}
                                            : GlobalName{whole.substr(0, dot), whole.substr(dot + 1)};
                renaming.addTarget(name, newLocal);  // a name defined here is targeted once only
            }
        if (!allNamed || renaming.empty() || !renaming.decide() || !renaming.changesAnything()) return std::nullopt;
        return renaming.write(abc);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace swf

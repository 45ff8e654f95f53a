// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_listeners.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_relayout.h"
#include "code/abc_writer.h"

namespace swf {

namespace {

namespace mk = abc::multiname_kind;
namespace nk = abc::namespace_kind;

constexpr std::string_view kListenerMethod = "addEventListener";

std::string_view stringAt(const abc::ConstantPool& pool, abc::Index index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

// The namespace of public names: a prototype's properties are found only under it.
bool isPublic(const abc::ConstantPool& pool, abc::Index ns) {
    if (ns < 1 || ns > pool.namespaces.size()) return false;
    const abc::Namespace& space = pool.namespaces[ns - 1];
    return space.kind == nk::Package && stringAt(pool, space.name).empty();
}

bool setHoldsPublic(const abc::ConstantPool& pool, abc::Index set) {
    if (set < 1 || set > pool.nsSetCount()) return false;
    const auto members = pool.nsSet(set - 1);
    return std::any_of(members.begin(), members.end(), [&pool](abc::Index ns) { return isPublic(pool, ns); });
}

bool namesListenerMethod(const abc::ConstantPool& pool, const abc::Multiname& m) {
    if (stringAt(pool, m.name) != kListenerMethod) return false;
    if (m.kind == mk::QName) return isPublic(pool, m.ns);
    return m.kind == mk::Multiname && setHoldsPublic(pool, m.nsSet);
}

bool namedByAny(const abc::ConstantPool& pool, abc::Index name) {
    return name >= 1 && name <= pool.multinames.size() &&
           stringAt(pool, pool.multinames[name - 1].name) == kListenerMethod;
}

bool anyTraitNamed(const abc::ConstantPool& pool, const std::vector<abc::Trait>& traits) {
    return std::any_of(traits.begin(), traits.end(), [&pool](const abc::Trait& t) { return namedByAny(pool, t.name); });
}

// A method of that name of the block's own (an override, a dispatcher of its own) keeps the
// name: its trait, its callers and its `super` calls would all have to part.
bool definesListenerMethod(const abc::Block& block) {
    const abc::ConstantPool& pool = block.pool;
    for (const abc::Instance& instance : block.instances)
        if (anyTraitNamed(pool, instance.traits)) return true;
    for (const abc::StaticPart& part : block.classes)
        if (anyTraitNamed(pool, part.traits)) return true;
    for (const abc::StaticPart& part : block.scripts)
        if (anyTraitNamed(pool, part.traits)) return true;
    for (const abc::MethodBody& body : block.bodies)
        if (anyTraitNamed(pool, body.traits)) return true;
    return false;
}

// Instructions that look the name up among traits only, where no prototype's function is found:
// a search of the scope chain (an unqualified `addEventListener(...)` finds the object to call
// it on so), and the super class's methods.
bool looksUpTraits(std::uint8_t opcode) {
    namespace op = abc::opcode;
    return opcode == op::FindPropStrict || opcode == op::FindProperty || opcode == op::GetLex ||
           opcode == op::CallSuper || opcode == op::CallSuperVoid || opcode == op::GetSuper || opcode == op::SetSuper;
}

// Points those instructions at `original[k]`, a copy of the k-th renamed name as it was.
bool keepTraitLookups(abc::Block& block, const std::vector<abc::Index>& renamed,
                      const std::vector<abc::Index>& original, std::deque<std::vector<std::uint8_t>>& storage) {
    auto lookupOf = [&](const abc::Instruction& in) -> std::optional<std::uint32_t> {
        if (!looksUpTraits(in.opcode)) return std::nullopt;
        const auto at = std::find(renamed.begin(), renamed.end(), in.first);
        if (at == renamed.end()) return std::nullopt;
        return original[std::size_t(at - renamed.begin())];
    };
    for (abc::MethodBody& body : block.bodies) {
        bool any = false;
        if (!abc::walkInstructions(body.code, [&](const abc::Instruction& in) {
                any = any || lookupOf(in);
                return true;
            }))
            return false;
        if (!any) continue;
        std::optional<abc::RelaidBody> relaid = abc::withOperandsReplaced(body, lookupOf);
        if (!relaid) return false;
        body.code = storage.emplace_back(std::move(relaid->code));
        body.exceptions = std::move(relaid->exceptions);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> withListenersRecorded(std::span<const std::uint8_t> abc,
                                                               std::string_view recording) {
    // A block whose strings never hold the name has nothing to record: its bytes tell without
    // reading the whole block, which most blocks without listeners would cost.
    if (std::search(abc.begin(), abc.end(), kListenerMethod.begin(), kListenerMethod.end()) == abc.end())
        return std::nullopt;
    try {
        abc::Block block = abc::readBlock(abc);
        if (!block.complete()) return std::nullopt;
        abc::ConstantPool& pool = block.pool;
        std::vector<abc::Index> renamed, original;
        for (std::size_t n = 0; n < pool.multinames.size(); ++n)
            if (namesListenerMethod(pool, pool.multinames[n])) renamed.push_back(abc::Index(n + 1));
        if (renamed.empty() || definesListenerMethod(block)) return std::nullopt;
        for (abc::Index m : renamed) {
            pool.multinames.push_back(pool.multinames[m - 1]);
            original.push_back(abc::Index(pool.multinames.size()));
        }
        pool.strings.push_back(recording);
        for (abc::Index m : renamed) pool.multinames[m - 1].name = abc::Index(pool.strings.size());
        std::deque<std::vector<std::uint8_t>> storage;  // the bodies laid out again, until written
        if (!keepTraitLookups(block, renamed, original, storage)) return std::nullopt;
        return abc::writeBlock(block);
    } catch (const std::exception&) {
        return std::nullopt;  // the block is kept as it is
    }
}

}  // namespace swf

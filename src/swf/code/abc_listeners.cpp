// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_listeners.h"

#include <algorithm>
#include <exception>

#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"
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

// `super.addEventListener(...)` is looked up in the super class's methods, where no prototype's
// function is found. Code that cannot be walked counts as calling it.
bool callsSuperByName(const abc::Block& block) {
    namespace op = abc::opcode;
    for (const abc::MethodBody& body : block.bodies) {
        bool calls = false;
        const bool whole = abc::walkInstructions(body.code, [&](const abc::Instruction& in) {
            const bool super = in.opcode == op::CallSuper || in.opcode == op::CallSuperVoid ||
                               in.opcode == op::GetSuper || in.opcode == op::SetSuper;
            calls = super && namedByAny(block.pool, in.first);
            return !calls;
        });
        if (calls || !whole) return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> withListenersRecorded(std::span<const std::uint8_t> abc,
                                                               std::string_view recording) {
    try {
        abc::Block block = abc::readBlock(abc);
        if (!block.complete()) return std::nullopt;
        abc::ConstantPool& pool = block.pool;
        std::vector<abc::Multiname*> listeners;
        for (abc::Multiname& m : pool.multinames)
            if (namesListenerMethod(pool, m)) listeners.push_back(&m);
        if (listeners.empty() || definesListenerMethod(block) || callsSuperByName(block)) return std::nullopt;
        pool.strings.push_back(recording);
        for (abc::Multiname* m : listeners) m->name = abc::Index(pool.strings.size());
        return abc::writeBlock(block);
    } catch (const std::exception&) {
        return std::nullopt;  // the block is kept as it is
    }
}

}  // namespace swf

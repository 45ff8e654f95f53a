// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ActionScript 3 bytecode (ABC) block read into values: everything in the engine that reads a
// block reads it here, and abc_writer.h writes the same values back. Internal to the engine.
//
// Reading is lenient: a damaged block gives what it holds before the damage, with where and why
// the reading stopped. Lists grow only as their entries are read, and every entry takes at least
// a byte of the block, so a count from hostile data cannot make a large allocation; the pool's
// entries are kept small because a block may hold hundreds of thousands of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "code/abc_kinds.h"

namespace swf::abc {

// A pool index, a method index, a count.
using Index = std::uint32_t;

// Element i of each pool list is pool entry i + 1: entry 0 of every pool is implicit.
struct Namespace {
    std::uint32_t start = 0;  // where the entry lies in the block
    Index name = 0;           // string index
    std::uint8_t kind = 0;

    friend bool operator==(const Namespace&, const Namespace&) = default;
};

struct Multiname {
    std::uint32_t start = 0;  // where the entry lies in the block
    Index name = 0;           // string index; 0 when the kind has no name of its own
    Index ns = 0;             // namespace index of a QName; 0 for every other kind
    Index nsSet = 0;          // namespace set index of a Multiname, MultinameL and their A forms
    std::uint8_t kind = 0;

    friend bool operator==(const Multiname&, const Multiname&) = default;
};

// A generic type and its parameters; kept apart from the multinames, as few blocks have any.
struct TypeName {
    Index entry = 0;  // the multiname entry (0-based, like the list) that this is
    Index generic = 0;
    std::vector<Index> params;

    friend bool operator==(const TypeName&, const TypeName&) = default;
};

struct ConstantPool {
    std::vector<std::uint32_t> ints;  // as stored: the bits of a signed value
    std::vector<std::uint32_t> uints;
    std::vector<double> doubles;
    std::vector<std::string_view> strings;  // views into the block
    std::vector<Namespace> namespaces;
    std::vector<Index> nsSetMembers;  // the namespaces of every set, one set after another
    std::vector<Index> nsSetStarts;   // where each set begins in nsSetMembers, and one past the end
    std::vector<Multiname> multinames;
    std::vector<TypeName> typeNames;  // in the order of their multinames

    // Where the pool's parts lie in the block.
    std::size_t stringCountAt = 0, stringsAt = 0;
    std::size_t namespaceCountAt = 0, namespacesAt = 0;
    std::size_t nsSetCountAt = 0;
    std::size_t multinameCountAt = 0, multinamesAt = 0;
    std::size_t end = 0;

    std::size_t nsSetCount() const { return nsSetStarts.empty() ? 0 : nsSetStarts.size() - 1; }
    std::span<const Index> nsSet(std::size_t i) const {  // 0-based, like the list
        return std::span(nsSetMembers).subspan(nsSetStarts[i], nsSetStarts[i + 1] - nsSetStarts[i]);
    }
    // Where entry i (0-based) ends: where the next entry or the next part begins.
    std::size_t namespaceEnd(std::size_t i) const {
        return i + 1 < namespaces.size() ? namespaces[i + 1].start : nsSetCountAt;
    }
    std::size_t multinameEnd(std::size_t i) const { return i + 1 < multinames.size() ? multinames[i + 1].start : end; }

    friend bool operator==(const ConstantPool&, const ConstantPool&) = default;
};

struct OptionalParam {
    Index value = 0;
    std::uint8_t kind = 0;

    friend bool operator==(const OptionalParam&, const OptionalParam&) = default;
};

struct MethodSignature {
    std::vector<Index> paramTypes;
    Index returnType = 0;
    Index name = 0;
    std::uint8_t flags = 0;
    std::vector<OptionalParam> optionalParams;  // with method_flag::HasOptional
    std::vector<Index> paramNames;              // with method_flag::HasParamNames

    friend bool operator==(const MethodSignature&, const MethodSignature&) = default;
};

struct Metadata {
    Index name = 0;
    std::vector<std::pair<Index, Index>> items;  // key, value

    friend bool operator==(const Metadata&, const Metadata&) = default;
};

struct Trait {
    Index name = 0;
    std::uint8_t kindAndAttributes = 0;
    Index id = 0;                 // slot id, or dispatch id of a method, getter or setter
    Index index = 0;              // type name of a slot or const; method, class or function index of the others
    Index value = 0;              // a slot's or const's default value, 0 for none
    std::uint8_t valueKind = 0;   // only with a default value
    std::vector<Index> metadata;  // with trait_attribute::Metadata

    std::uint8_t kind() const { return kindAndAttributes & trait_kind::KindMask; }

    friend bool operator==(const Trait&, const Trait&) = default;
};

struct Instance {
    Index name = 0;
    Index superName = 0;
    std::uint8_t flags = 0;
    Index protectedNs = 0;  // with instance_flag::ProtectedNamespace
    std::vector<Index> interfaces;
    Index init = 0;
    std::vector<Trait> traits;

    friend bool operator==(const Instance&, const Instance&) = default;
};

// The static half of a class; a script has the same shape.
struct StaticPart {
    Index init = 0;
    std::vector<Trait> traits;

    friend bool operator==(const StaticPart&, const StaticPart&) = default;
};
using Class = StaticPart;
using Script = StaticPart;

struct ExceptionHandler {
    Index from = 0, to = 0, target = 0, type = 0, name = 0;

    friend bool operator==(const ExceptionHandler&, const ExceptionHandler&) = default;
};

struct MethodBody {
    Index method = 0, maxStack = 0, localCount = 0, initScopeDepth = 0, maxScopeDepth = 0;
    std::span<const std::uint8_t> code;  // a view into the block
    std::vector<ExceptionHandler> exceptions;
    std::vector<Trait> traits;

    friend bool operator==(const MethodBody& a, const MethodBody& b) {
        return a.method == b.method && a.maxStack == b.maxStack && a.localCount == b.localCount &&
               a.initScopeDepth == b.initScopeDepth && a.maxScopeDepth == b.maxScopeDepth &&
               std::equal(a.code.begin(), a.code.end(), b.code.begin(), b.code.end()) && a.exceptions == b.exceptions &&
               a.traits == b.traits;
    }
};

// The parts of a block, in the order they lie.
enum class Part { Version, ConstantPool, Methods, Metadata, Instances, Classes, Scripts, MethodBodies, None };

struct Block {
    std::uint16_t minorVersion = 0, majorVersion = 0;
    ConstantPool pool;
    std::vector<MethodSignature> methods;
    std::vector<Metadata> metadata;
    // An instance is kept once its name is read, so a damaged class list still names its classes;
    // other entries are kept once whole (a trait) or once begun (the lists that hold traits).
    std::vector<Instance> instances;
    std::vector<Class> classes;
    std::vector<Script> scripts;
    std::vector<MethodBody> bodies;

    // The part the reading stopped in (Part::None when the block was read to its end), where in
    // the block, and why (empty when the data ran out).
    Part stoppedIn = Part::None;
    std::size_t stoppedAt = 0;
    std::string stopReason;

    bool complete() const { return stoppedIn == Part::None; }

    friend bool operator==(const Block&, const Block&) = default;
};

// Never throws.
Block readBlock(std::span<const std::uint8_t> abc);

}  // namespace swf::abc

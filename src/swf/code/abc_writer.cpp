// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_writer.h"

#include <cstring>
#include <utility>

#include "base/byte_writer.h"
#include "base/fields.h"

namespace swf::abc {

namespace {

// Pools count their implicit entry 0; an empty pool is counted 0.
void poolCount(ByteWriter& w, std::size_t entries) { w.u30(entries ? std::uint32_t(entries + 1) : 0); }

// Writes the plain number of entries, unlike poolCount: a list of three is counted 3, a pool of
// three 4.
void count(ByteWriter& w, std::size_t n) { w.u30(std::uint32_t(n)); }

void u30List(ByteWriter& w, const std::vector<Index>& values) {
    for (Index v : values) w.u30(v);
}

// Typed names keep their generic and parameters in pool.typeNames, in the order their multinames
// occur. The iterator moves on by one for each such multiname, so adding or dropping one here
// means changing both lists alike.
void writeMultinames(ByteWriter& w, const ConstantPool& pool) {
    poolCount(w, pool.multinames.size());
    auto typeName = pool.typeNames.begin();
    for (const Multiname& m : pool.multinames) {
        w.u8(m.kind);
        const MultinameLayout* layout = multinameLayout(m.kind);
        // With no layout for the kind there is nothing more to write, and the kind byte stands
        // alone.
        if (!layout) continue;
        if (layout->typeName) {
            // Keeps the iterator from being read at the end when there are fewer typeNames entries
            // than multinames of that kind.
            if (typeName == pool.typeNames.end()) continue;
            w.u30(typeName->generic);
            count(w, typeName->params.size());
            u30List(w, typeName->params);
            ++typeName;
            continue;
        }
        if (layout->ns) w.u30(m.ns);
        if (layout->name) w.u30(m.name);
        if (layout->nsSet) w.u30(m.nsSet);
    }
}

void writeConstantPool(ByteWriter& w, const ConstantPool& pool) {
    poolCount(w, pool.ints.size());
    for (std::uint32_t v : pool.ints) w.u30(v);
    poolCount(w, pool.uints.size());
    for (std::uint32_t v : pool.uints) w.u30(v);
    poolCount(w, pool.doubles.size());
    for (double d : pool.doubles) {
        // The raw bytes are copied rather than the value formatted, so every bit pattern survives,
        // NaNs and negative zero included. They go out in the host's byte order.
        std::uint8_t raw[8];
        std::memcpy(raw, &d, sizeof raw);
        w.bytes(raw);
    }
    poolCount(w, pool.strings.size());
    for (std::string_view s : pool.strings) {
        // The length counts bytes, not characters, so text with multi-byte characters or embedded
        // zeros goes out whole.
        count(w, s.size());
        w.bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
    }
    poolCount(w, pool.namespaces.size());
    for (const Namespace& ns : pool.namespaces) {
        w.u8(ns.kind);
        w.u30(ns.name);
    }
    poolCount(w, pool.nsSetCount());
    for (std::size_t i = 0; i < pool.nsSetCount(); ++i) {
        const std::span<const Index> set = pool.nsSet(i);
        count(w, set.size());
        for (Index ns : set) w.u30(ns);
    }
    writeMultinames(w, pool);
}

// The parameter count comes before the return type but the types come after it, so count and
// u30List cannot be joined here.
void writeMethodSignature(ByteWriter& w, const MethodSignature& m) {
    count(w, m.paramTypes.size());
    w.u30(m.returnType);
    u30List(w, m.paramTypes);
    w.u30(m.name);
    w.u8(m.flags);
    // The flag decides, not the list: optional values held without the flag are left out, since a
    // reader would take them for the next field.
    if (m.flags & method_flag::HasOptional) {
        count(w, m.optionalParams.size());
        for (const OptionalParam& p : m.optionalParams) {
            w.u30(p.value);
            w.u8(p.kind);
        }
    }
    // No count is written here; a reader takes as many names as there are parameters, so
    // paramNames must be as long as paramTypes.
    if (m.flags & method_flag::HasParamNames) u30List(w, m.paramNames);
}

void writeMetadata(ByteWriter& w, const Metadata& m) {
    w.u30(m.name);
    count(w, m.items.size());
    for (const auto& [key, value] : m.items) {
        w.u30(key);
        w.u30(value);
    }
}

void writeTraits(ByteWriter& w, const std::vector<Trait>& traits) {
    count(w, traits.size());
    for (const Trait& t : traits) {
        w.u30(t.name);
        w.u8(t.kindAndAttributes);
        w.u30(t.id);
        w.u30(t.index);
        if (t.kind() == trait_kind::Slot || t.kind() == trait_kind::Const) {
            w.u30(t.value);
            // The kind byte follows only a nonzero value index. Writing it after 0 would shift
            // every field behind it.
            if (t.value) w.u8(t.valueKind);
        }
        // The attributes share one byte with the kind, so this tests the whole byte while kind()
        // above looks at the kind alone.
        if (t.kindAndAttributes & trait_attribute::Metadata) {
            count(w, t.metadata.size());
            u30List(w, t.metadata);
        }
    }
}

void writeInstance(ByteWriter& w, const Instance& instance) {
    w.u30(instance.name);
    w.u30(instance.superName);
    w.u8(instance.flags);
    if (instance.flags & instance_flag::ProtectedNamespace) w.u30(instance.protectedNs);
    count(w, instance.interfaces.size());
    u30List(w, instance.interfaces);
    w.u30(instance.init);
    writeTraits(w, instance.traits);
}

// Serves classes and scripts alike, both being an initializer method followed by traits.
void writeStaticPart(ByteWriter& w, const StaticPart& part) {
    w.u30(part.init);
    writeTraits(w, part.traits);
}

void writeMethodBody(ByteWriter& w, const MethodBody& b) {
    appendU30Fields(w, b.method, b.maxStack, b.localCount, b.initScopeDepth, b.maxScopeDepth);
    count(w, b.code.size());
    w.bytes(b.code);
    count(w, b.exceptions.size());
    for (const ExceptionHandler& e : b.exceptions) appendU30Fields(w, e.from, e.to, e.target, e.type, e.name);
    writeTraits(w, b.traits);
}

template <typename Entry, typename WriteEntry>
void writeList(ByteWriter& w, const std::vector<Entry>& entries, WriteEntry&& writeEntry) {
    count(w, entries.size());
    for (const Entry& e : entries) writeEntry(w, e);
}

}  // namespace

// The sections carry no offsets, so their order is part of the format: a reader finds each only by
// having read the ones before it.
std::vector<std::uint8_t> writeBlock(const Block& block) {
    ByteWriter w;
    w.u16(block.minorVersion);
    w.u16(block.majorVersion);
    writeConstantPool(w, block.pool);
    writeList(w, block.methods, writeMethodSignature);
    writeList(w, block.metadata, writeMetadata);
    writeList(w, block.instances, writeInstance);
    for (const Class& c : block.classes) writeStaticPart(w, c);  // as many as instances
    writeList(w, block.scripts, writeStaticPart);
    writeList(w, block.bodies, writeMethodBody);
    return std::move(w.buffer());
}

}  // namespace swf::abc

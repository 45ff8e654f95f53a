// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"
#include "base/fields.h"

namespace swf::abc {

namespace {

// Constant pools count their implicit entry 0, so a count of 0 or 1 means no entries follow.
std::uint32_t entryCount(std::uint32_t count) { return count ? count - 1 : 0; }

// Room for more entries than bytes left is never needed.
template <typename Vector>
void reserveEntries(Vector& v, std::uint32_t count, const ByteReader& r) {
    // With 40 bytes left, a claimed count of a million reserves 40 slots, so a damaged count
    // cannot ask for huge memory. The reading loops still go by the count itself.
    v.reserve(std::min<std::size_t>(count, r.remaining()));
}

// Appends to what the list already holds, which the namespace sets rely on to share one list. A
// value cut off by the end of the data is not added.
void readU30s(ByteReader& r, std::uint32_t count, std::vector<Index>& out) {
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const Index v = r.u30();
        if (r.ok()) out.push_back(v);
    }
}

// Serves both the signed and the unsigned pool, keeping the raw 32 bits for each. A stored count
// of 4 is followed by three entries.
void readIntegers(ByteReader& r, std::vector<std::uint32_t>& out) {
    const std::uint32_t count = entryCount(r.u30());
    reserveEntries(out, count, r);
    readU30s(r, count, out);
}

// Taken whole, so that a list too long for the block stops where it begins.
void readDoubles(ByteReader& r, std::vector<double>& out) {
    // Widened before multiplying so that a large count does not wrap in 32 bits. A stored count of
    // 3 asks for two values, or 16 bytes.
    const std::span<const std::uint8_t> bytes = r.bytes(std::size_t(entryCount(r.u30())) * 8);
    out.resize(bytes.size() / 8);
    // Copied rather than cast, as the bytes may stand at an address not aligned for a double. The
    // test keeps an empty list from passing null pointers to memcpy.
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
}

// A pool's count and its entries, each read by readEntry; where the count and the first entry
// stand is kept, for renaming in place.
template <typename Entry, typename ReadEntry>
void readPoolEntries(ByteReader& r, std::size_t& countAt, std::size_t& entriesAt, std::vector<Entry>& entries,
                     ReadEntry&& readEntry) {
    countAt = r.pos();
    const std::uint32_t count = entryCount(r.u30());
    // The count is itself variable in length, so the first entry's place is known only after
    // reading it: a two-byte count at 50 puts the entries at 52.
    entriesAt = r.pos();
    reserveEntries(entries, count, r);
    // The callback appends the entry itself, and only when it was read whole, so the list may end
    // up shorter than the count.
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) readEntry();
}

void readStrings(ByteReader& r, ConstantPool& pool) {
    readPoolEntries(r, pool.stringCountAt, pool.stringsAt, pool.strings, [&] {
        const std::string_view s = r.chars(r.u30());
        if (r.ok()) pool.strings.push_back(s);
    });
}

void readNamespaces(ByteReader& r, ConstantPool& pool) {
    readPoolEntries(r, pool.namespaceCountAt, pool.namespacesAt, pool.namespaces, [&] {
        Namespace ns;
        ns.start = std::uint32_t(r.pos());
        ns.kind = r.u8();
        ns.name = r.u30();
        if (r.ok()) pool.namespaces.push_back(ns);
    });
}

// The sets are stored flat, with all members in one list and the bounds in another: sets {4, 7}
// and {9} give members 4, 7, 9 and starts 0, 2, 3. Set k runs from starts[k] up to starts[k + 1],
// so there is one more start than there are sets.
void readNamespaceSets(ByteReader& r, ConstantPool& pool) {
    pool.nsSetCountAt = r.pos();
    const std::uint32_t count = entryCount(r.u30());
    // Leaves the starts empty, without the leading 0, when there are no sets.
    if (count == 0) return;
    reserveEntries(pool.nsSetStarts, count, r);
    pool.nsSetStarts.push_back(0);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        readU30s(r, r.u30(), pool.nsSetMembers);
        pool.nsSetStarts.push_back(Index(pool.nsSetMembers.size()));
    }
}

// Reads one multiname entry; a TypeName's generic type and parameters go to `typeName`.
Multiname readMultiname(ByteReader& r, TypeName& typeName) {
    Multiname m;
    m.start = std::uint32_t(r.pos());
    m.kind = r.u8();
    const MultinameLayout* layout = multinameLayout(m.kind);
    if (!layout) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "unknown multiname kind 0x%02x", unsigned(m.kind));
        // An unknown kind has an unknown length, so nothing after it can be found. The stop is
        // placed at the kind byte, not where the reader now stands.
        r.stop(m.start, reason);
    } else if (layout->typeName) {
        typeName.generic = r.u30();
        readU30s(r, r.u30(), typeName.params);
    } else {
        // The order of these three reads is that of the bytes: a QName gives a namespace and then
        // a name, a Multiname a name and then a set, and an RTQNameL nothing at all.
        if (layout->ns) m.ns = r.u30();
        if (layout->name) m.name = r.u30();
        if (layout->nsSet) m.nsSet = r.u30();
    }
    return m;
}

void readMultinames(ByteReader& r, ConstantPool& pool) {
    readPoolEntries(r, pool.multinameCountAt, pool.multinamesAt, pool.multinames, [&] {
        TypeName typeName;
        const Multiname m = readMultiname(r, typeName);
        if (!r.ok()) return;
        if (m.kind == multiname_kind::TypeName) {
            // Has to be taken before the multiname is appended, so that it is that entry's 0-based
            // place: the name bytecode calls 5 gets entry 4.
            typeName.entry = Index(pool.multinames.size());
            pool.typeNames.push_back(std::move(typeName));
        }
        pool.multinames.push_back(m);
    });
}

// No pool states its size in bytes, so each must be read through to find where the next begins, in
// this order.
void readConstantPool(ByteReader& r, ConstantPool& pool) {
    readIntegers(r, pool.ints);
    readIntegers(r, pool.uints);
    readDoubles(r, pool.doubles);
    readStrings(r, pool);
    readNamespaces(r, pool);
    readNamespaceSets(r, pool);
    readMultinames(r, pool);
    pool.end = r.pos();
}

void readMethodSignatures(ByteReader& r, std::vector<MethodSignature>& methods) {
    const std::uint32_t count = r.u30();
    reserveEntries(methods, count, r);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        // Added before its fields are read, so a signature cut short stays as the last element,
        // partly filled.
        MethodSignature& m = methods.emplace_back();
        // Kept until the end because the parameter names, when present, have no count of their own
        // and reuse this one.
        const std::uint32_t params = r.u30();
        m.returnType = r.u30();
        readU30s(r, params, m.paramTypes);
        m.name = r.u30();
        m.flags = r.u8();
        if (m.flags & method_flag::HasOptional) {
            const std::uint32_t optional = r.u30();
            for (std::uint32_t j = 0; j < optional && r.ok(); ++j) {
                OptionalParam p;
                p.value = r.u30();
                p.kind = r.u8();
                if (r.ok()) m.optionalParams.push_back(p);
            }
        }
        if (m.flags & method_flag::HasParamNames) readU30s(r, params, m.paramNames);
    }
}

void readMetadata(ByteReader& r, std::vector<Metadata>& metadata) {
    const std::uint32_t count = r.u30();
    reserveEntries(metadata, count, r);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        Metadata& m = metadata.emplace_back();
        m.name = r.u30();
        const std::uint32_t items = r.u30();
        for (std::uint32_t j = 0; j < items && r.ok(); ++j) {
            // The two declarators are evaluated in order, so the key is read before the value.
            const Index key = r.u30(), value = r.u30();
            if (r.ok()) m.items.emplace_back(key, value);
        }
    }
}

void readTraitBody(ByteReader& r, Trait& t, std::size_t kindAt) {
    namespace k = trait_kind;
    switch (t.kind()) {
        case k::Slot:
        case k::Const:
            t.id = r.u30();
            t.index = r.u30();
            t.value = r.u30();
            // The kind byte is there only when the value index is not 0; reading it regardless
            // would put the following traits out of step.
            if (t.value) t.valueKind = r.u8();
            break;
        case k::Method:
        case k::Getter:
        case k::Setter:
        case k::Class:
        case k::Function:
            t.id = r.u30();
            t.index = r.u30();
            break;
        default: {
            char reason[40];
            std::snprintf(reason, sizeof reason, "unknown trait kind %u", unsigned(t.kind()));
            r.stop(kindAt, reason);
            break;
        }
    }
}

// Keeps the traits read whole.
void readTraits(ByteReader& r, std::vector<Trait>& traits) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        Trait t;
        t.name = r.u30();
        // Noted before the kind is read so that an unknown kind is reported at its own byte.
        const std::size_t kindAt = r.pos();
        t.kindAndAttributes = r.u8();
        readTraitBody(r, t, kindAt);
        // The metadata list comes after the fields of the trait and only under its flag: 0x41 is a
        // method (low bits 1) with metadata (0x40).
        if (t.kindAndAttributes & trait_attribute::Metadata) readU30s(r, r.u30(), t.metadata);
        if (r.ok()) traits.push_back(std::move(t));
    }
}

// Classes come in two halves: all instance halves (where a class is named), then all static ones.
void readInstances(ByteReader& r, std::uint32_t count, std::vector<Instance>& instances) {
    reserveEntries(instances, count, r);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const Index name = r.u30();
        // Breaking off before the element is added avoids a class without a name; a cut further on
        // leaves the class with the fields read so far.
        if (!r.ok()) break;
        Instance& instance = instances.emplace_back();
        instance.name = name;
        instance.superName = r.u30();
        instance.flags = r.u8();
        if (instance.flags & instance_flag::ProtectedNamespace) instance.protectedNs = r.u30();
        readU30s(r, r.u30(), instance.interfaces);
        instance.init = r.u30();
        readTraits(r, instance.traits);
    }
}

// Used for scripts as well as the static halves of classes, as both are an initializer followed by
// traits.
void readStaticParts(ByteReader& r, std::uint32_t count, std::vector<StaticPart>& parts) {
    reserveEntries(parts, count, r);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        StaticPart& part = parts.emplace_back();
        part.init = r.u30();
        readTraits(r, part.traits);
    }
}

void readMethodBodies(ByteReader& r, std::vector<MethodBody>& bodies) {
    const std::uint32_t count = r.u30();
    reserveEntries(bodies, count, r);
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        MethodBody& b = bodies.emplace_back();
        readU30Fields(r, b.method, b.maxStack, b.localCount, b.initScopeDepth, b.maxScopeDepth);
        // A view of the block's bytes, not a copy, so the block must outlive the bodies;
        // findAbcLoads turns its address back into an offset.
        b.code = r.bytes(r.u30());
        const std::uint32_t exceptions = r.u30();
        for (std::uint32_t j = 0; j < exceptions && r.ok(); ++j) {
            ExceptionHandler e;
            readU30Fields(r, e.from, e.to, e.target, e.type, e.name);
            if (r.ok()) b.exceptions.push_back(e);
        }
        readTraits(r, b.traits);
    }
}

// Reads one part; false (with the stop noted) when the reading cannot go on.
template <typename ReadPart>
bool readPart(ByteReader& r, Block& block, Part part, ReadPart&& read) {
    read();
    if (r.ok()) return true;
    // Written at most once for a block, as the chain in readBlock ends at the first part that
    // fails.
    block.stoppedIn = part;
    block.stoppedAt = r.stoppedAt();
    block.stopReason = r.stopReason();
    return false;
}

}  // namespace

// Returns what was read even when the reading stops midway, so a caller that needs the whole block
// must check complete() first.
Block readBlock(std::span<const std::uint8_t> abc) {
    Block b;
    ByteReader r(abc, 0, ShortData::ReadsZero);
    // Set while reading the instances and used again for the static halves, which carry no count
    // of their own.
    std::uint32_t classCount = 0;
    // The && chain serves only to stop at the first failure; its value is dropped because the
    // block already holds the stop.
    readPart(r, b, Part::Version,
             [&] {
                 b.minorVersion = r.u16();
                 b.majorVersion = r.u16();
             }) &&
        readPart(r, b, Part::ConstantPool, [&] { readConstantPool(r, b.pool); }) &&
        readPart(r, b, Part::Methods, [&] { readMethodSignatures(r, b.methods); }) &&
        readPart(r, b, Part::Metadata, [&] { readMetadata(r, b.metadata); }) &&
        readPart(r, b, Part::Instances, [&] { readInstances(r, classCount = r.u30(), b.instances); }) &&
        readPart(r, b, Part::Classes, [&] { readStaticParts(r, classCount, b.classes); }) &&
        readPart(r, b, Part::Scripts, [&] { readStaticParts(r, r.u30(), b.scripts); }) &&
        readPart(r, b, Part::MethodBodies, [&] { readMethodBodies(r, b.bodies); });
    return b;
}

}  // namespace swf::abc

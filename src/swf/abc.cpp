#include "abc.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swf {

namespace {

// Reads an ABC block without ever failing loudly: the first read that cannot be done stops the
// reader, remembers where and why, and from then on every read returns 0 without moving. Counts
// come from the data, so every loop driven by one checks ok() on each turn; as each turn consumes
// at least one byte, the work stays bounded by the bytes present.
class AbcReader {
public:
    explicit AbcReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return !stopped_; }
    std::size_t pos() const { return pos_; }
    std::size_t stoppedAt() const { return stoppedAt_; }
    // Empty when the data simply ran out.
    const std::string& reason() const { return reason_; }

    std::uint8_t u8() { return need(1) ? bytes_[pos_++] : 0; }
    std::uint16_t u16() {
        if (!need(2)) return 0;
        pos_ += 2;
        return std::uint16_t(bytes_[pos_ - 2] | bytes_[pos_ - 1] << 8);
    }
    // The variable-length integers (u30, u32 and s32 alike): 7 bits a byte, at most 5 bytes.
    std::uint32_t u30() {
        std::uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            const std::uint8_t b = u8();
            value |= std::uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        return value;
    }
    void skipU30s(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count && ok(); ++i) u30();
    }
    void skip(std::uint64_t n) {
        if (need(n)) pos_ += std::size_t(n);
    }
    std::string_view string(std::uint32_t length) {
        if (!need(length)) return {};
        std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // Stops on something the reader cannot go past; `where` is the byte that shows it.
    void stop(std::size_t where, std::string reason) {
        if (stopped_) return;
        stopped_ = true;
        stoppedAt_ = where;
        reason_ = std::move(reason);
    }

private:
    bool need(std::uint64_t n) {
        if (ok() && n <= bytes_.size() - pos_) return true;
        stop(pos_, {});
        return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t stoppedAt_ = 0;
    bool stopped_ = false;
    std::string reason_;
};

struct Multiname {
    std::uint32_t ns = 0;  // a namespace index; 0 when the name has none or a set of them
    std::uint32_t name = 0;
};

// Only the parts of the constant pool that class names are made of. Entry 0 of every pool is
// implicit, so element i here is pool entry i + 1.
struct NamePool {
    std::vector<std::string_view> strings;
    std::vector<std::uint32_t> namespaceNames;  // string index of each namespace
    std::vector<Multiname> multinames;
};

std::uint32_t entryCount(std::uint32_t count) { return count ? count - 1 : 0; }

void skipIntegers(AbcReader& r) {
    const std::uint32_t count = entryCount(r.u30());
    r.skipU30s(count);
}

void readStrings(AbcReader& r, NamePool& pool) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::string_view s = r.string(r.u30());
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

Multiname readMultiname(AbcReader& r) {
    const std::size_t start = r.pos();
    const std::uint8_t kind = r.u8();
    Multiname m;
    switch (kind) {
        case 0x07:  // QName
        case 0x0D:  // QNameA
            m.ns = r.u30();
            m.name = r.u30();
            break;
        case 0x0F:  // RTQName
        case 0x10:  // RTQNameA
            m.name = r.u30();
            break;
        case 0x11:  // RTQNameL
        case 0x12:  // RTQNameLA
            break;
        case 0x09:  // Multiname
        case 0x0E:  // MultinameA
            m.name = r.u30();
            r.u30();  // namespace set
            break;
        case 0x1B:  // MultinameL
        case 0x1C:  // MultinameLA
            r.u30();
            break;
        case 0x1D:  // TypeName: a generic type and its parameters
            r.u30();
            r.skipU30s(r.u30());
            break;
        default: {
            char reason[48];
            std::snprintf(reason, sizeof reason, "unknown multiname kind 0x%02x", unsigned(kind));
            r.stop(start, reason);
            break;
        }
    }
    return m;
}

void readMultinames(AbcReader& r, NamePool& pool) {
    const std::uint32_t count = entryCount(r.u30());
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const Multiname m = readMultiname(r);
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

void skipMethodSignatures(AbcReader& r) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::uint32_t params = r.u30();
        r.u30();  // return type
        r.skipU30s(params);
        r.u30();  // name
        const std::uint8_t flags = r.u8();
        if (flags & 0x08) {  // optional parameters: a value index and its kind each
            const std::uint32_t optional = r.u30();
            for (std::uint32_t j = 0; j < optional && r.ok(); ++j) {
                r.u30();
                r.u8();
            }
        }
        if (flags & 0x80) r.skipU30s(params);  // parameter names
    }
}

void skipMetadata(AbcReader& r) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        r.u30();  // name
        const std::uint32_t items = r.u30();
        for (std::uint32_t j = 0; j < items && r.ok(); ++j) r.skipU30s(2);  // key, value
    }
}

void skipTraits(AbcReader& r) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        r.u30();  // name
        const std::size_t kindAt = r.pos();
        const std::uint8_t kindAndAttributes = r.u8();
        switch (kindAndAttributes & 0x0f) {
            case 0:  // slot
            case 6:  // const
                r.skipU30s(2);  // slot id, type name
                if (r.u30()) r.u8();  // a default value has its kind after it
                break;
            case 1:  // method
            case 2:  // getter
            case 3:  // setter
            case 4:  // class
            case 5:  // function
                r.skipU30s(2);
                break;
            default: {
                char reason[40];
                std::snprintf(reason, sizeof reason, "unknown trait kind %u", unsigned(kindAndAttributes & 0x0f));
                r.stop(kindAt, reason);
                break;
            }
        }
        if (kindAndAttributes & 0x40) r.skipU30s(r.u30());  // metadata indices
    }
}

std::string_view poolString(const NamePool& pool, std::uint32_t index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

// A name that cannot be resolved still stands for a class, so it gets a placeholder, not a gap.
std::string className(const NamePool& pool, std::uint32_t multiname) {
    const std::string unresolved = "(multiname " + std::to_string(multiname) + ")";
    if (multiname < 1 || multiname > pool.multinames.size()) return unresolved;
    const Multiname& m = pool.multinames[multiname - 1];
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
        r.u30();  // super class
        const std::uint8_t flags = r.u8();
        if (flags & 0x08) r.u30();  // protected namespace
        r.skipU30s(r.u30());        // interfaces
        r.u30();                    // instance initialiser
        skipTraits(r);
    }
    return true;
}

std::string stopNote(const AbcReader& r, const char* section) {
    char text[160];
    if (r.reason().empty())
        std::snprintf(text, sizeof text, "%s ends early at byte %zu", section, r.stoppedAt());
    else
        std::snprintf(text, sizeof text, "%s: %s at byte %zu", section, r.reason().c_str(), r.stoppedAt());
    return text;
}

}  // namespace

AbcSummary summarizeAbc(std::span<const std::uint8_t> abc) {
    AbcSummary summary;
    AbcReader r(abc);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_records.h"

#include <algorithm>

#include "base/fields.h"

namespace swf::avm1 {

namespace {

// For lists of a counted length: true while entries remain to be read; a list that claims more
// entries than there are bytes for stops the reader.
bool more(ByteReader& r) {
    if (!r.atEnd()) return true;
    // Stopping here makes ok() false, so a count of 5 with bytes for only 2 entries is reported as
    // short instead of passing for a list of 2.
    r.stop(r.pos(), {});
    return false;
}

PayloadString readString(ByteReader& r) {
    // Taken before cstring() moves the reader on, so it points at the first character.
    const std::size_t offset = r.pos();
    return {r.cstring(), offset};
}

}  // namespace

Record readRecord(std::span<const std::uint8_t> block, std::size_t pos) {
    Record record;
    record.action = block[pos];
    record.offset = pos;
    if (!hasPayload(record.action)) return record;
    // Action byte and length need 3 bytes; as `pos` lies inside the block, the subtraction cannot
    // wrap. The length stays 0 here, so headerCut is what tells this from an empty payload.
    if (block.size() - pos < 3) {
        record.headerCut = true;
        return record;
    }
    record.length = u16At(block, pos + 1);
    // Clipped to the block: a declared length of 10 with 4 bytes left gives a payload of 4, and
    // complete() is then false.
    record.payload = block.subspan(pos + 3, std::min(record.length, block.size() - pos - 3));
    return record;
}

void appendRecord(ByteWriter& w, std::uint8_t action, std::span<const std::uint8_t> payload) {
    w.u8(action);
    if (!hasPayload(action)) return;
    w.u16(std::uint16_t(payload.size()));
    w.bytes(payload);
}

ByteReader payloadReader(const Record& record) { return ByteReader(record.payload, 0, ShortData::ReadsZero); }

PushValue readPushValue(ByteReader& r) {
    PushValue v;
    v.type = r.u8();
    switch (v.type) {
        case PushString:
            v.string = readString(r);
            break;
        case PushNull:
        case PushUndefined:
            break;
        case PushRegister:
        case PushBoolean:
        case PushConstant8:
            v.bits = r.u8();
            break;
        case PushConstant16:
            v.bits = r.u16();
            break;
        case PushFloat:
        case PushInteger:
            v.bits = r.u32();
            break;
        case PushDouble:
            v.bits = r.u32();
            v.lowBits = r.u32();
            break;
        default:
            v.known = false;
            break;
    }
    return v;
}

void appendPushValue(ByteWriter& w, const PushValue& v) {
    w.u8(v.type);
    switch (v.type) {
        case PushString:
            w.cstring(v.string.text);
            break;
        case PushRegister:
        case PushBoolean:
        case PushConstant8:
            w.u8(std::uint8_t(v.bits));
            break;
        case PushConstant16:
            w.u16(std::uint16_t(v.bits));
            break;
        case PushFloat:
        case PushInteger:
            w.u32(v.bits);
            break;
        case PushDouble:
            w.u32(v.bits);
            w.u32(v.lowBits);
            break;
        default:
            break;  // null, undefined and unknown types: the type is the whole value
    }
}

ConstantPoolEntries readConstantPool(ByteReader& r) {
    ConstantPoolEntries pool;
    pool.count = r.u16();
    // The count is tested before more(), so a pool that ends exactly with its last entry does not
    // stop the reader.
    for (unsigned i = 0; i < pool.count && more(r); ++i) pool.entries.push_back(readString(r));
    return pool;
}

void appendConstantPool(ByteWriter& w, const ConstantPoolEntries& pool) {
    w.u16(std::uint16_t(pool.count));
    for (const PayloadString& s : pool.entries) w.cstring(s.text);
}

BranchFields readBranch(ByteReader& r) { return {r.s16()}; }

void appendBranch(ByteWriter& w, const BranchFields& b) { appendFields(w, b.offset); }

DefineFunctionFields readDefineFunction(ByteReader& r) {
    DefineFunctionFields f;
    f.name = r.cstring();
    const unsigned count = r.u16();
    for (unsigned i = 0; i < count && more(r); ++i) f.params.push_back(r.cstring());
    f.codeSize = r.u16();
    return f;
}

void appendDefineFunction(ByteWriter& w, const DefineFunctionFields& f) {
    w.cstring(f.name);
    w.u16(std::uint16_t(f.params.size()));
    for (std::string_view p : f.params) w.cstring(p);
    w.u16(f.codeSize);
}

DefineFunction2Fields readDefineFunction2(ByteReader& r) {
    DefineFunction2Fields f;
    f.name = r.cstring();
    const unsigned count = r.u16();
    // The register count and flags lie between the parameter count and the parameters.
    f.registerCount = r.u8();
    f.flags = r.u16();
    for (unsigned i = 0; i < count && more(r); ++i) {
        RegisterParam param;
        param.reg = r.u8();
        param.name = r.cstring();
        f.params.push_back(param);
    }
    f.codeSize = r.u16();
    return f;
}

void appendDefineFunction2(ByteWriter& w, const DefineFunction2Fields& f) {
    w.cstring(f.name);
    w.u16(std::uint16_t(f.params.size()));
    appendFields(w, f.registerCount, f.flags);
    for (const RegisterParam& p : f.params) appendFields(w, p.reg, p.name);
    w.u16(f.codeSize);
}

WithFields readWith(ByteReader& r) { return {r.u16()}; }

void appendWith(ByteWriter& w, const WithFields& f) { w.u16(f.size); }

TryFields readTry(ByteReader& r) {
    TryFields t;
    readFields(r, t.flags, t.trySize, t.catchSize, t.finallySize);
    // Noted before the catch target is read, as a failure there would clear ok() although the
    // sizes are good.
    t.sizesRead = r.ok();
    if (t.flags & kTryCatchInRegister)
        t.catchRegister = r.u8();
    else
        t.catchName = r.cstring();
    return t;
}

void appendTry(ByteWriter& w, const TryFields& t) {
    appendFields(w, t.flags, t.trySize, t.catchSize, t.finallySize);
    if (t.flags & kTryCatchInRegister)
        w.u8(t.catchRegister);
    else
        w.cstring(t.catchName);
}

Blocks DefineFunctionFields::blocks() const {
    Blocks b;
    b.add(codeSize);
    return b;
}

Blocks DefineFunction2Fields::blocks() const {
    Blocks b;
    b.add(codeSize);
    return b;
}

Blocks WithFields::blocks() const {
    Blocks b;
    b.add(size);
    return b;
}

Blocks TryFields::blocks() const {
    Blocks b;
    // Empty blocks are added too, so the three places always mean try, catch and finally.
    b.add(trySize);
    b.add(catchSize);
    b.add(finallySize);
    return b;
}

std::optional<Blocks> readOwnedBlocks(std::uint8_t action, ByteReader& r) {
    switch (action) {
        case DefineFunction: {
            const DefineFunctionFields f = readDefineFunction(r);
            return r.ok() ? std::optional(f.blocks()) : std::nullopt;
        }
        case DefineFunction2: {
            const DefineFunction2Fields f = readDefineFunction2(r);
            return r.ok() ? std::optional(f.blocks()) : std::nullopt;
        }
        case With: {
            const WithFields f = readWith(r);
            return r.ok() ? std::optional(f.blocks()) : std::nullopt;
        }
        case Try: {
            const TryFields t = readTry(r);
            return t.sizesRead ? std::optional(t.blocks()) : std::nullopt;
        }
        default:
            return Blocks{};
    }
}

}  // namespace swf::avm1

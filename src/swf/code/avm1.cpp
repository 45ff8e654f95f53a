#include "code/avm1.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/byte_reader.h"

namespace swf {

namespace {

// Deeper bodies are listed without further indentation. Every level costs two columns on each line
// below it, so a low ceiling is what keeps the text per input byte bounded; real compilers nest
// functions, with and try blocks only a few levels deep.
constexpr int kMaxNesting = 16;

using ActionNames = std::array<const char*, 256>;

constexpr ActionNames makeActionNames() {
    ActionNames n{};
    n[0x00] = "End";
    // SWF 3
    n[0x04] = "NextFrame";
    n[0x05] = "PreviousFrame";
    n[0x06] = "Play";
    n[0x07] = "Stop";
    n[0x08] = "ToggleQuality";
    n[0x09] = "StopSounds";
    n[0x81] = "GotoFrame";
    n[0x83] = "GetURL";
    n[0x8A] = "WaitForFrame";
    n[0x8B] = "SetTarget";
    n[0x8C] = "GotoLabel";
    // SWF 4
    n[0x0A] = "Add";
    n[0x0B] = "Subtract";
    n[0x0C] = "Multiply";
    n[0x0D] = "Divide";
    n[0x0E] = "Equals";
    n[0x0F] = "Less";
    n[0x10] = "And";
    n[0x11] = "Or";
    n[0x12] = "Not";
    n[0x13] = "StringEquals";
    n[0x14] = "StringLength";
    n[0x15] = "StringExtract";
    n[0x17] = "Pop";
    n[0x18] = "ToInteger";
    n[0x1C] = "GetVariable";
    n[0x1D] = "SetVariable";
    n[0x20] = "SetTarget2";
    n[0x21] = "StringAdd";
    n[0x22] = "GetProperty";
    n[0x23] = "SetProperty";
    n[0x24] = "CloneSprite";
    n[0x25] = "RemoveSprite";
    n[0x26] = "Trace";
    n[0x27] = "StartDrag";
    n[0x28] = "EndDrag";
    n[0x29] = "StringLess";
    n[0x30] = "RandomNumber";
    n[0x31] = "MBStringLength";
    n[0x32] = "CharToAscii";
    n[0x33] = "AsciiToChar";
    n[0x34] = "GetTime";
    n[0x35] = "MBStringExtract";
    n[0x36] = "MBCharToAscii";
    n[0x37] = "MBAsciiToChar";
    n[0x8D] = "WaitForFrame2";
    n[0x96] = "Push";
    n[0x99] = "Jump";
    n[0x9A] = "GetURL2";
    n[0x9D] = "If";
    n[0x9E] = "Call";
    n[0x9F] = "GotoFrame2";
    // SWF 5
    n[0x3A] = "Delete";
    n[0x3B] = "Delete2";
    n[0x3C] = "DefineLocal";
    n[0x3D] = "CallFunction";
    n[0x3E] = "Return";
    n[0x3F] = "Modulo";
    n[0x40] = "NewObject";
    n[0x41] = "DefineLocal2";
    n[0x42] = "InitArray";
    n[0x43] = "InitObject";
    n[0x44] = "TypeOf";
    n[0x45] = "TargetPath";
    n[0x46] = "Enumerate";
    n[0x47] = "Add2";
    n[0x48] = "Less2";
    n[0x49] = "Equals2";
    n[0x4A] = "ToNumber";
    n[0x4B] = "ToString";
    n[0x4C] = "PushDuplicate";
    n[0x4D] = "StackSwap";
    n[0x4E] = "GetMember";
    n[0x4F] = "SetMember";
    n[0x50] = "Increment";
    n[0x51] = "Decrement";
    n[0x52] = "CallMethod";
    n[0x53] = "NewMethod";
    n[0x60] = "BitAnd";
    n[0x61] = "BitOr";
    n[0x62] = "BitXor";
    n[0x63] = "BitLShift";
    n[0x64] = "BitRShift";
    n[0x65] = "BitURShift";
    n[0x87] = "StoreRegister";
    n[0x88] = "ConstantPool";
    n[0x94] = "With";
    n[0x9B] = "DefineFunction";
    // SWF 6
    n[0x54] = "InstanceOf";
    n[0x55] = "Enumerate2";
    n[0x66] = "StrictEquals";
    n[0x67] = "Greater";
    n[0x68] = "StringGreater";
    // SWF 7
    n[0x2A] = "Throw";
    n[0x2B] = "CastOp";
    n[0x2C] = "ImplementsOp";
    n[0x69] = "Extends";
    n[0x89] = "StrictMode";
    n[0x8E] = "DefineFunction2";
    n[0x8F] = "Try";
    return n;
}

constexpr ActionNames kActionNames = makeActionNames();

// The arguments of one record are read by a lenient reader: running out of bytes stops it
// instead of failing, so a damaged record still shows whatever arguments it does have.

// For lists of a counted length: true while entries remain to be read; a list that claims more
// entries than there are bytes for stops the reader.
bool more(ByteReader& p) {
    if (!p.atEnd()) return true;
    p.stop(p.pos(), {});
    return false;
}

// Blocks of code that follow a record and belong to it: a function body, a with body, or the
// try, catch and finally blocks.
struct Blocks {
    std::array<std::uint16_t, 3> sizes{};
    std::array<const char*, 3> labels{};  // a line announcing the block, or none
    int count = 0;

    void add(std::uint16_t size, const char* label = nullptr) {
        sizes[std::size_t(count)] = size;
        labels[std::size_t(count)] = label;
        ++count;
    }
    std::size_t total() const { return std::size_t(sizes[0]) + sizes[1] + sizes[2]; }
};

// Shortest text that reads back as the same value; integral values keep a ".0" so that a pushed
// double stays distinguishable from a pushed integer.
template <typename Float>
void putNumber(TextOut& out, Float value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return out.put("?");
    std::string_view s(text, std::size_t(end - text));
    out.put(s);
    if (s.find_first_not_of("-0123456789") == std::string_view::npos) out.put(".0");
}

double doubleFromHalves(std::uint32_t high, std::uint32_t low) {
    const std::uint64_t bits = std::uint64_t(high) << 32 | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float floatFromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void putFlagNames(TextOut& out, unsigned flags, std::span<const char* const> names) {
    bool any = false;
    for (std::size_t bit = 0; bit < names.size(); ++bit) {
        if (!(flags & (1u << bit))) continue;
        out.put(any ? " " : " (");
        out.put(names[bit]);
        any = true;
    }
    if (any) out.put(')');
}

// Returns false on a value type it does not know, after which the rest cannot be told apart.
bool putPushValue(ByteReader& p, TextOut& out) {
    const std::uint8_t type = p.u8();
    switch (type) {
        case 0: putQuoted(out, p.cstring()); return true;
        case 1: putNumber(out, floatFromBits(p.u32())); return true;
        case 2: out.put("null"); return true;
        case 3: out.put("undefined"); return true;
        case 4: out.printf("r:%u", unsigned(p.u8())); return true;
        case 5: out.put(p.u8() ? "true" : "false"); return true;
        case 6: {
            const std::uint32_t high = p.u32();
            putNumber(out, doubleFromHalves(high, p.u32()));
            return true;
        }
        case 7: out.printf("%d", int(std::int32_t(p.u32()))); return true;
        case 8: out.printf("c:%u", unsigned(p.u8())); return true;
        case 9: out.printf("c:%u", unsigned(p.u16())); return true;
        default: out.printf("<value type %u>", unsigned(type)); return false;
    }
}

void putPush(ByteReader& p, TextOut& out) {
    for (bool first = true; !p.atEnd(); first = false) {
        out.put(first ? " " : ", ");
        if (!putPushValue(p, out)) return;
    }
}

void putConstantPool(ByteReader& p, TextOut& out) {
    const unsigned count = p.u16();
    out.printf(" count=%u", count);
    for (unsigned i = 0; i < count && more(p); ++i) {
        out.printf(" %u:", i);
        putQuoted(out, p.cstring());
    }
}

void putBranch(ByteReader& p, TextOut& out, std::uint64_t recordEnd) {
    const int delta = p.s16();
    out.printf(" %+d -> %lld", delta, static_cast<long long>(recordEnd) + delta);
}

void putGetUrl2(ByteReader& p, TextOut& out) {
    static constexpr const char* kMethods[] = {"none", "GET", "POST", "method 3"};
    const unsigned flags = p.u8();
    out.printf(" flags=0x%02x method=%s%s%s", flags, kMethods[flags & 3], flags & 0x40 ? " loadTarget" : "",
               flags & 0x80 ? " loadVariables" : "");
}

void putGotoFrame2(ByteReader& p, TextOut& out) {
    const unsigned flags = p.u8();
    out.printf(" flags=0x%02x %s", flags, flags & 0x01 ? "play" : "stop");
    if (flags & 0x02) out.printf(" sceneBias=%u", unsigned(p.u16()));
}

void putDefineFunction(ByteReader& p, TextOut& out, Blocks& blocks) {
    out.put(' ');
    putQuoted(out, p.cstring());
    const unsigned count = p.u16();
    out.put(" params=(");
    for (unsigned i = 0; i < count && more(p); ++i) {
        if (i) out.put(", ");
        putQuoted(out, p.cstring());
    }
    const std::uint16_t size = p.u16();
    out.printf(") size=%u", unsigned(size));
    if (p.ok()) blocks.add(size);
}

void putDefineFunction2(ByteReader& p, TextOut& out, Blocks& blocks) {
    static constexpr const char* kFlags[] = {"preloadThis",  "suppressThis",  "preloadArguments",
                                             "suppressArguments", "preloadSuper", "suppressSuper",
                                             "preloadRoot",  "preloadParent", "preloadGlobal"};
    out.put(' ');
    putQuoted(out, p.cstring());
    const unsigned count = p.u16();
    const unsigned registers = p.u8();
    const unsigned flags = p.u16();
    out.put(" params=(");
    for (unsigned i = 0; i < count && more(p); ++i) {
        if (i) out.put(", ");
        // Register 0 means the parameter lives by name, not in a register.
        if (const unsigned reg = p.u8()) out.printf("r:%u=", reg);
        putQuoted(out, p.cstring());
    }
    out.printf(") registers=%u flags=0x%04x", registers, flags);
    putFlagNames(out, flags, kFlags);
    const std::uint16_t size = p.u16();
    out.printf(" size=%u", unsigned(size));
    if (p.ok()) blocks.add(size);
}

void putTry(ByteReader& p, TextOut& out, Blocks& blocks) {
    const unsigned flags = p.u8();
    const std::uint16_t trySize = p.u16(), catchSize = p.u16(), finallySize = p.u16();
    out.printf(" flags=0x%02x try=%u catch=%u finally=%u", flags, unsigned(trySize), unsigned(catchSize),
               unsigned(finallySize));
    if (flags & 0x04) {
        out.printf(" catchRegister=r:%u", unsigned(p.u8()));
    } else {
        out.put(" catchName=");
        putQuoted(out, p.cstring());
    }
    if (!p.ok()) return;
    blocks.add(trySize);
    blocks.add(catchSize, "catch");
    blocks.add(finallySize, "finally");
}

// Prints the arguments of a record and collects the blocks that follow it.
Blocks putArguments(std::uint8_t action, ByteReader& p, TextOut& out, std::uint64_t recordEnd) {
    Blocks blocks;
    switch (action) {
        case 0x81: out.printf(" %u", unsigned(p.u16())); break;
        case 0x83:
            out.put(' ');
            putQuoted(out, p.cstring());
            out.put(' ');
            putQuoted(out, p.cstring());
            break;
        case 0x87: out.printf(" r:%u", unsigned(p.u8())); break;
        case 0x88: putConstantPool(p, out); break;
        case 0x89: out.printf(" %u", unsigned(p.u8())); break;
        case 0x8A: {
            const unsigned frame = p.u16();
            out.printf(" %u skip=%u", frame, unsigned(p.u8()));
            break;
        }
        case 0x8B:
        case 0x8C:
            out.put(' ');
            putQuoted(out, p.cstring());
            break;
        case 0x8D: out.printf(" skip=%u", unsigned(p.u8())); break;
        case 0x8E: putDefineFunction2(p, out, blocks); break;
        case 0x8F: putTry(p, out, blocks); break;
        case 0x94: {
            const std::uint16_t size = p.u16();
            out.printf(" size=%u", unsigned(size));
            if (p.ok()) blocks.add(size);
            break;
        }
        case 0x96: putPush(p, out); break;
        case 0x99:
        case 0x9D: putBranch(p, out, recordEnd); break;
        case 0x9A: putGetUrl2(p, out); break;
        case 0x9B: putDefineFunction(p, out, blocks); break;
        case 0x9F: putGotoFrame2(p, out); break;
        default: break;  // no arguments
    }
    return blocks;
}

void startLine(TextOut& out, int indent, std::uint64_t address) {
    out.indent(indent);
    out.printf("%llu: ", static_cast<unsigned long long>(address));
}

void note(TextOut& out, int indent, const char* format, ...) __attribute__((format(printf, 3, 4)));
void note(TextOut& out, int indent, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out.indent(indent);
    out.put('(');
    out.put(text);
    out.put(")\n");
}

void putActionName(TextOut& out, std::uint8_t action) {
    if (const char* name = kActionNames[action]) return out.put(name);
    out.printf("Unknown 0x%02X", unsigned(action));
}

void listActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent, int depth);

// Lists the blocks that follow a record, starting at `pos`; returns where the listing goes on.
std::size_t listBlocks(const Blocks& blocks, std::span<const std::uint8_t> code, std::size_t pos,
                       std::uint64_t offset, TextOut& out, int indent, int depth) {
    if (blocks.count == 0) return pos;
    if (depth >= kMaxNesting) {
        // Listing on at the same level shows the same records, only without the block structure.
        note(out, indent, "nested too deeply to indent further");
        return pos;
    }
    const std::size_t declared = blocks.total(), present = std::min(declared, code.size() - pos);
    if (present < declared)
        note(out, indent, "its code runs past the end: %zu bytes declared, %zu present", declared, present);
    for (int i = 0; i < blocks.count; ++i) {
        const std::size_t size = std::min<std::size_t>(blocks.sizes[std::size_t(i)], code.size() - pos);
        if (size == 0) continue;
        if (const char* label = blocks.labels[std::size_t(i)]) {
            out.indent(indent);
            out.printf("%s:\n", label);
        }
        listActions(code.subspan(pos, size), offset + pos, out, indent + 1, depth + 1);
        pos += size;
    }
    return pos;
}

// Lists the record at `pos` and the blocks that belong to it. Returns where the next record
// starts, or the end of the code when the listing cannot go on.
std::size_t listRecord(std::span<const std::uint8_t> code, std::size_t pos, std::uint64_t offset, TextOut& out,
                       int indent, int depth) {
    const std::uint64_t address = offset + pos;
    const std::uint8_t action = code[pos];
    if (action < 0x80) {
        startLine(out, indent, address);
        putActionName(out, action);
        out.put('\n');
        if (action != 0) return pos + 1;
        if (pos + 1 < code.size()) note(out, indent, "%zu bytes after the end action", code.size() - pos - 1);
        return code.size();
    }
    if (code.size() - pos < 3) {
        note(out, indent, "truncated action record at %llu: action 0x%02X without its length",
             static_cast<unsigned long long>(address), unsigned(action));
        return code.size();
    }
    const std::size_t length = u16At(code, pos + 1);
    const std::size_t present = std::min(length, code.size() - pos - 3);
    ByteReader payload(code.subspan(pos + 3, present), 0, ShortData::ReadsZero);
    startLine(out, indent, address);
    putActionName(out, action);
    Blocks blocks;
    if (kActionNames[action]) {
        blocks = putArguments(action, payload, out, address + 3 + length);
        if (!payload.ok())
            out.put(" <ends early>");
        else if (payload.remaining())
            out.printf(" (+%zu extra bytes)", payload.remaining());
    } else {
        out.printf(" (length %zu)", length);
    }
    out.put('\n');
    if (present < length) {
        note(out, indent, "truncated action record at %llu: %zu bytes declared, %zu present",
             static_cast<unsigned long long>(address), length, present);
        return code.size();
    }
    return listBlocks(blocks, code, pos + 3 + length, offset, out, indent, depth);
}

void listActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent, int depth) {
    for (std::size_t pos = 0; pos < code.size();) pos = listRecord(code, pos, offset, out, indent, depth);
}

}  // namespace

void disassembleActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent) {
    listActions(code, offset, out, indent, 0);
}

}  // namespace swf

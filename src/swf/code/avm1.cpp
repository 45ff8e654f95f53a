// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/byte_reader.h"
#include "code/avm1_opcodes.h"
#include "code/avm1_records.h"

namespace swf {

namespace {

// Deeper bodies are listed without further indentation. Every level costs two columns on each line
// below it, so a low ceiling is what keeps the text per input byte bounded; real compilers nest
// functions, with and try blocks only a few levels deep.
constexpr int kMaxNesting = 16;

using ActionNames = std::array<const char*, 256>;
using avm1::Action;

// Built at compile time and indexed by the action byte. Slots not set here stay null, and
// putRecordLine relies on that to tell an action whose arguments it can read from one it lists
// only by length.
constexpr ActionNames makeActionNames() {
    ActionNames n{};
    n[Action::End] = "End";
    // SWF 3
    n[Action::NextFrame] = "NextFrame";
    n[Action::PreviousFrame] = "PreviousFrame";
    n[Action::Play] = "Play";
    n[Action::Stop] = "Stop";
    n[Action::ToggleQuality] = "ToggleQuality";
    n[Action::StopSounds] = "StopSounds";
    n[Action::GotoFrame] = "GotoFrame";
    n[Action::GetURL] = "GetURL";
    n[Action::WaitForFrame] = "WaitForFrame";
    n[Action::SetTarget] = "SetTarget";
    n[Action::GotoLabel] = "GotoLabel";
    // SWF 4
    n[Action::Add] = "Add";
    n[Action::Subtract] = "Subtract";
    n[Action::Multiply] = "Multiply";
    n[Action::Divide] = "Divide";
    n[Action::Equals] = "Equals";
    n[Action::Less] = "Less";
    n[Action::And] = "And";
    n[Action::Or] = "Or";
    n[Action::Not] = "Not";
    n[Action::StringEquals] = "StringEquals";
    n[Action::StringLength] = "StringLength";
    n[Action::StringExtract] = "StringExtract";
    n[Action::Pop] = "Pop";
    n[Action::ToInteger] = "ToInteger";
    n[Action::GetVariable] = "GetVariable";
    n[Action::SetVariable] = "SetVariable";
    n[Action::SetTarget2] = "SetTarget2";
    n[Action::StringAdd] = "StringAdd";
    n[Action::GetProperty] = "GetProperty";
    n[Action::SetProperty] = "SetProperty";
    n[Action::CloneSprite] = "CloneSprite";
    n[Action::RemoveSprite] = "RemoveSprite";
    n[Action::Trace] = "Trace";
    n[Action::StartDrag] = "StartDrag";
    n[Action::EndDrag] = "EndDrag";
    n[Action::StringLess] = "StringLess";
    n[Action::RandomNumber] = "RandomNumber";
    n[Action::MBStringLength] = "MBStringLength";
    n[Action::CharToAscii] = "CharToAscii";
    n[Action::AsciiToChar] = "AsciiToChar";
    n[Action::GetTime] = "GetTime";
    n[Action::MBStringExtract] = "MBStringExtract";
    n[Action::MBCharToAscii] = "MBCharToAscii";
    n[Action::MBAsciiToChar] = "MBAsciiToChar";
    n[Action::WaitForFrame2] = "WaitForFrame2";
    n[Action::Push] = "Push";
    n[Action::Jump] = "Jump";
    n[Action::GetURL2] = "GetURL2";
    n[Action::If] = "If";
    n[Action::Call] = "Call";
    n[Action::GotoFrame2] = "GotoFrame2";
    // SWF 5
    n[Action::Delete] = "Delete";
    n[Action::Delete2] = "Delete2";
    n[Action::DefineLocal] = "DefineLocal";
    n[Action::CallFunction] = "CallFunction";
    n[Action::Return] = "Return";
    n[Action::Modulo] = "Modulo";
    n[Action::NewObject] = "NewObject";
    n[Action::DefineLocal2] = "DefineLocal2";
    n[Action::InitArray] = "InitArray";
    n[Action::InitObject] = "InitObject";
    n[Action::TypeOf] = "TypeOf";
    n[Action::TargetPath] = "TargetPath";
    n[Action::Enumerate] = "Enumerate";
    n[Action::Add2] = "Add2";
    n[Action::Less2] = "Less2";
    n[Action::Equals2] = "Equals2";
    n[Action::ToNumber] = "ToNumber";
    n[Action::ToString] = "ToString";
    n[Action::PushDuplicate] = "PushDuplicate";
    n[Action::StackSwap] = "StackSwap";
    n[Action::GetMember] = "GetMember";
    n[Action::SetMember] = "SetMember";
    n[Action::Increment] = "Increment";
    n[Action::Decrement] = "Decrement";
    n[Action::CallMethod] = "CallMethod";
    n[Action::NewMethod] = "NewMethod";
    n[Action::BitAnd] = "BitAnd";
    n[Action::BitOr] = "BitOr";
    n[Action::BitXor] = "BitXor";
    n[Action::BitLShift] = "BitLShift";
    n[Action::BitRShift] = "BitRShift";
    n[Action::BitURShift] = "BitURShift";
    n[Action::StoreRegister] = "StoreRegister";
    n[Action::ConstantPool] = "ConstantPool";
    n[Action::With] = "With";
    n[Action::DefineFunction] = "DefineFunction";
    // SWF 6
    n[Action::InstanceOf] = "InstanceOf";
    n[Action::Enumerate2] = "Enumerate2";
    n[Action::StrictEquals] = "StrictEquals";
    n[Action::Greater] = "Greater";
    n[Action::StringGreater] = "StringGreater";
    // SWF 7
    n[Action::Throw] = "Throw";
    n[Action::CastOp] = "CastOp";
    n[Action::ImplementsOp] = "ImplementsOp";
    n[Action::Extends] = "Extends";
    n[Action::StrictMode] = "StrictMode";
    n[Action::DefineFunction2] = "DefineFunction2";
    n[Action::Try] = "Try";
    return n;
}

// With 256 entries, one for each value of a byte, an action code can index the table without a
// range check.
constexpr ActionNames kActionNames = makeActionNames();

// The arguments of one record are read by a lenient reader: running out of bytes stops it
// instead of failing, so a damaged record still shows whatever arguments it does have.

// Blocks of code that follow a record and belong to it, and the lines announcing them.
struct ListedBlocks {
    // A count of 0 means the record owns no code, or that its header could not be read whole;
    // listBlocks then goes straight on after the record.
    avm1::Blocks blocks;
    std::array<const char*, 3> labels{};  // a line announcing each block, or none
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
    // Only digits and a minus sign means the text looks like an integer: 3 becomes "3.0" and
    // negative zero "-0.0". Text with a point, an exponent or letters, such as "0.5", "1e+30" or
    // "inf", is left as it is.
    if (s.find_first_not_of("-0123456789") == std::string_view::npos) out.put(".0");
}

// A pushed double is stored with its high half first, so the halves are joined by hand. The high
// half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High 0x3FF00000
// with low 0 gives 1.0.
double doubleFromHalves(std::uint32_t high, std::uint32_t low) {
    const std::uint64_t bits = std::uint64_t(high) << 32 | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Copies the bits instead of converting the number: 0x3F800000 gives 1.0, not 1065353216.
float floatFromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Name i belongs to bit i, so the order of a name table is its meaning. Flags 0x0005 with the
// names in putDefineFunction2 print " (preloadThis preloadArguments)". Bits beyond the table are
// not named, and with no named bit set nothing is printed, not even the brackets.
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
    const avm1::PushValue v = avm1::readPushValue(p);
    switch (v.type) {
        case avm1::PushString:
            putQuoted(out, v.string.text);
            return true;
        case avm1::PushFloat:
            putNumber(out, floatFromBits(v.bits));
            return true;
        case avm1::PushNull:
            out.put("null");
            return true;
        case avm1::PushUndefined:
            out.put("undefined");
            return true;
        case avm1::PushRegister:
            out.printf("r:%u", unsigned(v.bits));
            return true;
        case avm1::PushBoolean:
            out.put(v.bits ? "true" : "false");
            return true;
        case avm1::PushDouble:
            putNumber(out, doubleFromHalves(v.bits, v.lowBits));
            return true;
        case avm1::PushInteger:
            out.printf("%d", int(std::int32_t(v.bits)));
            return true;
        case avm1::PushConstant8:
        case avm1::PushConstant16:
            out.printf("c:%u", unsigned(v.bits));
            return true;
        default:
            out.printf("<value type %u>", unsigned(v.type));
            return false;
    }
}

// Values follow each other with no count, so the end of the payload ends the list. After an
// unknown type the loop gives up, and putRecordLine reports what is left as extra bytes.
void putPush(ByteReader& p, TextOut& out) {
    for (bool first = true; !p.atEnd(); first = false) {
        out.put(first ? " " : ", ");
        if (!putPushValue(p, out)) return;
    }
}

void putConstantPool(ByteReader& p, TextOut& out) {
    const avm1::ConstantPoolEntries pool = avm1::readConstantPool(p);
    // The declared count is printed apart from the entries that were read, so a pool cut short can
    // be told by comparing the two.
    out.printf(" count=%u", pool.count);
    for (std::size_t i = 0; i < pool.entries.size(); ++i) {
        out.printf(" %zu:", i);
        putQuoted(out, pool.entries[i].text);
    }
}

void putBranch(ByteReader& p, TextOut& out, std::uint64_t recordEnd) {
    const int delta = avm1::readBranch(p).offset;
    out.printf(" %+d -> %lld", delta, static_cast<long long>(recordEnd) + delta);
}

void putGetUrl2(ByteReader& p, TextOut& out) {
    static constexpr const char* kMethods[] = {"none", "GET", "POST", "method 3"};
    const unsigned flags = p.u8();
    out.printf(" flags=0x%02x method=%s%s%s", flags, kMethods[flags & avm1::kGetUrlMethodMask],
               flags & avm1::kGetUrlLoadTarget ? " loadTarget" : "",
               flags & avm1::kGetUrlLoadVariables ? " loadVariables" : "");
}

void putGotoFrame2(ByteReader& p, TextOut& out) {
    const unsigned flags = p.u8();
    out.printf(" flags=0x%02x %s", flags, flags & avm1::kGotoFramePlay ? "play" : "stop");
    // The scene bias is present only when its flag is set. Reading it regardless would make a
    // complete record look as if it ended early.
    if (flags & avm1::kGotoFrameSceneBias) out.printf(" sceneBias=%u", unsigned(p.u16()));
}

// A function's name and parameters, as " name params=(a, b)"; putParam lists one parameter.
template <typename Params, typename PutParam>
void putNameAndParams(TextOut& out, std::string_view name, const Params& params, PutParam&& putParam) {
    out.put(' ');
    putQuoted(out, name);
    out.put(" params=(");
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) out.put(", ");
        putParam(params[i]);
    }
    out.put(')');
}

void putDefineFunction(ByteReader& p, TextOut& out, ListedBlocks& listed) {
    const avm1::DefineFunctionFields f = avm1::readDefineFunction(p);
    putNameAndParams(out, f.name, f.params, [&out](std::string_view param) { putQuoted(out, param); });
    out.printf(" size=%u", unsigned(f.codeSize));
    // The size is trusted only when the whole header was read. Otherwise the blocks stay empty and
    // no code is taken as the function's body.
    if (p.ok()) listed.blocks = f.blocks();
}

void putDefineFunction2(ByteReader& p, TextOut& out, ListedBlocks& listed) {
    static constexpr const char* kFlags[] = {"preloadThis",       "suppressThis",  "preloadArguments",
                                             "suppressArguments", "preloadSuper",  "suppressSuper",
                                             "preloadRoot",       "preloadParent", "preloadGlobal"};
    const avm1::DefineFunction2Fields f = avm1::readDefineFunction2(p);
    putNameAndParams(out, f.name, f.params, [&out](const avm1::RegisterParam& param) {
        if (const unsigned reg = param.reg) out.printf("r:%u=", reg);
        putQuoted(out, param.name);
    });
    out.printf(" registers=%u flags=0x%04x", unsigned(f.registerCount), unsigned(f.flags));
    putFlagNames(out, f.flags, kFlags);
    out.printf(" size=%u", unsigned(f.codeSize));
    if (p.ok()) listed.blocks = f.blocks();
}

void putWith(ByteReader& p, TextOut& out, ListedBlocks& listed) {
    const std::optional<avm1::Blocks> blocks = avm1::readOwnedBlocks(avm1::With, p);
    // When the block size cannot be read, the line still gets a size of 0, while listed.blocks
    // stays empty.
    out.printf(" size=%u", blocks ? unsigned(blocks->sizes[0]) : 0u);
    if (blocks) listed.blocks = *blocks;
}

void putTry(ByteReader& p, TextOut& out, ListedBlocks& listed) {
    const avm1::TryFields t = avm1::readTry(p);
    out.printf(" flags=0x%02x try=%u catch=%u finally=%u", unsigned(t.flags), unsigned(t.trySize),
               unsigned(t.catchSize), unsigned(t.finallySize));
    // The record holds either a register or a name for the caught value, and the flag tells which
    // one readTry found.
    if (t.flags & avm1::kTryCatchInRegister) {
        out.printf(" catchRegister=r:%u", unsigned(t.catchRegister));
    } else {
        out.put(" catchName=");
        putQuoted(out, t.catchName);
    }
    if (!p.ok()) return;
    listed.blocks = t.blocks();
    // The labels match the order of the blocks. The try block needs none because it starts right
    // below the record's own line.
    listed.labels = {nullptr, "catch", "finally"};
}

// Prints the arguments of a record and collects the blocks that follow it.
ListedBlocks putArguments(std::uint8_t action, ByteReader& p, TextOut& out, std::uint64_t recordEnd) {
    using namespace avm1;
    ListedBlocks listed;
    switch (action) {
        case GotoFrame:
            out.printf(" %u", unsigned(p.u16()));
            break;
        case GetURL:
            out.put(' ');
            putQuoted(out, p.cstring());
            out.put(' ');
            putQuoted(out, p.cstring());
            break;
        case StoreRegister:
            out.printf(" r:%u", unsigned(p.u8()));
            break;
        case ConstantPool:
            putConstantPool(p, out);
            break;
        case StrictMode:
            out.printf(" %u", unsigned(p.u8()));
            break;
        case WaitForFrame: {
            const unsigned frame = p.u16();
            out.printf(" %u skip=%u", frame, unsigned(p.u8()));
            break;
        }
        case SetTarget:
        case GotoLabel:
            out.put(' ');
            putQuoted(out, p.cstring());
            break;
        case WaitForFrame2:
            out.printf(" skip=%u", unsigned(p.u8()));
            break;
        case DefineFunction2:
            putDefineFunction2(p, out, listed);
            break;
        case Try:
            putTry(p, out, listed);
            break;
        case With:
            putWith(p, out, listed);
            break;
        case Push:
            putPush(p, out);
            break;
        case Jump:
        case If:
            putBranch(p, out, recordEnd);
            break;
        case GetURL2:
            putGetUrl2(p, out);
            break;
        case DefineFunction:
            putDefineFunction(p, out, listed);
            break;
        case GotoFrame2:
            putGotoFrame2(p, out);
            break;
        default:
            break;  // no arguments
    }
    return listed;
}

void startLine(TextOut& out, int indent, std::uint64_t address) {
    out.indent(indent);
    out.printf("%llu: ", static_cast<unsigned long long>(address));
}

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format string.
void note(TextOut& out, int indent, const char* format, ...) __attribute__((format(printf, 3, 4)));
void note(TextOut& out, int indent, const char* format, ...) {
    // Longer text is cut to 255 characters and still terminated, so notes should stay short and
    // not carry text taken from the input.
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

// Declared ahead because the listing is mutually recursive: listActions calls listRecord, which
// calls listBlocks, which calls listActions for each block. The depth passed along is what bounds
// the recursion.
void listActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent, int depth);

// Lists the blocks that follow a record, starting at `pos`; returns where the listing goes on.
std::size_t listBlocks(const ListedBlocks& listed, std::span<const std::uint8_t> code, std::size_t pos,
                       std::uint64_t offset, TextOut& out, int indent, int depth) {
    const avm1::Blocks& blocks = listed.blocks;
    if (blocks.count == 0) return pos;
    if (depth >= kMaxNesting) {
        // Listing on at the same level shows the same records, only without the block structure.
        note(out, indent, "nested too deeply to indent further");
        return pos;
    }
    // The subtraction cannot wrap, as listRecord gets here only with a complete record, whose end
    // lies within the code.
    const std::size_t declared = blocks.total(), present = std::min(declared, code.size() - pos);
    if (present < declared)
        note(out, indent, "its code runs past the end: %zu bytes declared, %zu present", declared, present);
    for (int i = 0; i < blocks.count; ++i) {
        // Each block is cut to what is left after the ones before it. With 35 bytes left, a try
        // block of 30 is listed whole and a catch block of 10 gets 5.
        const std::size_t size = std::min<std::size_t>(blocks.sizes[std::size_t(i)], code.size() - pos);
        // An empty or wholly missing block prints neither label nor body, so a try without a
        // finally shows no "finally" line.
        if (size == 0) continue;
        if (const char* label = listed.labels[std::size_t(i)]) {
            out.indent(indent);
            out.printf("%s:\n", label);
        }
        // The block is listed as code of its own: an End action inside it stops only that block,
        // and the caller goes on after it. Adding pos to the offset keeps the addresses absolute
        // although the subspan starts again at 0.
        listActions(code.subspan(pos, size), offset + pos, out, indent + 1, depth + 1);
        pos += size;
    }
    return pos;
}

// Prints a record's line: its name, and its arguments as far as they are present.
ListedBlocks putRecordLine(const avm1::Record& record, std::uint64_t address, TextOut& out, int indent) {
    startLine(out, indent, address);
    putActionName(out, record.action);
    ListedBlocks listed;
    if (kActionNames[record.action]) {
        ByteReader payload = avm1::payloadReader(record);
        // The 3 is the action byte and the two-byte length. The end is worked out from the
        // declared length, so branch targets come out the same even when the payload is cut short.
        listed = putArguments(record.action, payload, out, address + 3 + record.length);
        // Running out of bytes is checked first; the count of extra bytes means something only
        // when all arguments were read.
        if (!payload.ok())
            out.put(" <ends early>");
        else if (payload.remaining())
            out.printf(" (+%zu extra bytes)", payload.remaining());
    } else {
        out.printf(" (length %zu)", record.length);
    }
    out.put('\n');
    return listed;
}

// Lists the record at `pos` and the blocks that belong to it. Returns where the next record
// starts, or the end of the code when the listing cannot go on.
std::size_t listRecord(std::span<const std::uint8_t> code, std::size_t pos, std::uint64_t offset, TextOut& out,
                       int indent, int depth) {
    const std::uint64_t address = offset + pos;
    const avm1::Record record = avm1::readRecord(code, pos);
    // An action without a payload is a single byte with no length field, so it is printed and done
    // with before the header checks below.
    if (!avm1::hasPayload(record.action)) {
        startLine(out, indent, address);
        putActionName(out, record.action);
        out.put('\n');
        if (record.action != avm1::End) return record.end();
        // The 1 is the End action's own byte: with 10 bytes of code and End at position 6, the
        // note counts 3 bytes.
        if (record.end() < code.size()) note(out, indent, "%zu bytes after the end action", code.size() - pos - 1);
        // Returning the size of the code is how this function stops the loop in listActions, here
        // and at the two truncated cases below.
        return code.size();
    }
    // Without a length neither the payload nor the next record can be found, so only a note is
    // printed.
    if (record.headerCut) {
        note(out, indent, "truncated action record at %llu: action 0x%02X without its length",
             static_cast<unsigned long long>(address), unsigned(record.action));
        return code.size();
    }
    // Printed before the completeness check, so that a cut record still shows the arguments it
    // has. Its blocks are then not listed, since nothing is left behind it.
    const ListedBlocks listed = putRecordLine(record, address, out, indent);
    if (!record.complete()) {
        note(out, indent, "truncated action record at %llu: %zu bytes declared, %zu present",
             static_cast<unsigned long long>(address), record.length, record.payload.size());
        return code.size();
    }
    return listBlocks(listed, code, record.end(), offset, out, indent, depth);
}

void listActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent, int depth) {
    // The loop ends because each call returns a position beyond the one it was given; a new path
    // in listRecord or listBlocks must keep to that.
    for (std::size_t pos = 0; pos < code.size();) pos = listRecord(code, pos, offset, out, indent, depth);
}

}  // namespace

// Depth starts at 0 whatever the caller's indent, so the nesting limit counts only levels opened
// within this code.
void disassembleActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent) {
    listActions(code, offset, out, indent, 0);
}

}  // namespace swf

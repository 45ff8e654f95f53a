// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_instructions.h"

#include <array>

#include "base/byte_reader.h"

namespace swf::abc {

namespace {

// Decodes the code of a method body one instruction at a time, driven by a table from opcode to
// operand layout. The rows are spread at compile time over a 256-entry array indexed by opcode, so
// an opcode without a row keeps the layout Unknown and ends the walk. The walk reads an opcode,
// consumes the operands its layout calls for, turns branch offsets into absolute positions, and
// only then hands the finished instruction to the callback. No state outlives a walk: its progress
// is the position of its reader.
struct Row {
    std::uint8_t opcode;
    std::string_view name;
    // Has to match the bytes that follow the opcode exactly, since a wrong layout would make the
    // walk read the rest of the body out of step.
    Operands operands;
};

using enum Operands;

// Every instruction of the format (the memory instructions of the alchemy extension included).
// clang-format off
constexpr Row kRows[] = {
    {0x01, "bkpt", None}, {0x02, "nop", None}, {0x03, "throw", None}, {0x04, "getsuper", U30},
    {0x05, "setsuper", U30}, {0x06, "dxns", U30}, {0x07, "dxnslate", None}, {0x08, "kill", U30},
    {0x09, "label", None}, {0x0C, "ifnlt", S24}, {0x0D, "ifnle", S24}, {0x0E, "ifngt", S24},
    {0x0F, "ifnge", S24}, {0x10, "jump", S24}, {0x11, "iftrue", S24}, {0x12, "iffalse", S24},
    {0x13, "ifeq", S24}, {0x14, "ifne", S24}, {0x15, "iflt", S24}, {0x16, "ifle", S24},
    {0x17, "ifgt", S24}, {0x18, "ifge", S24}, {0x19, "ifstricteq", S24}, {0x1A, "ifstrictne", S24},
    {0x1B, "lookupswitch", LookupSwitch}, {0x1C, "pushwith", None}, {0x1D, "popscope", None},
    {0x1E, "nextname", None}, {0x1F, "hasnext", None}, {0x20, "pushnull", None},
    {0x21, "pushundefined", None}, {0x23, "nextvalue", None}, {0x24, "pushbyte", U8},
    {0x25, "pushshort", U30}, {0x26, "pushtrue", None}, {0x27, "pushfalse", None}, {0x28, "pushnan", None},
    {0x29, "pop", None}, {0x2A, "dup", None}, {0x2B, "swap", None}, {0x2C, "pushstring", U30},
    {0x2D, "pushint", U30}, {0x2E, "pushuint", U30}, {0x2F, "pushdouble", U30}, {0x30, "pushscope", None},
    {0x31, "pushnamespace", U30}, {0x32, "hasnext2", U30U30}, {0x35, "li8", None}, {0x36, "li16", None},
    {0x37, "li32", None}, {0x38, "lf32", None}, {0x39, "lf64", None}, {0x3A, "si8", None},
    {0x3B, "si16", None}, {0x3C, "si32", None}, {0x3D, "sf32", None}, {0x3E, "sf64", None},
    {0x40, "newfunction", U30}, {0x41, "call", U30}, {0x42, "construct", U30}, {0x43, "callmethod", U30U30},
    {0x44, "callstatic", U30U30}, {0x45, "callsuper", U30U30}, {0x46, "callproperty", U30U30},
    {0x47, "returnvoid", None}, {0x48, "returnvalue", None}, {0x49, "constructsuper", U30},
    {0x4A, "constructprop", U30U30}, {0x4C, "callproplex", U30U30}, {0x4E, "callsupervoid", U30U30},
    {0x4F, "callpropvoid", U30U30}, {0x50, "sxi1", None}, {0x51, "sxi8", None}, {0x52, "sxi16", None},
    {0x53, "applytype", U30}, {0x55, "newobject", U30}, {0x56, "newarray", U30}, {0x57, "newactivation", None},
    {0x58, "newclass", U30}, {0x59, "getdescendants", U30}, {0x5A, "newcatch", U30},
    {0x5D, "findpropstrict", U30}, {0x5E, "findproperty", U30}, {0x5F, "finddef", U30}, {0x60, "getlex", U30},
    {0x61, "setproperty", U30}, {0x62, "getlocal", U30}, {0x63, "setlocal", U30}, {0x64, "getglobalscope", None},
    {0x65, "getscopeobject", U8}, {0x66, "getproperty", U30}, {0x67, "getouterscope", U30},
    {0x68, "initproperty", U30}, {0x6A, "deleteproperty", U30}, {0x6C, "getslot", U30}, {0x6D, "setslot", U30},
    {0x6E, "getglobalslot", U30}, {0x6F, "setglobalslot", U30}, {0x70, "convert_s", None},
    {0x71, "esc_xelem", None}, {0x72, "esc_xattr", None}, {0x73, "convert_i", None}, {0x74, "convert_u", None},
    {0x75, "convert_d", None}, {0x76, "convert_b", None}, {0x77, "convert_o", None}, {0x78, "checkfilter", None},
    {0x80, "coerce", U30}, {0x81, "coerce_b", None}, {0x82, "coerce_a", None}, {0x83, "coerce_i", None},
    {0x84, "coerce_d", None}, {0x85, "coerce_s", None}, {0x86, "astype", U30}, {0x87, "astypelate", None},
    {0x88, "coerce_u", None}, {0x89, "coerce_o", None}, {0x90, "negate", None}, {0x91, "increment", None},
    {0x92, "inclocal", U30}, {0x93, "decrement", None}, {0x94, "declocal", U30}, {0x95, "typeof", None},
    {0x96, "not", None}, {0x97, "bitnot", None}, {0xA0, "add", None}, {0xA1, "subtract", None},
    {0xA2, "multiply", None}, {0xA3, "divide", None}, {0xA4, "modulo", None}, {0xA5, "lshift", None},
    {0xA6, "rshift", None}, {0xA7, "urshift", None}, {0xA8, "bitand", None}, {0xA9, "bitor", None},
    {0xAA, "bitxor", None}, {0xAB, "equals", None}, {0xAC, "strictequals", None}, {0xAD, "lessthan", None},
    {0xAE, "lessequals", None}, {0xAF, "greaterthan", None}, {0xB0, "greaterequals", None},
    {0xB1, "instanceof", None}, {0xB2, "istype", U30}, {0xB3, "istypelate", None}, {0xB4, "in", None},
    {0xC0, "increment_i", None}, {0xC1, "decrement_i", None}, {0xC2, "inclocal_i", U30},
    {0xC3, "declocal_i", U30}, {0xC4, "negate_i", None}, {0xC5, "add_i", None}, {0xC6, "subtract_i", None},
    {0xC7, "multiply_i", None}, {0xD0, "getlocal0", None}, {0xD1, "getlocal1", None}, {0xD2, "getlocal2", None},
    {0xD3, "getlocal3", None}, {0xD4, "setlocal0", None}, {0xD5, "setlocal1", None}, {0xD6, "setlocal2", None},
    {0xD7, "setlocal3", None}, {0xEF, "debug", Debug}, {0xF0, "debugline", U30}, {0xF1, "debugfile", U30},
    {0xF2, "bkptline", U30}, {0xF3, "timestamp", None},
};
// clang-format on

constexpr std::array<InstructionFacts, 256> makeFacts() {
    std::array<InstructionFacts, 256> facts{};
    // The opcode itself is the index, so the pushbyte row (0x24) fills entry 36, and the order of
    // the rows does not matter.
    for (const Row& row : kRows) facts[row.opcode] = {row.name, row.operands};
    return facts;
}

constexpr std::array<InstructionFacts, 256> kFacts = makeFacts();

// Moves bit 23 up to the sign bit, then shifts back down so that it fills the top byte: 0xFFFFFB
// becomes 0xFFFFFB00 and then -5, while 0x000010 stays 16.
std::int32_t s24(std::uint32_t bits) { return std::int32_t(bits << 8) >> 8; }

// A branch target from `from`, when it lies within the code (its end included: a body may
// branch to its very end only to fall off it, which no verifier accepts, so it is refused too).
bool addTarget(Instruction& in, std::size_t from, std::int32_t offset, std::size_t codeSize) {
    // Worked out in signed 64 bits so that a jump back past the start shows as a negative number
    // instead of wrapping: offset -12 from position 10 gives -2, which is refused.
    const std::int64_t target = std::int64_t(from) + offset;
    if (target < 0 || target >= std::int64_t(codeSize)) return false;
    in.targets.push_back(std::size_t(target));
    return true;
}

// Reads the operands after the opcode; false when they run past the code or a branch leaves it.
bool readOperands(ByteReader& r, Instruction& in, Operands operands, std::size_t codeSize) {
    switch (operands) {
        case None:
            return true;
        case U8:
            // Kept as the raw byte without sign extension, so a pushbyte of 0xFF arrives as 255
            // and not -1.
            in.first = r.u8();
            return r.ok();
        case U30:
            in.first = r.u30();
            return r.ok();
        case U30U30:
            in.first = r.u30();
            in.second = r.u30();
            return r.ok();
        case S24: {
            in.first = r.u24();
            // The reader now stands after the three offset bytes, which is the base a branch
            // counts from: a jump at 4 ends at 8, so an offset of 6 leads to 14. Testing the
            // reader first keeps a short read from adding a target.
            return r.ok() && addTarget(in, r.pos(), s24(in.first), codeSize);
        }
        case LookupSwitch: {
            // Unlike a branch, a switch counts from its own opcode, hence in.offset rather than
            // the reader's position. The default target is added first and the cases follow in
            // order, so targets[0] is the default.
            bool inside = addTarget(in, in.offset, s24(r.u24()), codeSize);
            const std::uint32_t cases = r.u30();
            // The stored count is one less than the number of case offsets, so a count of 2 reads
            // three and leaves four targets with the default. Testing the reader and the last
            // target on each pass ends the loop early when the count claims more than the code
            // holds.
            for (std::uint32_t i = 0; i <= cases && r.ok() && inside; ++i)
                inside = addTarget(in, in.offset, s24(r.u24()), codeSize);
            return r.ok() && inside;
        }
        case Debug:
            // Only the first index is kept; the other three operands are read just to move past
            // them.
            r.u8();
            in.first = r.u30();
            r.u8();
            r.u30();
            return r.ok();
        case Unknown:
            // Without a layout the length of the instruction is unknown, so there is no place to
            // go on from.
            return false;
    }
    return false;
}

}  // namespace

const InstructionFacts& instructionFacts(std::uint8_t opcode) { return kFacts[opcode]; }

// The instruction passed to the callback lives only for that call, so a caller that needs it later
// must copy it. Empty code gives true without a call.
bool walkInstructions(std::span<const std::uint8_t> code,
                      const std::function<bool(const Instruction&)>& onInstruction) {
    ByteReader r(code, 0, ShortData::ReadsZero);
    // Each pass consumes at least the opcode byte, so the walk comes to an end.
    while (!r.atEnd()) {
        Instruction in;
        in.offset = r.pos();
        in.opcode = r.u8();
        // For an instruction without operands this is already the offset of the next one.
        in.operandAt = r.pos();
        if (!readOperands(r, in, kFacts[in.opcode].operands, code.size())) return false;
        // Taken after the operands because u30 values vary in size: a pushshort with a two-byte
        // operand has length 3.
        in.length = r.pos() - in.offset;
        // A callback that stops the walk gives the same false as malformed code, so a caller that
        // must tell them apart has to note it itself.
        if (!onInstruction(in)) return false;
    }
    return true;
}

}  // namespace swf::abc

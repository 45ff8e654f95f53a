// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "avm1_fixture.h"

namespace {

using avm1fixture::Code;

// Checks the text listing of AVM1 bytecode: exact text for single actions, nested blocks and
// truncated input, and limits on listing size for hostile or random input. Tests assemble bytes
// with the Code builder, run them through a helper that captures the disassembler's output in
// memory, then compare the whole string or split it into lines to count and measure them. Nothing
// is shared between tests except the constants of the size limit. Offsets and sizes in the
// expected strings follow from the bytes built, so changing a name or payload shifts every later
// address.
std::string disassemble(const std::vector<std::uint8_t>& code, std::uint64_t offset = 0, int indent = 0) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* file = open_memstream(&text, &length);
    {
        swf::TextOut out(file);
        swf::disassembleActions(code, offset, out, indent);
    }
    // An open_memstream buffer and its length are only dependable after a flush or close, so the
    // string is built after fclose. The TextOut's scope has ended by then, so it never outlives
    // the stream it writes to.
    std::fclose(file);
    std::string result(text, length);
    // The buffer was allocated by open_memstream and belongs to the caller, even after the stream
    // is closed.
    std::free(text);
    return result;
}

// Keeps only text that ends in a newline: "a\nb" gives just "a", and empty text gives no lines. An
// unterminated last line would therefore go uncounted in the tests that work on lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    return result;
}

// Gives npos, not the length, for a line that is empty or all spaces.
std::size_t leadingSpaces(const std::string& line) { return line.find_first_not_of(' '); }

// A note stands on its own line and opens with a parenthesis after any indentation, whereas an
// action line opens with its address. A trailing "<ends early>" does not count. For a blank line
// the npos from leadingSpaces fails the size test, so the index is never evaluated.
bool isNote(const std::string& line) { return line.size() > leadingSpaces(line) && line[leadingSpaces(line)] == '('; }

// Counts matching lines, not matches: a line holding the needle twice adds one.
std::size_t countLinesContaining(const std::string& text, std::string_view needle) {
    auto all = lines(text);
    return std::size_t(std::count_if(all.begin(), all.end(),
                                     [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

// One row of a table test. The offset is the address given to the first byte and comes last, so
// rows that start at 0 can leave it out.
struct Case {
    const char* what;
    Code code;
    std::string expected;
    std::uint64_t offset = 0;
};

TEST(Avm1Disassembly, DecodesTheArgumentsOfEveryKindOfAction) {
    // A branch is relative to the end of its own record: the Jump at 100 has three header bytes
    // and a two-byte payload, so +5 counts from 105 and gives 110. The If holds 0xFFF6, which is
    // -10 as a signed 16-bit number, and gives 95.
    const Case cases[] = {
        {"GotoFrame", Code().record(0x81, Code().u16(5)), "0: GotoFrame 5\n"},
        {"GetURL", Code().record(0x83, Code().str("http://a.b/c").str("_blank")),
         "0: GetURL \"http://a.b/c\" \"_blank\"\n"},
        {"StoreRegister", Code().record(0x87, Code().u8(3)), "0: StoreRegister r:3\n"},
        {"ConstantPool", Code().record(0x88, Code().u16(3).str("a").str("").str("q\"x")),
         "0: ConstantPool count=3 0:\"a\" 1:\"\" 2:\"q\\\"x\"\n"},
        {"WaitForFrame", Code().record(0x8A, Code().u16(10).u8(2)), "0: WaitForFrame 10 skip=2\n"},
        {"SetTarget", Code().record(0x8B, Code().str("clip")), "0: SetTarget \"clip\"\n"},
        {"GotoLabel", Code().record(0x8C, Code().str("intro\n")), "0: GotoLabel \"intro\\n\"\n"},
        {"WaitForFrame2", Code().record(0x8D, Code().u8(5)), "0: WaitForFrame2 skip=5\n"},
        {"StrictMode", Code().record(0x89, Code().u8(1)), "0: StrictMode 1\n"},
        {"Push of strings, null, undefined, registers and booleans",
         Code().record(0x96, Code().u8(0).str("text").u8(2).u8(3).u8(4).u8(1).u8(5).u8(1).u8(5).u8(0)),
         "0: Push \"text\", null, undefined, r:1, true, false\n"},
        // 0.1 is 0x3FB999999999999A: the high half comes first, each half little-endian.
        // clang-format off
        {"Push of numbers and constants",
         Code().record(0x96, Code()
                                 .u8(1).u32(0x3FC00000)
                                 .u8(6).u32(0x3FB99999).u32(0x9999999A)
                                 .u8(6).u32(0x40000000).u32(0)
                                 .u8(7).u32(0xFFFFFFFE)
                                 .u8(8).u8(3)
                                 .u8(9).u16(300)),
         "0: Push 1.5, 0.1, 2.0, -2, c:3, c:300\n"},
        // clang-format on
        {"Push of an unknown value type", Code().record(0x96, Code().u8(11).u8(0)),
         "0: Push <value type 11> (+1 extra bytes)\n"},
        {"Jump forward", Code().record(0x99, Code().u16(5)), "100: Jump +5 -> 110\n", 100},
        {"If backward", Code().record(0x9D, Code().u16(0xFFF6)), "100: If -10 -> 95\n", 100},
        {"GetURL2 loading variables into a target by GET", Code().record(0x9A, Code().u8(0xC1)),
         "0: GetURL2 flags=0xc1 method=GET loadTarget loadVariables\n"},
        {"GetURL2 by POST", Code().record(0x9A, Code().u8(0x02)), "0: GetURL2 flags=0x02 method=POST\n"},
        {"Call", Code().record(0x9E), "0: Call\n"},
        {"GotoFrame2 and play", Code().record(0x9F, Code().u8(1)), "0: GotoFrame2 flags=0x01 play\n"},
        {"GotoFrame2 with a scene bias", Code().record(0x9F, Code().u8(2).u16(10)),
         "0: GotoFrame2 flags=0x02 stop sceneBias=10\n"},
        {"DefineFunction", Code().record(0x9B, Code().str("go").u16(2).str("a").str("b").u16(0)),
         "0: DefineFunction \"go\" params=(\"a\", \"b\") size=0\n"},
        {"DefineFunction2",
         Code().record(0x8E, Code().str("").u16(2).u8(2).u16(0x0101).u8(1).str("x").u8(0).str("y").u16(0)),
         "0: DefineFunction2 \"\" params=(r:1=\"x\", \"y\") registers=2 flags=0x0101 (preloadThis preloadGlobal) "
         "size=0\n"},
        {"With", Code().record(0x94, Code().u16(0)), "0: With size=0\n"},
        {"Try catching into a register", Code().record(0x8F, Code().u8(0x05).u16(0).u16(0).u16(0).u8(2)),
         "0: Try flags=0x05 try=0 catch=0 finally=0 catchRegister=r:2\n"},
        {"actions without arguments",
         Code().op(0x04).op(0x07).op(0x0A).op(0x2A).op(0x2B).op(0x2C).op(0x55).op(0x66).op(0x69).op(0x37),
         "0: NextFrame\n1: Stop\n2: Add\n3: Throw\n4: CastOp\n5: ImplementsOp\n6: Enumerate2\n7: StrictEquals\n"
         "8: Extends\n9: MBAsciiToChar\n"},
        {"unknown actions", Code().op(0x16).record(0xC3, Code().u8(0xAA).u8(0xBB)),
         "0: Unknown 0x16\n1: Unknown 0xC3 (length 2)\n"},
        {"bytes after the end action", Code().op(0x07).op(0x00).op(0x07).op(0x07),
         "0: Stop\n1: End\n(2 bytes after the end action)\n"},
        {"a payload longer than its arguments", Code().record(0x81, Code().u16(5).u8(0xFF)),
         "0: GotoFrame 5 (+1 extra bytes)\n"},
        {"a payload shorter than its arguments", Code().record(0x8A, Code().u16(10)),
         "0: WaitForFrame 10 skip=0 <ends early>\n"},
        {"a constant pool claiming more entries than it has", Code().record(0x88, Code().u16(500).str("a")),
         "0: ConstantPool count=500 0:\"a\" <ends early>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(disassemble(c.code.bytes(), c.offset), c.expected) << c.what;
}

TEST(Avm1Disassembly, IndentsEveryLineByTheRequestedLevel) {
    // Level 2 gives four spaces, two per level. The starting offset 7 moves on by one for the
    // single-byte Stop, hence 8 on the next line.
    EXPECT_EQ(disassemble(Code().op(0x07).record(0x81, Code().u16(1)).bytes(), 7, 2),
              "    7: Stop\n    8: GotoFrame 1\n");
}

TEST(Avm1Disassembly, ListsFunctionBodiesNestedUnderTheirDefinition) {
    const Code inner = Code().record(0x9B, Code().str("inner").u16(1).str("x").u16(1)).op(0x3E);
    // A function's body follows its record and is not part of the record's length. Inner's record
    // takes 15 bytes (3 header, 6 name, 2 count, 2 parameter, 2 size) and its body 1; the
    // PushDuplicate makes 17, the size printed for outer. Outer's own record takes 13, so its body
    // starts at 13 and inner's at 13 + 15 = 28.
    const Code outerBody = Code().append(inner).op(0x4C);
    const Code code =
        Code().record(0x9B, Code().str("outer").u16(0).u16(unsigned(outerBody.size()))).append(outerBody).op(0x07);
    EXPECT_EQ(disassemble(code.bytes()),
              "0: DefineFunction \"outer\" params=() size=17\n"
              "  13: DefineFunction \"inner\" params=(\"x\") size=1\n"
              "    28: Return\n"
              "  29: PushDuplicate\n"
              "30: Stop\n");
}

// The Try record takes 12 bytes (3 header, 1 flags, 6 sizes, 2 name), so the try block covers 12
// and 13, catch 14 and finally 15. The listing must resume at 16, after all three, or their
// actions would appear a second time at the outer level.
TEST(Avm1Disassembly, ListsTryCatchFinallyAndWithBlocksOnce) {
    // clang-format off
    const Code code = Code()
                          .record(0x8F, Code().u8(0x03).u16(2).u16(1).u16(1).str("e"))
                          .op(0x2A).op(0x07)  // try
                          .op(0x17)           // catch
                          .op(0x06)           // finally
                          .record(0x94, Code().u16(1))
                          .op(0x4C)
                          .op(0x07);
    // clang-format on
    EXPECT_EQ(disassemble(code.bytes()),
              "0: Try flags=0x03 try=2 catch=1 finally=1 catchName=\"e\"\n"
              "  12: Throw\n"
              "  13: Stop\n"
              "catch:\n"
              "  14: Pop\n"
              "finally:\n"
              "  15: Play\n"
              "16: With size=1\n"
              "  21: PushDuplicate\n"
              "22: Stop\n");
}

TEST(Avm1Disassembly, StopsAtTruncatedRecordsWithANote) {
    // What can be read is still listed, along with the note. For Try the block sizes are added up,
    // 5 + 5 = 10 against 3 bytes present, and all three fall in the try block, so no catch label
    // appears. In the last row the 60000 parameters use up the payload before the size is read; it
    // counts as 0, and the Stop at 10 stays at the outer level.
    const Case cases[] = {
        {"an action without its length", Code().op(0x96),
         "(truncated action record at 0: action 0x96 without its length)\n"},
        {"an action with half its length", Code().op(0x07).op(0x96).u8(5),
         "0: Stop\n(truncated action record at 1: action 0x96 without its length)\n"},
        {"a payload cut short", Code().op(0x07).op(0x96).u16(5).u8(2).u8(3),
         "0: Stop\n1: Push null, undefined\n(truncated action record at 1: 5 bytes declared, 2 present)\n"},
        {"a huge length", Code().op(0x96).u16(0xFFFF).u8(0).u8('a'),
         "0: Push \"a\" <ends early>\n(truncated action record at 0: 65535 bytes declared, 2 present)\n"},
        {"a function body running past the end",
         Code().record(0x9B, Code().str("f").u16(0).u16(0xFFFF)).op(0x07).op(0x4C),
         "0: DefineFunction \"f\" params=() size=65535\n"
         "(its code runs past the end: 65535 bytes declared, 2 present)\n"
         "  9: Stop\n"
         "  10: PushDuplicate\n"},
        // Read without the body's bounds, 0x96 would take the Stop after the body as its length.
        {"a record running past the end of a function body",
         Code().record(0x9B, Code().str("f").u16(0).u16(2)).op(0x96).u8(3).op(0x07),
         "0: DefineFunction \"f\" params=() size=2\n"
         "  (truncated action record at 9: action 0x96 without its length)\n"
         "11: Stop\n"},
        {"try and catch blocks running past the end",
         Code().record(0x8F, Code().u8(0x01).u16(5).u16(5).u16(0).str("")).op(0x07).op(0x07).op(0x07),
         "0: Try flags=0x01 try=5 catch=5 finally=0 catchName=\"\"\n"
         "(its code runs past the end: 10 bytes declared, 3 present)\n"
         "  11: Stop\n"
         "  12: Stop\n"
         "  13: Stop\n"},
        {"a function whose parameter list runs out",
         Code().record(0x8E, Code().str("f").u16(60000).u8(0).u16(0)).op(0x07),
         "0: DefineFunction2 \"f\" params=() registers=0 flags=0x0000 size=0 <ends early>\n10: Stop\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(disassemble(c.code.bytes(), c.offset), c.expected) << c.what;
}

// Each With holds the next one; the innermost holds a single Stop.
Code nestedWiths(int levels, const Code& innermost) {
    Code code = innermost;
    // Builds from the inside out, since each With must state the size of everything already
    // wrapped. A level adds 5 bytes, and the size has 16 bits, so the wrapped code must stay below
    // 65536 bytes.
    for (int i = 0; i < levels; ++i) code = Code().record(0x94, Code().u16(unsigned(code.size()))).append(code);
    return code;
}

TEST(Avm1Disassembly, StopsIndentingPastSixteenLevelsButStillListsEverything) {
    const std::string text = disassemble(nestedWiths(20, Code().op(0x07)).bytes());
    const auto all = lines(text);
    EXPECT_EQ(countLinesContaining(text, "With size="), 20u);
    // An assertion that ends the test, because all.back() below needs at least one line.
    ASSERT_EQ(countLinesContaining(text, "Stop"), 1u);
    // The body of the nth With belongs at level n. Levels 1 to 16 can be indented; the bodies at
    // 17, 18, 19 and 20 cannot, and each gets one note.
    EXPECT_EQ(countLinesContaining(text, "(nested too deeply to indent further)"), 4u);
    std::size_t deepest = 0;
    // A blank line would yield npos here and fail the check below, so this also rules out blank
    // lines.
    for (const std::string& line : all) deepest = std::max(deepest, leadingSpaces(line));
    // Sixteen levels at two spaces each.
    EXPECT_EQ(deepest, 32u);
    EXPECT_EQ(leadingSpaces(all.back()), 32u);
    EXPECT_NE(all.back().find("Stop"), std::string::npos);
}

TEST(Avm1Disassembly, SurvivesThousandsOfNestedBlocks) {
    // The nesting depth is chosen by the input, so a lister that called itself for each block
    // would need 5000 levels of stack. The outermost size is 4999 * 5 + 1 = 24996, which still
    // fits its 16-bit field.
    const Code code = nestedWiths(5000, Code().op(0x07));
    const std::string text = disassemble(code.bytes());
    EXPECT_EQ(countLinesContaining(text, "With size="), 5000u);
    EXPECT_EQ(countLinesContaining(text, "Stop"), 1u);
}

// The bound promised by the interface: a fixed number of bytes of text per byte of code, whatever
// the code holds. Addresses are given ten digits, as large as a file offset can be.
constexpr std::size_t kTextPerByte = 64;
// A fixed allowance for very short input, where one line can outweigh the bytes behind it: the
// note for a lone 0x96 is 63 characters with a one-digit address, newline included.
constexpr std::size_t kTextPerCall = 256;
constexpr std::uint64_t kLargeOffset = 4'000'000'000;

// For 4000 bytes of code the limit is 64 * 4000 + 256 = 256256 characters.
void expectBoundedOutput(const std::vector<std::uint8_t>& code, const char* what) {
    const std::string text = disassemble(code, kLargeOffset);
    EXPECT_LE(text.size(), kTextPerByte * code.size() + kTextPerCall) << what << ", " << code.size() << " bytes";
}

Code repeated(const Code& piece, std::size_t times) {
    Code code;
    for (std::size_t i = 0; i < times; ++i) code.append(piece);
    return code;
}

TEST(Avm1Disassembly, OutputStaysWithinAFixedMultipleOfTheInput) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The standard fixes the sequence mt19937 produces for a seed, so a failure repeats on
        // every platform.
        std::mt19937 random(seed);
        std::vector<std::uint8_t> noise(1 + random() % 5000);
        for (auto& b : noise) b = std::uint8_t(random());
        // Mostly non-zero, so that an early End does not hide the rest.
        if (seed % 2) std::replace(noise.begin(), noise.end(), std::uint8_t(0), std::uint8_t(0x35));
        expectBoundedOutput(noise, "random bytes");
    }
    // Empty name, no parameters and no body keep the record at 11 bytes while every flag bit is
    // set, so the most flag text comes from the fewest bytes. The limit allows 704 characters for
    // each such record.
    const Code allFlags = Code().record(0x8E, Code().str("").u16(0).u8(0).u16(0xFFFF).u16(0));
    const Code fullTry = Code().record(0x8F, Code().u8(0xFF).u16(0).u16(0).u16(0).u8(255));
    // The value type 3 has no data after it, so one byte prints "undefined, ", which is 11
    // characters.
    const Code undefinedPush = Code().record(0x96, repeated(Code().u8(3), 4000));
    // Each zero byte is a whole empty string, yet prints its index and quotes: entry 3999 takes 8
    // characters with the leading space.
    const Code emptyStrings = Code().record(0x88, Code().u16(4000).append(repeated(Code().u8(0), 4000)));
    const Code controlChars = Code().record(0x8C, repeated(Code().u8(1), 4000).u8(0));
    const struct {
        const char* what;
        Code body;
    } hostile[] = {
        {"long single-byte actions", repeated(Code().op(0x35), 4000)},
        {"unknown single-byte actions", repeated(Code().op(0x16), 4000)},
        {"functions with every flag", repeated(allFlags, 400)},
        {"try headers", repeated(fullTry, 400)},
        {"empty with blocks", repeated(Code().record(0x94, Code().u16(0)), 800)},
        {"with blocks running past the end", repeated(Code().record(0x94, Code().u16(0xFFFF)), 800)},
        {"pushes of undefined", undefinedPush},
        {"empty constants", emptyStrings},
        {"control characters", controlChars},
    };
    // Nesting makes lines longest. An unknown action at full depth takes 32 spaces, 12 characters
    // of address, 12 for "Unknown 0x16" and a newline: 57 from a single byte, close to the limit
    // of 64. Deeper indentation or longer names would break it.
    for (const auto& h : hostile) {
        expectBoundedOutput(h.body.bytes(), h.what);
        // The same again nested deeper than any indentation goes.
        expectBoundedOutput(nestedWiths(100, h.body).bytes(), h.what);
    }
}

TEST(Avm1Disassembly, EveryCutThroughARecordOrBodyIsReported) {
    // Each piece must be complete with its bodies and list without a note, so declared sizes have
    // to match what follows: the function's 6 is 1 + 4 + 1. No piece may contain an End action, as
    // the bytes after it would be reported in a note.
    const Code pieces[] = {
        Code().record(0x88, Code().u16(2).str("a").str("b")),
        Code().record(0x96, Code().u8(0).str("s").u8(6).u32(1).u32(2).u8(9).u16(1)),
        Code()
            .record(0x8E, Code().str("f").u16(1).u8(1).u16(0).u8(1).str("p").u16(6))
            .op(0x4C)
            .record(0x87, Code().u8(1))
            .op(0x3E),
        Code().record(0x8F, Code().u8(0x03).u16(1).u16(1).u16(1).str("e")).op(0x2A).op(0x17).op(0x06),
        Code().record(0x94, Code().u16(5)).record(0x81, Code().u16(2)),
        Code().record(0x99, Code().u16(0xFFFB)),
        Code().op(0x07),
    };
    Code program;
    // Starts with 0 because an empty program is whole too and must give no note.
    std::vector<std::size_t> boundaries{0};
    for (const Code& piece : pieces) {
        program.append(piece);
        boundaries.push_back(program.size());
    }
    const std::size_t fullLines = lines(disassemble(program.bytes())).size();
    for (std::size_t length = 0; length <= program.size(); ++length) {
        // Copying the prefix makes the cut the real end of the vector, so the missing bytes cannot
        // be found just behind it.
        const std::vector<std::uint8_t> prefix(program.bytes().begin(),
                                               program.bytes().begin() + std::ptrdiff_t(length));
        const auto listing = lines(disassemble(prefix));
        const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        const bool noted = std::any_of(listing.begin(), listing.end(), isNote);
        // Checks both directions: a cut inside a piece must give a note, and a cut between pieces
        // must not. The first piece is 9 bytes long, so 8 needs a note and 9 must have none. A cut
        // between a function's record and its body counts as inside.
        EXPECT_EQ(noted, !atBoundary) << "cut after " << length << " bytes";
        // Leaves room for one note beyond the full listing; a larger count would mean that a cut
        // made the lister print actions twice.
        EXPECT_LE(listing.size(), fullLines + 1) << "cut after " << length << " bytes";
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of (value, bytes) cases for the code readers and writers: the AVM1 walker and writer, and
// the ABC reader and writer. Each row is passed by both sides, so the two cannot drift apart; rows
// of damaged bytes say where and how the reading stops.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "abc_fixture.h"
#include "avm1_fixture.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"
#include "code/avm1_walk.h"
#include "code/avm1_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace avm1 = swf::avm1;
namespace abc = swf::abc;

// ---- AVM1 ----

// What the walker tells of a record: the strings of a push or a constant pool come along.
struct SeenRecord {
    std::uint8_t action = 0;
    // Both are in bytes: offset counts from the start of the code, length is the payload without
    // its header. A push at 0 with length 2 takes 3 + 2 bytes, so the next record is at 5.
    std::size_t offset = 0, length = 0;
    std::vector<std::string> strings;

    // Comparing the strings too means a record with the right place and size but misread contents
    // still fails its case.
    friend bool operator==(const SeenRecord&, const SeenRecord&) = default;
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails. The action is
// widened so that it prints as a number and not as a character, and the stream is put back to
// decimal because std::hex stays in force for the offsets. The strings are not printed, so two
// records that differ only there look alike in the message.
void PrintTo(const SeenRecord& r, std::ostream* os) {
    *os << "{0x" << std::hex << unsigned(r.action) << std::dec << " at " << r.offset << " length " << r.length << "}";
}

// Gives an empty list for a record that is neither a constant pool nor a push. Pushed values of
// other types are read but leave no trace, so a case holding one would have to check it another
// way.
std::vector<std::string> recordStrings(const avm1::Record& record) {
    std::vector<std::string> strings;
    swf::ByteReader r = avm1::payloadReader(record);
    if (record.action == avm1::ConstantPool)
        for (const avm1::PayloadString& s : avm1::readConstantPool(r).entries) strings.emplace_back(s.text);
    // The action does not change in the loop, so that half of the condition works as an if. Each
    // readPushValue moves the reader past one value, which is what brings the loop to its end.
    while (record.action == avm1::Push && !r.atEnd()) {
        const avm1::PushValue v = avm1::readPushValue(r);
        if (v.type == avm1::PushString) strings.emplace_back(v.string.text);
        if (v.type == avm1::PushBoolean) strings.emplace_back(v.bits ? "true" : "false");
    }
    return strings;
}

// Collects the records in the order the walker visits them. A refused walk gives nullopt and drops
// what was already seen, which keeps it apart from code holding only the closing End, where the
// result is an empty vector.
std::optional<std::vector<SeenRecord>> walk(const Bytes& code) {
    std::vector<SeenRecord> seen;
    const bool walked = avm1::walkRecordsStrictly(code, [&](const avm1::Record& r) {
        seen.push_back({r.action, r.offset, r.length, recordStrings(r)});
        return true;
    });
    if (!walked) return std::nullopt;
    return seen;
}

struct Avm1Case {
    // Shown through SCOPED_TRACE, so a failing row can be told from its neighbours.
    const char* what;
    // Makes the calls for everything but the closing End, which the test adds with end(); the
    // bytes of the row do include that final 0x00.
    std::function<void(avm1::CodeWriter&)> write;
    Bytes bytes;
    std::vector<SeenRecord> records;  // up to the End action, nested ones included
};

std::vector<Avm1Case> avm1Cases() {
    using avm1fixture::Code;
    const Code function = Code().str("f").u16(0).u16(2);
    const Code tryHeader = Code().u8(0).u16(1).u16(1).u16(0).str("e");
    return {
        {"nothing but the end", [](avm1::CodeWriter&) {}, {0x00}, {}},
        {"actions without payload",
         [](avm1::CodeWriter& w) { w.action(avm1::Play).action(avm1::Stop); },
         {0x06, 0x07, 0x00},
         {{avm1::Play, 0, 0, {}}, {avm1::Stop, 1, 0, {}}}},
        {"pushed strings",
         [](avm1::CodeWriter& w) {
             w.pushStrings({"this", "x"});
         },
         Code().u8(0x96).u16(9).u8(0).str("this").u8(0).str("x").u8(0).bytes(),
         {{avm1::Push, 0, 9, {"this", "x"}}}},
        {"pushed booleans",
         [](avm1::CodeWriter& w) { w.pushBoolean(true).pushBoolean(false); },
         {0x96, 0x02, 0x00, 0x05, 0x01, 0x96, 0x02, 0x00, 0x05, 0x00, 0x00},
         {{avm1::Push, 0, 2, {"true"}}, {avm1::Push, 5, 2, {"false"}}}},
        {"a function with its body",
         [function](avm1::CodeWriter& w) {
             w.record(avm1::DefineFunction, function.bytes()).action(avm1::Play).action(avm1::Stop);
         },
         Code().record(0x9B, function).u8(0x06).u8(0x07).u8(0x00).bytes(),
         {{avm1::DefineFunction, 0, 6, {}}, {avm1::Play, 9, 0, {}}, {avm1::Stop, 10, 0, {}}}},
        {"an End inside a with block does not end the code",
         [](avm1::CodeWriter& w) {
             w.record(avm1::With, Bytes{1, 0})
                 .action(avm1::End)
                 .record(avm1::ConstantPool, Code().u16(1).str("a").bytes());
         },
         Code().record(0x94, Code().u16(1)).u8(0x00).record(0x88, Code().u16(1).str("a")).u8(0x00).bytes(),
         {{avm1::With, 0, 2, {}}, {avm1::End, 5, 0, {}}, {avm1::ConstantPool, 6, 4, {"a"}}}},
        {"try and catch blocks",
         [tryHeader](avm1::CodeWriter& w) {
             w.record(avm1::Try, tryHeader.bytes()).action(avm1::Pop).action(avm1::Pop);
         },
         Code().record(0x8F, tryHeader).u8(0x17).u8(0x17).u8(0x00).bytes(),
         {{avm1::Try, 0, 9, {}}, {avm1::Pop, 12, 0, {}}, {avm1::Pop, 13, 0, {}}}},
    };
}

TEST(Avm1Cases, TheWriterWritesTheBytes) {
    for (const Avm1Case& c : avm1Cases()) {
        SCOPED_TRACE(c.what);
        avm1::CodeWriter w;
        c.write(w);
        // end() supplies the closing 0x00 that no row writes for itself.
        EXPECT_EQ(w.end(), c.bytes);
    }
}

TEST(Avm1Cases, TheWalkerReadsTheRecords) {
    for (const Avm1Case& c : avm1Cases()) {
        SCOPED_TRACE(c.what);
        // An optional without a value never equals a vector, so a refused walk fails here even for
        // the row that expects no records.
        EXPECT_EQ(walk(c.bytes), c.records);
    }
}

TEST(Avm1Cases, DamagedCodeIsNotWalked) {
    using avm1fixture::Code;
    // clang-format off
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a header without its length", {0x96, 0x04}},
        {"a payload past the end", Code().u8(0x96).u16(5).u8(0).u8('a').bytes()},
        {"a function body past the end", Code().record(0x9B, Code().str("f").u16(0).u16(9)).u8(0x06).u8(0).bytes()},
        {"a record straddling the end of a function body",
         Code().record(0x9B, Code().str("f").u16(0).u16(2)).record(0x96, Code().u8(0).str("a")).u8(0).bytes()},
        {"a with block inside a function, ending past it",
         Code().record(0x9B, Code().str("f").u16(0).u16(5)).record(0x94, Code().u16(3)).u8(0x17).u8(0x17).u8(0x17).bytes()},
        {"a try record too short for its sizes", Code().record(0x8F, Code().u8(0).u16(1)).u8(0x17).bytes()},
        {"a function record too short for its size", Code().record(0x8E, Code().str("f").u16(0)).bytes()},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.bytes), std::nullopt);
    }
}

// Unlike the strict walk, readRecord returns a record even when bytes are lacking, and the caller
// has to ask complete() before relying on the payload.
TEST(Avm1Cases, ARecordCutShortSaysHowMuchIsThere) {
    const struct {
        Bytes block;
        std::size_t pos;
        bool headerCut;
        // length is what the header states and present is what the block really holds: a push
        // stating 4 bytes with 2 left gives 4 and 2. When the header itself is cut, both are 0.
        std::size_t length, present;
    } cases[] = {
        {{0x07}, 0, false, 0, 0},
        {{0x96}, 0, true, 0, 0},
        {{0x00, 0x96, 0x04}, 1, true, 0, 0},
        {{0x96, 0x04, 0x00, 0x00, 'a'}, 0, false, 4, 2},
        {{0x96, 0x02, 0x00, 0x05, 0x01, 0x00}, 0, false, 2, 2},
    };
    for (const auto& c : cases) {
        const avm1::Record r = avm1::readRecord(c.block, c.pos);
        EXPECT_EQ(r.headerCut, c.headerCut) << c.pos;
        EXPECT_EQ(r.length, c.length) << c.pos;
        EXPECT_EQ(r.payload.size(), c.present) << c.pos;
        // The two numbers agreeing is not enough: a cut header leaves both at 0, and such a record
        // is still not complete.
        EXPECT_EQ(r.complete(), !c.headerCut && c.length == c.present) << c.pos;
    }
}

// ---- ABC ----

using abcfixture::Abc;

// The reader also says where each entry lies; the values of a case say only what it holds.
abc::Block withoutPositions(abc::Block b) {
    // b is a copy, so the caller's block keeps its positions. The expected blocks leave these
    // fields at zero, and any other position that takes part in the comparison has to be cleared
    // here too.
    for (abc::Namespace& ns : b.pool.namespaces) ns.start = 0;
    for (abc::Multiname& m : b.pool.multinames) m.start = 0;
    abc::ConstantPool& p = b.pool;
    p.stringCountAt = p.stringsAt = p.namespaceCountAt = p.namespacesAt = p.nsSetCountAt = 0;
    p.multinameCountAt = p.multinamesAt = p.end = 0;
    return b;
}

Abc versioned() { return Abc().u16(16).u16(46); }
// One zero count for each of the seven pools: ints, uints, doubles, strings, namespaces, namespace
// sets and multinames. With the 4 version bytes this makes 11, the offset at which the methods
// start in the damaged blocks below.
Abc emptyPool() { return Abc().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0); }
// Three counts, not four: instances and classes share one. The method and metadata counts come
// earlier in the block, so the rows write those before appending this.
Abc noClassesScriptsOrBodies() { return Abc().u30(0).u30(0).u30(0); }

// The version numbers must match those in versioned(), since the rows pair the two.
abc::Block emptyBlock() {
    abc::Block b;
    b.minorVersion = 16;
    b.majorVersion = 46;
    return b;
}

// The defaults fit traits without a value or metadata. A value of 0 means none, and then no value
// kind byte is written after it.
abc::Trait trait(abc::Index name, std::uint8_t kind, abc::Index id, abc::Index index, abc::Index value = 0,
                 std::uint8_t valueKind = 0, std::vector<abc::Index> metadata = {}) {
    return {name, kind, id, index, value, valueKind, std::move(metadata)};
}

struct AbcCase {
    const char* what;
    // A function rather than a finished block, so each test builds its own.
    std::function<abc::Block()> value;
    Bytes bytes;
};

// Pool counts in the bytes are one more than the entries that follow, because index 0 is reserved
// and not stored: two ints are written after a count of 3. Index n therefore names element n - 1
// of the vector, so string 2 is "a".
std::vector<AbcCase> abcCases() {
    namespace mk = abc::multiname_kind;
    // clang-format off
    return {
        {"an empty block", emptyBlock, versioned().append(emptyPool()).u30(0).u30(0).append(noClassesScriptsOrBodies()).bytes()},
        {"a pool with an entry of every kind",
         [] {
             abc::Block b = emptyBlock();
             b.pool.ints = {5, 0xFFFFFFFF};
             b.pool.uints = {300};
             b.pool.doubles = {1.5};
             b.pool.strings = {"", "a"};
             b.pool.namespaces = {{0, 2, abc::namespace_kind::Package}, {0, 1, abc::namespace_kind::Private}};
             b.pool.nsSetMembers = {1, 2};
             // Set i runs from starts[i] up to starts[i + 1] in the members, so {0, 2} describes a
             // single set holding both.
             b.pool.nsSetStarts = {0, 2};
             // The fields run position, name, namespace, namespace set, kind, whereas a QName's
             // bytes give the namespace before the name: {0, 2, 1, 0} becomes 1, 2 after the kind
             // byte.
             b.pool.multinames = {{0, 2, 1, 0, mk::QName},      {0, 2, 2, 0, mk::QNameA},     {0, 2, 0, 0, mk::RTQName},
                                  {0, 0, 0, 0, mk::RTQNameLA},  {0, 2, 0, 1, mk::Multiname},  {0, 0, 0, 1, mk::MultinameL},
                                  {0, 0, 0, 0, mk::TypeName}};
             // The 6 is the zero-based place of the TypeName entry among the multinames and does
             // not appear in the bytes. Only the base name 1 and the counted parameter list {5}
             // are written.
             b.pool.typeNames = {{6, 1, {5}}};
             return b;
         },
         versioned()
             .u30(3).s32(5).s32(-1).u30(2).u30(300).u30(2).f64(1.5).u30(3).str("").str("a")
             .u30(3).u8(0x16).u30(2).u8(0x05).u30(1).u30(2).u30(2).u30(1).u30(2)
             .u30(8).u8(0x07).u30(1).u30(2).u8(0x0D).u30(2).u30(2).u8(0x0F).u30(2).u8(0x12)
             .u8(0x09).u30(2).u30(1).u8(0x1B).u30(1).u8(0x1D).u30(1).u30(1).u30(5)
             .u30(0).u30(0).append(noClassesScriptsOrBodies()).bytes()},
        {"methods and metadata",
         [] {
             abc::Block b = emptyBlock();
             const std::uint8_t flags = abc::method_flag::HasOptional | abc::method_flag::HasParamNames;
             // The flags decide what follows them. The first method has 0x88, so a counted list of
             // optional values and then the names come after; the names have no count of their own
             // and rely on the two parameters. The second method has neither flag and ends at its
             // flag byte.
             b.methods = {{{1, 2}, 3, 4, flags, {{7, 0x03}}, {5, 6}}, {{}, 0, 0, abc::method_flag::NeedRest, {}, {}}};
             b.metadata = {{1, {{2, 3}, {4, 5}}}};
             return b;
         },
         versioned().append(emptyPool())
             .u30(2).u30(2).u30(3).u30(1).u30(2).u30(4).u8(0x88).u30(1).u30(7).u8(0x03).u30(5).u30(6)
             .u30(0).u30(0).u30(0).u8(0x04)
             .u30(1).u30(1).u30(2).u30(2).u30(3).u30(4).u30(5)
             .append(noClassesScriptsOrBodies()).bytes()},
        {"a class, a script and a method body",
         [] {
             // The indices here point at methods and pool entries that the block does not hold.
             // Reader and writer carry them through without looking them up, so the numbers can
             // simply all be easy to tell apart.
             abc::Block b = emptyBlock();
             // The protected namespace 3 is in the bytes only because its flag is set; the
             // combined flags give 0x09.
             abc::Instance instance{1, 2, abc::instance_flag::Sealed | abc::instance_flag::ProtectedNamespace, 3, {4}, 5, {}};
             // The third trait's kind byte is 0x51: the method kind 1 with the Final bit 0x10 and
             // the Metadata bit 0x40. The Metadata bit is what makes a counted metadata list
             // follow the trait.
             instance.traits = {trait(6, abc::trait_kind::Slot, 1, 7, 8, 0x03), trait(9, abc::trait_kind::Const, 2, 0),
                                trait(10, abc::trait_kind::Method | abc::trait_attribute::Final | abc::trait_attribute::Metadata,
                                      0, 1, 0, 0, {0})};
             b.instances = {instance};
             b.classes = {{6, {trait(11, abc::trait_kind::Getter, 0, 2)}}};
             b.scripts = {{0, {trait(1, abc::trait_kind::Class, 1, 0), trait(12, abc::trait_kind::Function, 2, 3)}}};
             // Static because the body only refers to these bytes; a local array would be gone
             // once the lambda returns the block.
             static constexpr std::uint8_t kCode[] = {0xD0, 0x30, 0x47};
             abc::MethodBody body{0, 1, 1, 0, 1, kCode, {{0, 2, 2, 0, 0}}, {trait(13, abc::trait_kind::Setter, 0, 4)}};
             b.bodies = {body};
             return b;
         },
         versioned().append(emptyPool()).u30(0).u30(0)
             .u30(1).u30(1).u30(2).u8(0x09).u30(3).u30(1).u30(4).u30(5)
             .u30(3).u30(6).u8(0x00).u30(1).u30(7).u30(8).u8(0x03).u30(9).u8(0x06).u30(2).u30(0).u30(0)
             .u30(10).u8(0x51).u30(0).u30(1).u30(1).u30(0)
             .u30(6).u30(1).u30(11).u8(0x02).u30(0).u30(2)
             .u30(1).u30(0).u30(2).u30(1).u8(0x04).u30(1).u30(0).u30(12).u8(0x05).u30(2).u30(3)
             .u30(1).u30(0).u30(1).u30(1).u30(0).u30(1).u30(3).raw({0xD0, 0x30, 0x47})
             .u30(1).u30(0).u30(2).u30(2).u30(0).u30(0).u30(1).u30(13).u8(0x03).u30(0).u30(4).bytes()},
    };
    // clang-format on
}

TEST(AbcCases, TheReaderReadsTheValues) {
    for (const AbcCase& c : abcCases()) {
        SCOPED_TRACE(c.what);
        const abc::Block read = abc::readBlock(c.bytes);
        EXPECT_TRUE(read.complete()) << read.stopReason << " at " << read.stoppedAt;
        // Compared inside EXPECT_TRUE, so a mismatch names the case but does not print the blocks.
        EXPECT_TRUE(withoutPositions(read) == c.value());
    }
}

TEST(AbcCases, TheWriterWritesTheBytes) {
    for (const AbcCase& c : abcCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(abc::writeBlock(c.value()), c.bytes);
    }
}

TEST(AbcCases, DamagedBlocksStopWhereTheDamageIs) {
    // Each row extends its own copy of this 11-byte start, which makes the expected offsets easy
    // to count: in the cut method the method count, parameter count and return type fill 11 to 13,
    // and reading stops at 14.
    const Abc pool = versioned().append(emptyPool());
    const struct {
        const char* what;
        Bytes bytes;
        abc::Part part;
        // The offset of the item that could not be read, not the end of the data. The cut string
        // stops at 9, just after its length byte, and the doubles stop at 7, where the first one
        // starts, although that one is whole.
        std::size_t at;
        // Empty when the bytes simply run out; a text is given only for a value the reader does
        // not know.
        std::string reason;
        // An instance whose traits fail midway is still kept, with what was read before the stop.
        std::size_t instancesKept = 0;
    } cases[] = {
        {"three bytes", {16, 0, 46}, abc::Part::Version, 2, ""},
        {"a string past the end", versioned().u30(0).u30(0).u30(0).u30(2).u30(9).u8('a').bytes(),
         abc::Part::ConstantPool, 9, ""},
        {"doubles past the end", versioned().u30(0).u30(0).u30(3).f64(1).bytes(), abc::Part::ConstantPool, 7, ""},
        {"an unknown multiname kind", versioned().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x42).bytes(),
         abc::Part::ConstantPool, 11, "unknown multiname kind 0x42"},
        {"a method cut short", Abc(pool).u30(1).u30(1).u30(0).bytes(), abc::Part::Methods, 14, ""},
        {"an unknown trait kind",
         Abc(pool).u30(0).u30(0).u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).u30(1).u30(1).u8(0x07).bytes(),
         abc::Part::Instances, 21, "unknown trait kind 7", 1},
        {"a method body's code past the end",
         Abc(pool).u30(0).u30(0).append(Abc().u30(0).u30(0).u30(1)).raw({0, 0, 0, 0, 0}).u30(4).u8(0xD0).bytes(),
         abc::Part::MethodBodies, 22, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const abc::Block read = abc::readBlock(c.bytes);
        EXPECT_EQ(read.stoppedIn, c.part);
        EXPECT_EQ(read.stoppedAt, c.at);
        EXPECT_EQ(read.stopReason, c.reason);
        EXPECT_EQ(read.instances.size(), c.instancesKept);
    }
}

TEST(AbcCases, WhatIsReadWholeWritesBackTheSameBytes) {
    const abcfixture::GameAbc game;
    const abc::Block block = abc::readBlock(game.abc.bytes());
    // Must hold before the comparison: a block that stopped early lacks the rest of its entries,
    // and a difference in the bytes would then say nothing about the writer.
    ASSERT_TRUE(block.complete());
    EXPECT_EQ(abc::writeBlock(block), game.abc.bytes());
}

}  // namespace

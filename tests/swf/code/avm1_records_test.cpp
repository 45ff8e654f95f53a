// SPDX-License-Identifier: GPL-3.0-or-later
// AVM1 action records, each a table of (record, value, payload) cases that both sides pass: the
// reader turns the payload into the value, the writer turns the value into the payload, and the
// record read and written again gives its bytes. Then the join's own code writer, read back.
#include "code/avm1_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "code/avm1_writer.h"

namespace {

namespace A = swf::avm1;
using Bytes = std::vector<std::uint8_t>;

// One row of a table, used in both directions: value is what payload must read as, and payload is
// what value must be written as. The payload leaves out the action byte and the length.
template <typename Value>
struct Case {
    const char* name;
    std::uint8_t action;
    Value value;
    Bytes payload;
};

// A record laid out by hand: its action, its payload's length, the payload.
Bytes recordOf(std::uint8_t action, const Bytes& payload) {
    // Fits actions from 0x80 up, which have a length field; shorter ones are a lone byte and are
    // tested apart. The length is 16 bits with its low byte first, so 258 bytes give 0x02 0x01,
    // and a payload over 65535 bytes would lose the upper part of its size.
    Bytes out;
    out.reserve(3 + payload.size());
    out.push_back(action);
    out.push_back(std::uint8_t(payload.size() & 0xFF));
    out.push_back(std::uint8_t(payload.size() >> 8));
    for (const std::uint8_t b : payload) out.push_back(b);
    return out;
}

// Callers name Value explicitly, because it cannot be deduced from a lambda or a function passed
// as a std::function. The row's bytes are laid out by hand, so the reader and the writer are each
// held to them and not merely to one another.
template <typename Value>
void expectBothWays(const std::vector<Case<Value>>& cases, std::function<Value(swf::ByteReader&)> read,
                    std::function<void(swf::ByteWriter&, const Value&)> write,
                    std::function<void(const Value&, const Value&)> same) {
    for (const Case<Value>& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes record = recordOf(c.action, c.payload);
        const A::Record r = A::readRecord(record, 0);
        EXPECT_EQ(r.action, c.action);
        ASSERT_TRUE(r.complete());
        // The end is the position after the payload; walking a block of records depends on it to
        // find the next one.
        EXPECT_EQ(r.end(), record.size());

        // Reading must neither run past the payload nor leave bytes over. Both are checked, since
        // a reader that skips a last field could still give the right values for the others.
        swf::ByteReader payload = A::payloadReader(r);
        same(read(payload), c.value);
        EXPECT_TRUE(payload.ok());
        EXPECT_TRUE(payload.atEnd()) << "stopped at " << payload.pos() << " of " << c.payload.size();

        // The writer starts from the expected value and not from the one just read, so a mistake
        // in the reader cannot cancel out the same mistake in the writer.
        swf::ByteWriter written;
        write(written, c.value);
        EXPECT_EQ(written.buffer(), c.payload);
        // Here the record as read is put back together from its action and raw payload, which
        // tests the header apart from the fields.
        swf::ByteWriter whole;
        A::appendRecord(whole, r.action, r.payload);
        EXPECT_EQ(whole.buffer(), record);
    }
}

// The fieldsOf overloads turn a record's fields into tuples that can be compared with ==. A field
// left out of its overload goes unchecked in the tables below, so a new field has to be added here
// as well.
auto fieldsOf(const A::PayloadString& s) { return std::tie(s.text, s.offset); }
// A tuple by value, since std::tie cannot bind the temporary that the inner fieldsOf returns. The
// inner tuple still refers to v's string, so the result must not outlive v.
auto fieldsOf(const A::PushValue& v) { return std::tuple(v.type, v.known, fieldsOf(v.string), v.bits, v.lowBits); }
auto fieldsOf(const A::BranchFields& b) { return std::tie(b.offset); }
auto fieldsOf(const A::WithFields& w) { return std::tie(w.size); }
auto fieldsOf(const A::DefineFunctionFields& f) { return std::tie(f.name, f.params, f.codeSize); }
auto fieldsOf(const A::TryFields& t) {
    return std::tie(t.flags, t.trySize, t.catchSize, t.finallySize, t.sizesRead, t.catchRegister, t.catchName);
}
// The parameters are copied into tuples so that the vectors compare pair by pair, register and
// name, in order.
auto fieldsOf(const A::DefineFunction2Fields& f) {
    std::vector<std::tuple<std::uint8_t, std::string_view>> params;
    for (const A::RegisterParam& p : f.params) params.emplace_back(p.reg, p.name);
    return std::tuple(f.name, f.registerCount, f.flags, params, f.codeSize);
}
// The announced count is compared apart from the entries, so a pool with the right strings and a
// wrong count still fails.
auto fieldsOf(const A::ConstantPoolEntries& pool) {
    std::vector<std::tuple<std::string_view, std::size_t>> entries;
    for (const A::PayloadString& s : pool.entries) entries.emplace_back(s.text, s.offset);
    return std::tuple(pool.count, entries);
}

// The argument's type picks the fieldsOf overload. A failure says that the fields differ without
// printing them; the trace set by the caller names the case.
template <typename Value>
void expectFieldsEqual(const Value& read, const Value& expected) {
    EXPECT_TRUE(fieldsOf(read) == fieldsOf(expected));
}

// ---- the short actions ----

TEST(Avm1RecordCases, ShortActionsAreTheirActionByteAlone) {
    // Actions below 0x80 have no length field; 0x7F is the highest of them.
    const std::uint8_t shortActions[] = {A::End, A::Play, A::Stop, A::Pop, A::PushDuplicate, 0x7F};
    for (const std::uint8_t action : shortActions) {
        SCOPED_TRACE(int(action));
        // If these two bytes were taken for a length, it would be 0xBBAA, far past the block, and
        // the record would not be complete.
        const Bytes block = {action, 0xAA, 0xBB};  // what follows is the next record's
        const A::Record r = A::readRecord(block, 0);
        EXPECT_TRUE(r.complete());
        EXPECT_EQ(r.length, 0u);
        EXPECT_EQ(r.end(), 1u);
        swf::ByteWriter w;
        // The writer has to leave the length out too, not write a length of zero.
        A::appendRecord(w, r.action, r.payload);
        EXPECT_EQ(w.buffer(), Bytes{action});
    }
}

// ---- Push ----

A::PushValue pushed(std::uint8_t type, std::uint32_t bits = 0, std::uint32_t lowBits = 0) {
    // The known flag and the string keep their defaults, and fieldsOf compares both. The tables
    // thus rely on known being true by default, as the reader is to report for these types.
    A::PushValue v;
    v.type = type;
    v.bits = bits;
    v.lowBits = lowBits;
    return v;
}

// The offset counts from the start of the payload to the text itself, past the type byte: a string
// that comes first has offset 1.
A::PushValue pushedString(std::string_view text, std::size_t offset) {
    A::PushValue v = pushed(A::PushString);
    v.string = {text, offset};
    return v;
}

TEST(Avm1RecordCases, PushOfEachValueType) {
    using Values = std::vector<A::PushValue>;
    // Numbers are held as raw bits, so comparisons are exact: 0x3F800000 is the float 1.0. A
    // double has its high word in bits and its low word in lowBits; the high word comes first in
    // the payload, though each word has its low byte first. In the last case the null takes byte
    // 0, so "x" lies at 2 and "yz" at 5.
    const std::vector<Case<Values>> cases = {
        {"a string", A::Push, {pushedString("ab", 1)}, {0x00, 'a', 'b', 0x00}},
        {"an empty string", A::Push, {pushedString("", 1)}, {0x00, 0x00}},
        {"a float", A::Push, {pushed(A::PushFloat, 0x3F800000)}, {0x01, 0x00, 0x00, 0x80, 0x3F}},
        {"null and undefined", A::Push, {pushed(A::PushNull), pushed(A::PushUndefined)}, {0x02, 0x03}},
        {"a register", A::Push, {pushed(A::PushRegister, 3)}, {0x04, 0x03}},
        {"both booleans", A::Push, {pushed(A::PushBoolean, 1), pushed(A::PushBoolean, 0)}, {0x05, 0x01, 0x05, 0x00}},
        {"a double, its high word first",
         A::Push,
         {pushed(A::PushDouble, 0x3FF00000, 0x00000001)},
         {0x06, 0x00, 0x00, 0xF0, 0x3F, 0x01, 0x00, 0x00, 0x00}},
        {"a negative integer", A::Push, {pushed(A::PushInteger, 0xFFFFFFFE)}, {0x07, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"constants of 8 and 16 bits",
         A::Push,
         {pushed(A::PushConstant8, 0xF0), pushed(A::PushConstant16, 0x0102)},
         {0x08, 0xF0, 0x09, 0x02, 0x01}},
        {"strings among other values",
         A::Push,
         {pushed(A::PushNull), pushedString("x", 2), pushedString("yz", 5)},
         {0x02, 0x00, 'x', 0x00, 0x00, 'y', 'z', 0x00}},
    };
    // The value is a list here, because one Push record can hold several values.
    expectBothWays<Values>(
        cases,
        [](swf::ByteReader& r) {
            // A Push payload has no count of its values; the end of the payload is what ends the
            // list.
            Values values;
            while (!r.atEnd()) values.push_back(A::readPushValue(r));
            return values;
        },
        [](swf::ByteWriter& w, const Values& values) {
            for (const A::PushValue& v : values) A::appendPushValue(w, v);
        },
        [](const Values& read, const Values& expected) {
            // The sizes must agree before the loop indexes both lists. A fatal assertion leaves
            // just this lambda, and the checks after it still run.
            ASSERT_EQ(read.size(), expected.size());
            for (std::size_t i = 0; i < read.size(); ++i) expectFieldsEqual(read[i], expected[i]);
        });
}

// The size of an unknown type's value cannot be told, so nothing after the type byte can be read
// as part of it. Writing the value back must still give that byte.
TEST(Avm1RecordCases, APushOfAnUnknownTypeIsItsTypeAlone) {
    const Bytes payload = {0x0A};
    swf::ByteReader r(payload);
    const A::PushValue v = A::readPushValue(r);
    EXPECT_FALSE(v.known);
    swf::ByteWriter w;
    A::appendPushValue(w, v);
    EXPECT_EQ(w.buffer(), payload);
}

// ---- the records of fields ----

A::ConstantPoolEntries pool(unsigned count, std::vector<A::PayloadString> entries) {
    // The count is passed apart from the entries because the record stores it as a field of its
    // own.
    A::ConstantPoolEntries p;
    p.count = count;
    p.entries = std::move(entries);
    return p;
}

TEST(Avm1RecordCases, ConstantPool) {
    // Offsets count from the payload's start, past the two bytes of the count: "a" is at 2, the
    // empty string at 4 after the zero byte of "a", and "bc" at 5.
    expectBothWays<A::ConstantPoolEntries>({{"an empty pool", A::ConstantPool, pool(0, {}), {0x00, 0x00}},
                                            {"three entries, one empty",
                                             A::ConstantPool,
                                             pool(3, {{"a", 2}, {"", 4}, {"bc", 5}}),
                                             {0x03, 0x00, 'a', 0x00, 0x00, 'b', 'c', 0x00}}},
                                           A::readConstantPool, A::appendConstantPool,
                                           expectFieldsEqual<A::ConstantPoolEntries>);
}

// Offsets are signed 16-bit numbers counted from the end of the branch record, so 0 leads to the
// next record. -5 is 0xFFFB, laid out as 0xFB 0xFF, and -0x8000 is the lowest value that fits.
TEST(Avm1RecordCases, Branches) {
    expectBothWays<A::BranchFields>({{"a jump forward", A::Jump, {0x0102}, {0x02, 0x01}},
                                     {"a jump back", A::Jump, {-5}, {0xFB, 0xFF}},
                                     {"an if to the next record", A::If, {0}, {0x00, 0x00}},
                                     {"the farthest back", A::If, {-0x8000}, {0x00, 0x80}}},
                                    A::readBranch, A::appendBranch, expectFieldsEqual<A::BranchFields>);
}

// The code size counts the body, which follows the record and is no part of its payload. A record
// that announces 0x0203 bytes of body is therefore complete here without any.
TEST(Avm1RecordCases, DefineFunction) {
    expectBothWays<A::DefineFunctionFields>(
        {{"a named function of two parameters",
          A::DefineFunction,
          {"f", {"a", "bc"}, 0x0203},
          {'f', 0x00, 0x02, 0x00, 'a', 0x00, 'b', 'c', 0x00, 0x03, 0x02}},
         {"an anonymous function of none", A::DefineFunction, {"", {}, 0}, {0x00, 0x00, 0x00, 0x00, 0x00}}},
        A::readDefineFunction, A::appendDefineFunction, expectFieldsEqual<A::DefineFunctionFields>);
}

TEST(Avm1RecordCases, DefineFunction2) {
    // Unlike DefineFunction, this record has a one-byte register count and 16-bit flags before the
    // parameters, and a register byte ahead of each name. Register 0 means that the parameter is
    // passed by name.
    A::DefineFunction2Fields withParams{"g", 4, 0x0145, {{1, "x"}, {0, "y"}}, 0x10};
    A::DefineFunction2Fields none{"", 0, 0, {}, 0xFFFF};
    expectBothWays<A::DefineFunction2Fields>(
        {{"registers, flags and a parameter by name",
          A::DefineFunction2,
          withParams,
          {'g', 0x00, 0x02, 0x00, 0x04, 0x45, 0x01, 0x01, 'x', 0x00, 0x00, 'y', 0x00, 0x10, 0x00}},
         {"nothing but the largest body", A::DefineFunction2, none, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}}},
        A::readDefineFunction2, A::appendDefineFunction2, expectFieldsEqual<A::DefineFunction2Fields>);
}

TEST(Avm1RecordCases, With) {
    // The payload is just the size of the block that follows the record, low byte first: 0x0201
    // gives 0x01 0x02.
    expectBothWays<A::WithFields>(
        {{"a block", A::With, {0x0201}, {0x01, 0x02}}, {"an empty block", A::With, {0}, {0x00, 0x00}}}, A::readWith,
        A::appendWith, expectFieldsEqual<A::WithFields>);
}

TEST(Avm1RecordCases, Try) {
    // Flag bit 1 marks a catch block and bit 2 a finally block. sizesRead is set because the
    // reader's result is compared with this value field by field.
    A::TryFields byName{
        .flags = 0x03, .trySize = 5, .catchSize = 6, .finallySize = 0x0102, .sizesRead = true, .catchName = "e"};
    // The flags come to 0x05. The sizes of the missing blocks are still written, as zeros, and one
    // register byte takes the place of the name and its zero byte.
    A::TryFields inRegister{
        .flags = A::kTryCatchInRegister | 0x01, .trySize = 1, .sizesRead = true, .catchRegister = 2, .catchName = {}};
    expectBothWays<A::TryFields>(
        {{"catch by name, with a finally block", A::Try, byName, {0x03, 0x05, 0x00, 0x06, 0x00, 0x02, 0x01, 'e', 0x00}},
         {"catch in a register", A::Try, inRegister, {0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}}},
        A::readTry, A::appendTry, expectFieldsEqual<A::TryFields>);
}

// Code that walks nested blocks needs to know how many bytes after a record belong to it, without
// handling each action's fields itself.
TEST(Avm1RecordCases, RecordsOwnTheBlocksTheirFieldsName) {
    struct BlocksCase {
        const char* name;
        std::uint8_t action;
        Bytes payload;
        // In the order the blocks follow the record: for Try that is the try, catch and finally
        // blocks. The Try case has flags of 0 and still expects 1, 2 and 3, so the sizes count
        // whatever the flags say.
        std::vector<std::uint16_t> sizes;
    };
    const BlocksCase cases[] = {
        {"DefineFunction", A::DefineFunction, {'f', 0x00, 0x00, 0x00, 0x07, 0x00}, {7}},
        {"DefineFunction2", A::DefineFunction2, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00}, {8}},
        {"With", A::With, {0x09, 0x00}, {9}},
        {"Try", A::Try, {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00}, {1, 2, 3}},
        {"Push owns none", A::Push, {0x02}, {}},
    };
    for (const BlocksCase& c : cases) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.payload, 0, swf::ShortData::ReadsZero);
        const std::optional<A::Blocks> blocks = A::readOwnedBlocks(c.action, r);
        // An action that owns no blocks still gives a result, with a count of 0. An empty optional
        // is a different answer, and the assertion also guards the accesses below.
        ASSERT_TRUE(blocks);
        ASSERT_EQ(blocks->count, int(c.sizes.size()));
        for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(blocks->sizes[i], c.sizes[i]);
    }
}

// ---- the join's code writer ----

// The code the writer makes, record by record, is what the readers read.
TEST(Avm1CodeWriter, WritesRecordsTheReadersReadBack) {
    // The function's body is a writer of its own, holding one byte, so the function must announce
    // a code size of 1.
    A::CodeWriter body;
    body.action(A::Play);
    const Bytes block = {A::Stop};
    A::CodeWriter w;
    // The two strings share one Push record, while each of the other push calls makes its own.
    // That gives five Push records, at indexes 0 to 4.
    w.pushStrings({"a", "b"}).pushBoolean(true).pushInteger(-2).pushNull().pushRegister(3).storeRegister(1);
    w.branch(A::Jump, -5).defineFunction("f", {"x"}, body).with(block);
    const Bytes code = w.end();

    std::vector<A::Record> records;
    // The step runs after the push_back, so back() is the record just read. Bodies lie right
    // behind their headers, so the walk goes through them in line: Play follows DefineFunction and
    // Stop follows With.
    for (std::size_t pos = 0; pos < code.size(); pos = records.back().end())
        records.push_back(A::readRecord(code, pos));
    const std::vector<std::uint8_t> actions = {A::Push, A::Push,           A::Push, A::Push, A::Push, A::StoreRegister,
                                               A::Jump, A::DefineFunction, A::Play, A::With, A::Stop, A::End};
    ASSERT_EQ(records.size(), actions.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].action, actions[i]) << "record " << i;
        EXPECT_TRUE(records[i].complete()) << "record " << i;
    }

    // The payload is 0x00 'a' 0x00 0x00 'b' 0x00, which puts the texts at offsets 1 and 4.
    swf::ByteReader strings = A::payloadReader(records[0]);
    expectFieldsEqual(A::readPushValue(strings), pushedString("a", 1));
    expectFieldsEqual(A::readPushValue(strings), pushedString("b", 4));
    EXPECT_TRUE(strings.atEnd());
    const A::PushValue expected[] = {pushed(A::PushBoolean, 1), pushed(A::PushInteger, 0xFFFFFFFE), pushed(A::PushNull),
                                     pushed(A::PushRegister, 3)};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The strings take record 0, so the single values start at record 1.
        swf::ByteReader r = A::payloadReader(records[1 + i]);
        expectFieldsEqual(A::readPushValue(r), expected[i]);
        EXPECT_TRUE(r.atEnd());
    }
    EXPECT_EQ(records[5].payload[0], 1);
    swf::ByteReader jump = A::payloadReader(records[6]);
    // The jump is read and not followed, so its offset need not land on the start of a record.
    EXPECT_EQ(A::readBranch(jump).offset, -5);
    swf::ByteReader function = A::payloadReader(records[7]);
    // The size is that of the lone Play in the body, without an End.
    expectFieldsEqual(A::readDefineFunction(function), A::DefineFunctionFields{"f", {"x"}, 1});
    swf::ByteReader with = A::payloadReader(records[9]);
    EXPECT_EQ(A::readWith(with).size, 1);
}

}  // namespace

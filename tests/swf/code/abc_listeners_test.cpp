// SPDX-License-Identifier: GPL-3.0-or-later
// Every public name `addEventListener` in a block is pointed at the join's recording function, and
// only those: a name of another namespace is kept, and so is every name of a block that defines
// such a method itself. What looks the name up among traits keeps a copy of it as it was.
#include "code/abc_listeners.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace {

namespace mk = swf::abc::multiname_kind;
namespace nk = swf::abc::namespace_kind;
namespace op = swf::abc::opcode;

constexpr std::string_view kRecording = "vantorel.join::addEventListener:Frame01";

// Strings: 1 "", 2 "addEventListener", 3 "my.pkg", 4 "removeEventListener". Namespaces: 1 the
// unnamed package (public), 2 my.pkg. Sets: 1 {my.pkg, public}, 2 {my.pkg}.
const swf::abc::Multiname kPublic{.start = 0, .name = 2, .ns = 1, .nsSet = 0, .kind = mk::QName};
const swf::abc::Multiname kBySet{.start = 0, .name = 2, .ns = 0, .nsSet = 1, .kind = mk::Multiname};
const swf::abc::Multiname kOtherPackage{.start = 0, .name = 2, .ns = 2, .nsSet = 0, .kind = mk::QName};
const swf::abc::Multiname kSetWithoutPublic{.start = 0, .name = 2, .ns = 0, .nsSet = 2, .kind = mk::Multiname};
const swf::abc::Multiname kRemove{.start = 0, .name = 4, .ns = 1, .nsSet = 0, .kind = mk::QName};

// How the block's one method calls the first name: on an object it holds (`stage.addEventListener(...)`),
// unqualified (the object found on the scope chain, as inside a class's own method), or its
// super class's (`super.addEventListener(...)`). With ownMethod, a class whose method trait is that name.
enum class Call { OnObject, Unqualified, Super };

std::vector<std::uint8_t> codeOf(Call call, std::uint8_t lookup = 1) {
    switch (call) {
        case Call::OnObject:
            return {op::GetLocal0, op::PushNull, op::PushNull, op::CallPropVoid, 1, 2, op::ReturnVoid};
        case Call::Unqualified:
            return {op::FindPropStrict, lookup, op::PushNull, op::PushNull, op::CallPropVoid, 1, 2, op::ReturnVoid};
        case Call::Super:
            return {op::GetLocal0, op::PushNull, op::PushNull, op::CallSuperVoid, lookup, 2, op::ReturnVoid};
    }
    return {};
}

std::vector<std::uint8_t> blockNaming(const std::vector<swf::abc::Multiname>& names, Call call, bool ownMethod) {
    swf::abc::Block block;
    block.minorVersion = 16;
    block.majorVersion = 46;
    block.pool.strings = {"", "addEventListener", "my.pkg", "removeEventListener"};
    block.pool.namespaces = {{.start = 0, .name = 1, .kind = nk::Package},
                             {.start = 0, .name = 3, .kind = nk::Package}};
    block.pool.nsSetMembers = {2, 1, 2};
    block.pool.nsSetStarts = {0, 2, 3};
    block.pool.multinames = names;
    block.methods.resize(1);
    const std::vector<std::uint8_t> code = codeOf(call);
    swf::abc::MethodBody& body = block.bodies.emplace_back();
    body.maxStack = 3;
    body.localCount = 1;
    body.maxScopeDepth = 1;
    body.code = code;
    if (ownMethod) {
        block.methods.resize(3);
        swf::abc::Instance mine;
        mine.name = 0;
        mine.init = 1;
        mine.traits = {{.name = 1,
                        .kindAndAttributes = swf::abc::trait_kind::Method,
                        .id = 0,
                        .index = 0,
                        .value = 0,
                        .valueKind = 0,
                        .metadata = {}}};
        block.instances = {mine};
        block.classes = {{.init = 2, .traits = {}}};
    }
    return swf::abc::writeBlock(block);
}

TEST(AbcListeners, PublicNamesOfTheMethodPointAtTheRecordingFunction) {
    struct Case {
        const char* what;
        std::vector<swf::abc::Multiname> names;
        Call call;
        bool ownMethod;
        std::vector<bool> renamed;  // per name given; empty where the block is kept
    };
    const Case cases[] = {
        {"a public qualified name", {kPublic}, Call::OnObject, false, {true}},
        {"a name looked up in a set holding the public namespace", {kBySet}, Call::OnObject, false, {true}},
        {"both forms, beside another method of dispatchers",
         {kPublic, kRemove, kBySet},
         Call::OnObject,
         false,
         {true, false, true}},
        {"the name in another package", {kOtherPackage}, Call::OnObject, false, {}},
        {"a set without the public namespace", {kSetWithoutPublic}, Call::OnObject, false, {}},
        {"only the public one of two", {kPublic, kOtherPackage}, Call::OnObject, false, {true, false}},
        {"an unqualified call, its object found by the name as it was", {kBySet}, Call::Unqualified, false, {true}},
        {"a call of the super class's method, by the name as it was", {kPublic}, Call::Super, false, {true}},
        {"a method of the block's own by that name", {kPublic}, Call::OnObject, true, {}},
        {"no such name", {kRemove}, Call::OnObject, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> in = blockNaming(c.names, c.call, c.ownMethod);
        const std::optional<std::vector<std::uint8_t>> out = swf::withListenersRecorded(in, kRecording);
        ASSERT_EQ(out.has_value(), !c.renamed.empty());
        if (!out) continue;
        const swf::abc::Block before = swf::abc::readBlock(in), after = swf::abc::readBlock(*out);
        ASSERT_TRUE(after.complete()) << after.stopReason;
        const swf::abc::ConstantPool& pool = after.pool;
        ASSERT_EQ(pool.strings.size(), 5u);
        EXPECT_EQ(pool.strings[4], kRecording);
        ASSERT_EQ(pool.namespaces.size(), before.pool.namespaces.size());
        for (std::size_t n = 0; n < pool.namespaces.size(); ++n)
            EXPECT_EQ(pool.strings[pool.namespaces[n].name - 1],
                      before.pool.strings[before.pool.namespaces[n].name - 1]);
        // Each renamed name has a copy as it was after the names given, in their order.
        std::vector<swf::abc::Multiname> copies;
        for (std::size_t n = 0; n < c.renamed.size(); ++n) {
            swf::abc::Multiname expected = c.names[n];
            expected.start = pool.multinames[n].start;
            if (c.renamed[n]) {
                copies.push_back(expected);
                expected.name = 5;  // the same lookup, of the recording name
            }
            EXPECT_EQ(pool.multinames[n], expected) << n;
        }
        ASSERT_EQ(pool.multinames.size(), c.names.size() + copies.size());
        for (std::size_t k = 0; k < copies.size(); ++k) {
            copies[k].start = pool.multinames[c.names.size() + k].start;
            EXPECT_EQ(pool.multinames[c.names.size() + k], copies[k]) << k;
        }
        // The call still names entry 1, now of the recording name; a lookup among traits the copy.
        ASSERT_EQ(after.bodies.size(), 1u);
        const std::vector<std::uint8_t> expectedCode =
            codeOf(c.call, c.call == Call::OnObject ? 1 : std::uint8_t(c.names.size() + 1));
        EXPECT_TRUE(std::equal(after.bodies[0].code.begin(), after.bodies[0].code.end(), expectedCode.begin(),
                               expectedCode.end()));
    }
}

TEST(AbcListeners, ABlockThatCannotBeReadIsKept) {
    std::vector<std::uint8_t> in = blockNaming({kPublic}, Call::OnObject, false);
    in.resize(in.size() / 2);
    EXPECT_FALSE(swf::withListenersRecorded(in, kRecording));
    EXPECT_FALSE(swf::withListenersRecorded({}, kRecording));
}

}  // namespace

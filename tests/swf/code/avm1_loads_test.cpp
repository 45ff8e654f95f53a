// SPDX-License-Identifier: GPL-3.0-or-later
// The addresses older code loads files from: each loading call's constant address, where it lies
// in the code, and the calls whose address is computed.
#include "code/avm1_loads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avm1_fixture.h"

namespace {

using avm1fixture::Code;
using Form = swf::Avm1LoadConstant::Form;

// Codes of 0x80 and above carry a 16-bit length and a payload, so they are built with record();
// the lower ones are a single byte and go through op().
constexpr unsigned kPush = 0x96, kGetUrl = 0x83, kGetUrl2 = 0x9A, kGetVariable = 0x1C, kCallMethod = 0x52,
                   kCallFunction = 0x3D, kAdd2 = 0x47, kStringAdd = 0x21, kJump = 0x99;
// The GetURL2 flag bits. The cases below expect 0x40 alone to be loadMovie into a clip, 0x80 alone
// loadVariablesNum and both together loadVariables. With neither bit set, the target's text tells
// a level load from an opened page.
constexpr std::uint8_t kLoadTarget = 0x40, kLoadVariables = 0x80;

// Type 7 and four bytes. The cast keeps the two's complement bits, so negative numbers are laid
// out correctly too.
Code integer(std::int32_t n) { return Code().u8(7).u32(std::uint32_t(n)); }
Code string(std::string_view s) { return Code().u8(0).str(s); }
Code boolean(bool b) { return Code().u8(5).u8(b ? 1 : 0); }
// Type 8 holds an index into the constant pool, not the text: after a pool of "xml", "load",
// "q.xml", constant8(2) stands for "q.xml".
Code constant8(std::uint8_t i) { return Code().u8(8).u8(i); }
// Joins the typed values into one Push record in the order given, so the last one listed ends on
// top of the stack.
Code push(std::initializer_list<Code> values) {
    Code payload;
    for (const Code& v : values) payload.append(v);
    return Code().record(kPush, payload);
}
// GetURL holds address and target in its own payload and takes nothing from the stack, which is
// why its address is expected as GetUrlField.
Code getUrl(std::string_view url, std::string_view target) {
    return Code().record(kGetUrl, Code().str(url).str(target));
}
// GetURL2 holds just its flags and takes the target, then the address, from the stack. Cases must
// therefore push the address first and the target after it.
Code getUrl2(std::uint8_t flags) { return Code().record(kGetUrl2, Code().u8(flags)); }
// object.method(arguments...): the arguments pushed last first, their count, the object, the name.
Code methodCall(std::string_view object, std::string_view method, std::initializer_list<Code> lastFirst, int count) {
    // The pieces in lastFirst are code, not values, and need not match the arguments one for one.
    // The loadClip case passes one piece with a count of 2, because its holder is already on the
    // stack; sendAndLoad passes a bare GetVariable that turns "reply" into an object.
    Code c;
    for (const Code& a : lastFirst) c.append(a);
    // The object's name has to be on top when GetVariable runs, which replaces it with the object.
    // The method name goes on last, since CallMethod pops the name, the object, the count and then
    // the arguments.
    return c.append(push({integer(count), string(object)}))
        .op(kGetVariable)
        .append(push({string(method)}))
        .op(kCallMethod);
}
// Adds the End action, code 0. Taking the code by value lets a temporary be extended and handed
// back.
Code end(Code c) { return c.op(0); }

// What a case expects of one constant address. The offset is left out, as the test checks it
// against the code's bytes instead of a number written by hand.
struct Found {
    std::string call, address;
    Form form;
    bool operator==(const Found&) const = default;
};

// Both lists follow the order of the calls in the code. A case with both empty holds a call that
// loads nothing, such as a page opened in a window.
struct LoadCase {
    const char* name;
    Code code;
    std::vector<Found> constants;
    std::vector<std::string> computed;
};

// Lets GoogleTest print readable fields when the lists of addresses differ.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.call << " " << f.address << " form " << int(f.form);
}

// Built on the first call and kept, so the reference stays valid. A computed target still counts
// as a level if its text starts with "_level": "_level" joined to n is loadMovieNum, while "_bl"
// joined to "ank" opens a page. With a computed argument count, the constant "a.txt" cannot be
// matched to its argument, so that load is expected among the computed ones.
const std::vector<LoadCase>& loadCases() {
    // clang-format off
    static const std::vector<LoadCase> cases = {
        {"loadMovie into a clip", end(push({string("level1.swf"), string("_root.holder")}).append(getUrl2(kLoadTarget))),
         {{"loadMovie", "level1.swf", Form::PushString}}, {}},
        {"loadMovieNum as a GetURL into a level", end(getUrl("level1.swf", "_level1")),
         {{"loadMovieNum", "level1.swf", Form::GetUrlField}}, {}},
        {"getURL into a window opens a page", end(getUrl("page.html", "_blank")), {}, {}},
        {"GetURL2 without flags into a level", end(push({string("a.swf"), string("_level2")}).append(getUrl2(0))),
         {{"loadMovieNum", "a.swf", Form::PushString}}, {}},
        {"loadMovieNum into a level it computes",
         end(push({string("level2.swf"), string("_level"), string("n")}).op(kGetVariable).op(kAdd2).append(getUrl2(0))),
         {{"loadMovieNum", "level2.swf", Form::PushString}}, {}},
        {"loadVariablesNum into a level it computes, from a computed address",
         end(push({string("file")}).op(kGetVariable).append(push({string("_level"), integer(3)})).op(kStringAdd).append(getUrl2(kLoadVariables))),
         {}, {"loadVariablesNum"}},
        {"getURL into a window it computes opens a page",
         end(push({string("page.html"), string("_bl"), string("ank")}).op(kAdd2).append(getUrl2(0))), {}, {}},
        {"GetURL2 without flags into a window", end(push({string("a.html"), string("_self")}).append(getUrl2(0))), {}, {}},
        {"loadVariables into a clip", end(push({string("data.txt"), string("clip")}).append(getUrl2(kLoadTarget | kLoadVariables))),
         {{"loadVariables", "data.txt", Form::PushString}}, {}},
        {"loadVariablesNum into a level", end(push({string("data.txt"), string("_level0")}).append(getUrl2(kLoadVariables))),
         {{"loadVariablesNum", "data.txt", Form::PushString}}, {}},
        {"unloadMovie: an empty address", end(push({string(""), string("holder")}).append(getUrl2(kLoadTarget))), {}, {}},
        {"MovieClipLoader.loadClip",
         end(push({string("holder")}).op(kGetVariable).append(methodCall("mcl", "loadClip", {push({string("clip.swf")})}, 2))),
         {{"loadClip", "clip.swf", Form::PushString}}, {}},
        {"LoadVars.load", end(methodCall("lv", "load", {push({string("vars.txt")})}, 1)), {{"load", "vars.txt", Form::PushString}}, {}},
        {"LoadVars.sendAndLoad, the address first of three",
         end(methodCall("lv", "sendAndLoad", {push({string("POST"), string("reply")}), Code().op(kGetVariable), push({string("send.php")})}, 3)),
         {{"sendAndLoad", "send.php", Form::PushString}}, {}},
        {"XML.load", end(methodCall("xml", "load", {push({string("questions.xml")})}, 1)),
         {{"load", "questions.xml", Form::PushString}}, {}},
        {"Sound.loadSound, named in another case",
         end(methodCall("snd", "LOADSOUND", {push({boolean(true), string("theme.mp3")})}, 2)),
         {{"loadSound", "theme.mp3", Form::PushString}}, {}},
        {"NetStream.play", end(methodCall("ns", "play", {push({string("clip.flv")})}, 1)), {{"play", "clip.flv", Form::PushString}}, {}},
        {"a clip's play() loads nothing", end(methodCall("mc", "play", {}, 0)), {}, {}},
        {"a function call by name", end(push({string("photo.jpg"), integer(1), string("loadMovie")}).op(kCallFunction)),
         {{"loadMovie", "photo.jpg", Form::PushString}}, {}},
        {"an address from the constant pool",
         end(avm1fixture::constantPool({"xml", "load", "q.xml"}).append(push({constant8(2), integer(1), constant8(0)}))
                 .op(kGetVariable).append(push({constant8(1)})).op(kCallMethod)),
         {{"load", "q.xml", Form::PoolEntry}}, {}},
        {"an address read from a variable", end(push({string("base")}).op(kGetVariable).append(push({string("holder")})).append(getUrl2(kLoadTarget))),
         {}, {"loadMovie"}},
        {"an address put together", end(push({string("level"), string("1.swf")}).op(kAdd2).append(push({string("holder")})).append(getUrl2(kLoadTarget))),
         {}, {"loadMovie"}},
        {"a call whose argument count is computed",
         end(push({string("a.txt"), string("n")}).op(kGetVariable).append(push({string("lv")})).op(kGetVariable).append(push({string("load")})).op(kCallMethod)),
         {}, {"load"}},
        {"a load inside a function's body", end(avm1fixture::defineFunction("f", end(methodCall("xml", "load", {push({string("in.xml")})}, 1)))),
         {{"load", "in.xml", Form::PushString}}, {}},
        // A jump lands on the call: what was pushed before it may not be what reaches it.
        {"an address pushed before a branch target",
         end(push({string("a.swf"), string("holder")}).append(Code().record(kJump, Code().u16(0))).append(getUrl2(kLoadTarget))),
         {}, {"loadMovie"}},
    };
    // clang-format on
    return cases;
}

TEST(Avm1Loads, EachLoadingCallGivesItsConstantAddressOrCountsItComputed) {
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t>& code = c.code.bytes();
        const swf::Avm1Loads loads = swf::findAvm1Loads(code);
        std::vector<Found> found;
        for (const swf::Avm1LoadConstant& k : loads.constants) {
            // The call is reported in its usual spelling whatever the code uses: LOADSOUND has to
            // come back as loadSound.
            found.push_back({std::string(k.call), k.address, k.form});
            // The string lies where it is said to, ended by its zero byte, so it can be rewritten in place.
            ASSERT_LE(k.offset + k.address.size(), code.size() - 1);
            // This holds for pool entries too: the Push has just an index, so the offset must lead
            // into the constant pool's record, where the text is.
            EXPECT_EQ(std::string(code.begin() + long(k.offset), code.begin() + long(k.offset + k.address.size())),
                      k.address);
            EXPECT_EQ(code[k.offset + k.address.size()], 0);
        }
        EXPECT_EQ(found, c.constants);
        EXPECT_EQ(std::vector<std::string>(loads.computed.begin(), loads.computed.end()), c.computed);
    }
}

// Code that cannot be read is walked up to the damage, not past it.
TEST(Avm1Loads, CodeCutShortGivesWhatPrecedesTheCut) {
    // No End is added, so the damaged record follows straight after a whole call.
    Code code = methodCall("xml", "load", {push({string("first.xml")})}, 1);
    // The header announces 40 bytes and one follows.
    code.u8(kPush).u16(40).u8(0);  // a Push whose payload runs past the code
    const swf::Avm1Loads loads = swf::findAvm1Loads(code.bytes());
    ASSERT_EQ(loads.constants.size(), 1u);
    EXPECT_EQ(loads.constants[0].address, "first.xml");
}

}  // namespace

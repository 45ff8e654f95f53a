// SPDX-License-Identifier: GPL-3.0-or-later
// The addresses ActionScript 3 bytecode loads files from: a string pushed right before a
// URLRequest is made, its url set, or a NetStream played.
#include "code/abc_loads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abc_fixture.h"

namespace {

using abcfixture::Abc;

// Pool indices of the block below: each name has a string and a QName of the same index.
namespace name {
enum : std::uint32_t { URLRequest = 1, Load, Play, Url, NavigateToURL, Loader, End };
}
namespace text {
enum : std::uint32_t { LevelSwf = name::End, ClipFlv, Empty, End };
}

constexpr std::uint8_t kPushString = 0x2C, kConstructProp = 0x4A, kCallPropVoid = 0x4F, kCallProperty = 0x46,
                       kSetProperty = 0x61, kInitProperty = 0x68, kGetLocal0 = 0xD0, kGetLocal1 = 0xD1,
                       kFindPropStrict = 0x5D, kPushByte = 0x24, kDup = 0x2A, kReturnVoid = 0x47;

// A block of one method whose body is `code`: the strings, one namespace, a QName for each name.
std::vector<std::uint8_t> blockWith(std::initializer_list<std::uint8_t> code) {
    Abc abc;
    abc.u16(16).u16(46);
    abc.u30(0).u30(0).u30(0);
    abc.u30(text::End);
    for (const char* s : {"URLRequest", "load", "play", "url", "navigateToURL", "loader", "level1.swf", "clip.flv", ""})
        abc.str(s);
    abc.u30(2).u8(0x16).u30(text::Empty);  // the public package
    abc.u30(0);                            // no namespace sets
    abc.u30(name::End);
    for (std::uint32_t n = name::URLRequest; n < name::End; ++n) abc.u8(0x07).u30(1).u30(n);
    abc.u30(1).u30(0).u30(0).u30(0).u8(0);  // a method
    abc.u30(0).u30(0);                      // no metadata, no classes
    abc.u30(1).u30(0).u30(0);               // a script of that method
    abc.u30(1).u30(0).u30(4).u30(2).u30(0).u30(1).u30(unsigned(code.size() + 1)).raw(code).u8(kReturnVoid);
    abc.u30(0).u30(0);
    return abc.bytes();
}

struct Found {
    std::string call, address;
    bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.call << " " << f.address; }

struct AbcLoadCase {
    const char* name;
    std::vector<std::uint8_t> abc;
    std::vector<Found> constants;
    std::vector<std::string> computed;
};

TEST(AbcLoads, AStringPushedRightBeforeTheCallIsItsAddress) {
    using namespace name;
    // clang-format off
    const std::vector<AbcLoadCase> cases = {
        {"new URLRequest(\"level1.swf\") handed to Loader.load",
         blockWith({kGetLocal0, kFindPropStrict, URLRequest, kPushString, text::LevelSwf, kConstructProp, URLRequest, 1,
                    kCallPropVoid, Load, 1}),
         {{"URLRequest", "level1.swf"}}, {}},
        {"a URLRequest handed to navigateToURL opens a page",
         blockWith({kFindPropStrict, NavigateToURL, kFindPropStrict, URLRequest, kPushString, text::LevelSwf,
                    kConstructProp, URLRequest, 1, kCallPropVoid, NavigateToURL, 1}),
         {}, {}},
        {"a URLRequest of a computed address",
         blockWith({kFindPropStrict, URLRequest, kGetLocal1, kConstructProp, URLRequest, 1, 0x29}), {}, {"URLRequest"}},
        {"a URLRequest made empty, then its url set",
         blockWith({kFindPropStrict, URLRequest, kConstructProp, URLRequest, 0, kDup, kPushString, text::LevelSwf,
                    kSetProperty, Url, 0x29}),
         {{"URLRequest.url", "level1.swf"}}, {}},
        {"an url set from a variable", blockWith({kGetLocal0, kGetLocal1, kInitProperty, Url}), {}, {"URLRequest.url"}},
        {"NetStream.play of a file",
         blockWith({kGetLocal0, kPushString, text::ClipFlv, kCallPropVoid, Play, 1}), {{"NetStream.play", "clip.flv"}}, {}},
        {"play() of a clip, and a Sound's play from a start time",
         blockWith({kGetLocal0, kCallPropVoid, Play, 0, kGetLocal0, kPushByte, 0, kCallProperty, Play, 1, 0x29}), {}, {}},
        {"NetStream.play of a variable", blockWith({kGetLocal0, kGetLocal1, kCallPropVoid, Play, 1}), {}, {"NetStream.play"}},
        {"an empty address loads nothing",
         blockWith({kFindPropStrict, URLRequest, kPushString, text::Empty, kConstructProp, URLRequest, 1, 0x29}), {}, {}},
    };
    // clang-format on
    for (const AbcLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::AbcLoads loads = swf::findAbcLoads(c.abc);
        std::vector<Found> found;
        for (const swf::AbcLoadConstant& k : loads.constants) {
            found.push_back({std::string(k.call), k.address});
            // The pushstring lies where it is said to and pushes the string named.
            ASSERT_LT(k.pushAt + 1, c.abc.size());
            EXPECT_EQ(c.abc[k.pushAt], kPushString);
            EXPECT_EQ(c.abc[k.pushAt + 1], k.stringIndex);
        }
        EXPECT_EQ(found, c.constants);
        EXPECT_EQ(std::vector<std::string>(loads.computed.begin(), loads.computed.end()), c.computed);
    }
}

TEST(AbcLoads, ABlockThatCannotBeReadLoadsNothingKnown) {
    std::vector<std::uint8_t> abc = blockWith(
        {kFindPropStrict, name::URLRequest, kPushString, text::LevelSwf, kConstructProp, name::URLRequest, 1, 0x29});
    const swf::AbcLoads whole = swf::findAbcLoads(abc);
    ASSERT_EQ(whole.constants.size(), 1u);
    abc.resize(abc.size() / 2);
    const swf::AbcLoads cut = swf::findAbcLoads(abc);
    EXPECT_TRUE(cut.constants.empty());
    EXPECT_TRUE(cut.computed.empty());
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The files a movie loads: found at every site of its code and in its imports, with where each
// address lies; then looked for in the input's folder, through the SWF files found in turn.
#include "join/loaded_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "abc_fixture.h"
#include "avm1_fixture.h"
#include "base/tag_codes.h"
#include "file/tag_stream.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace C = swf::TagCode;
using avm1fixture::Code;
using fixtures::Body;
using fixtures::Bytes;
using Status = swf::ResolvedLoad::Status;

// Codes from 0x80 up are followed by a length and data, so 0x9A goes through record(), while 0x1C
// and 0x52 are single bytes written with op().
constexpr unsigned kGetVariable = 0x1C, kCallMethod = 0x52, kGetUrl2 = 0x9A;

// object.method(address): the address, a count of one, the object, the method's name.
Code methodCall(std::string_view object, std::string_view method, std::string_view address) {
    // Type byte 0 marks a string and 7 a 32-bit integer. The order is the reverse of use:
    // GetVariable turns the object's name on top into the object, the method's name is pushed over
    // it, and CallMethod then pops name, object, count and address.
    Code args;
    args.u8(0).str(address).u8(7).u32(1).u8(0).str(object);
    return Code().record(0x96, args).op(kGetVariable).pushString(method).op(kCallMethod);
}
Code loadMovie(std::string_view address) {
    // GetURL2 takes the target from the top of the stack and the address from below it. Flag 0x40
    // makes the target a clip to load into, which is why the tests expect the call to be named
    // loadMovie.
    return Code().record(0x96, Code().u8(0).str(address).u8(0).str("holder")).record(kGetUrl2, Code().u8(0x40));
}
Code loadMovieComputed() {
    // The address comes from the variable "next", so no constant stands in the code and the load
    // can only be counted as computed.
    return Code().pushString("next").op(kGetVariable).pushString("holder").record(kGetUrl2, Code().u8(0x40));
}
// The added 0 is the end action. It goes onto a copy, as the argument is const.
Bytes doAction(const Code& code) { return fixtures::tag(C::DoAction, Code(code).op(0).bytes()); }

// An ABC block whose one method does new URLRequest(address).
Bytes doAbcLoading(std::string_view address) {
    abcfixture::Abc abc;
    abc.u16(16).u16(46).u30(0).u30(0).u30(0);
    // Pool counts are one more than their entries, since index 0 is implied: 4 announces three
    // strings, with URLRequest at 1, the address at 2 and the empty package name at 3.
    abc.u30(4).str("URLRequest").str(address).str("");
    abc.u30(2).u8(0x16).u30(3).u30(0);
    // The one multiname is a QName of namespace 1 and string 1, the URLRequest that the code below
    // finds and constructs.
    abc.u30(2).u8(0x07).u30(1).u30(1);
    abc.u30(1).u30(0).u30(0).u30(0).u8(0).u30(0).u30(0).u30(1).u30(0).u30(0);
    abc.u30(1).u30(0).u30(2).u30(1).u30(0).u30(1).u30(9);
    // These are the nine bytes announced above: findpropstrict 1, pushstring 2, constructprop 1
    // with one argument, pop, returnvoid. The two zeros after them are the counts of exceptions
    // and traits.
    abc.raw({0x5D, 1, 0x2C, 2, 0x4A, 1, 1, 0x29, 0x47}).u30(0).u30(0);
    return fixtures::tag(C::DoABC, Body().u32(1).str("").raw(abc.bytes()));
}

Bytes movieOf(std::vector<Bytes> tags) {
    tags.push_back(fixtures::tag(C::ShowFrame, {}));
    return fixtures::movie(tags);
}

// A movie that loads from every site code can stand in, and imports twice.
Bytes everySiteMovie() {
    const Code button2Code = Code(loadMovie("button2.swf")).op(0);
    Code button2;
    // The offset to the condition actions counts from its own field: 2 bytes for the field and 7
    // for what follows give 9. Adding a byte to the record means changing this sum.
    button2.u16(3).u8(0).u16(2 + 1 + 2 + 2 + 1 + 1).u8(0x01).u16(1).u16(1).u8(0).u8(0);
    // A size of 0 marks the last condition action, so its code runs to the end of the tag.
    button2.u16(0).u16(0x0008).append(button2Code);
    const Code eventCode = Code(methodCall("ns", "play", "event.flv")).op(0);
    Code place;
    // Flag 0x80 announces clip actions and 0x02 a character. The event flags are written in four
    // bytes, the form used from version 6 on.
    place.u8(0x80 | 0x02).u16(1).u16(1).u16(0).u32(0x00000002);
    // The size has to cover the end action too, which is why eventCode already holds its 0. The
    // final zero flags end the list of events.
    place.u32(0x00000002).u32(unsigned(eventCode.size())).append(eventCode).u32(0);
    // Kept as bare bytes because the clip's tags are nested by hand. It is placed after the clip's
    // own ShowFrame, hence "frame 2 of clip 5" below.
    const Bytes innerCode = Code(loadMovie("in_clip.swf")).op(0).bytes();
    // clang-format off
    return movieOf({
        doAction(methodCall("xml", "load", "questions.xml")),
        fixtures::tag(C::ShowFrame, {}),
        fixtures::tag(C::DefineSprite, Body().u16(5).u16(1).raw(fixtures::tag(C::ShowFrame, {}))
                                           .raw(fixtures::tag(C::DoAction, innerCode)).raw({0, 0})),
        fixtures::tag(C::DoInitAction, Body().u16(5).raw(Code(methodCall("lv", "load", "init.txt")).op(0).bytes())),
        fixtures::tag(C::DefineButton, Body().u16(2).u8(0x0F).u16(1).u16(1).u8(0).u8(0)
                                           .raw(Code(methodCall("snd", "loadSound", "button.mp3")).op(0).bytes())),
        fixtures::tag(C::DefineButton2, button2.bytes()),
        fixtures::tag(C::PlaceObject2, place.bytes()),
        doAbcLoading("as3.swf"),
        fixtures::tag(C::ImportAssets, Body().str("lib.swf").u16(0)),
        fixtures::tag(C::ImportAssets2, Body().str("lib2.swf").u8(1).u8(0).u16(0)),
        doAction(loadMovieComputed()),
    });
    // clang-format on
}

// The parts of a found load that can be compared as text; the site is checked apart from them,
// against the bytes.
struct Where {
    std::string address, call, where;
    bool operator==(const Where&) const = default;
};
// GoogleTest prints a mismatch through this operator, which it finds because it shares a namespace
// with Where.
std::ostream& operator<<(std::ostream& os, const Where& w) {
    return os << w.address << " (" << w.call << ", " << w.where << ")";
}

TEST(LoadedFiles, EverySiteOfCodeAndEachImportIsRead) {
    const swf::Movie movie = swf::readMovie(everySiteMovie());
    const swf::MovieLoads loads = swf::findMovieLoads(movie);
    std::vector<Where> found;
    for (const swf::FoundLoad& f : loads.constants) found.push_back({f.address, f.call, f.where});
    // Frames count from 1 and go up at each ShowFrame. Only the first load stands before the main
    // timeline's first ShowFrame, so the later tags there belong to frame 2.
    const std::vector<Where> expected = {
        {"questions.xml", "load", "frame 1 of the main timeline"},
        {"in_clip.swf", "loadMovie", "frame 2 of clip 5"},
        {"init.txt", "load", "init code of clip 5"},
        {"button.mp3", "loadSound", "button 2"},
        {"button2.swf", "loadMovie", "button 3"},
        {"event.flv", "play", "clip events in frame 2 of the main timeline"},
        {"as3.swf", "URLRequest", "ActionScript 3 in frame 2 of the main timeline"},
        {"lib.swf", "ImportAssets", "frame 2 of the main timeline"},
        {"lib2.swf", "ImportAssets2", "frame 2 of the main timeline"},
    };
    EXPECT_EQ(found, expected);
    ASSERT_EQ(loads.computed.size(), 1u);
    EXPECT_EQ(loads.computed[0].call, "loadMovie");
    EXPECT_EQ(loads.computedPerCall(), (std::map<std::string, std::size_t>{{"loadMovie", 1}}));

    // Each address lies where its site says, in its tag's body (a clip's inner tag's for a clip).
    for (const swf::FoundLoad& f : loads.constants) {
        SCOPED_TRACE(f.address);
        ASSERT_LT(f.site.tag, movie.tags.size());
        // A site's tag indexes the main timeline. For code in a clip that is the DefineSprite, and
        // innerTag then picks a tag from the clip's own list, with the offset counted in that
        // inner body.
        std::span<const std::uint8_t> body = movie.tags[f.site.tag].body;
        if (f.site.innerTag) {
            const std::vector<swf::Tag> inner = swf::readSpriteTags(body);
            ASSERT_LT(*f.site.innerTag, inner.size());
            body = inner[*f.site.innerTag].body;
        }
        // In ActionScript 3 the text lies in the string pool, so the offset leads to the
        // instruction that pushes it. The next byte is the pool index, here 2, which fits in one
        // byte as it is below 128.
        if (f.site.form == swf::LoadAddressSite::Form::AbcString) {
            EXPECT_EQ(body[f.site.offset], 0x2C);  // the pushstring
            EXPECT_EQ(body[f.site.offset + 1], f.site.abcString);
            continue;
        }
        // An address may end exactly where the body does, so equality passes; the check must come
        // before the slice below.
        ASSERT_LE(f.site.offset + f.address.size(), body.size());
        EXPECT_EQ(
            std::string(body.begin() + long(f.site.offset), body.begin() + long(f.site.offset + f.address.size())),
            f.address);
    }
}

TEST(LoadedFiles, OnlyAddressesOfFilesBesideTheMovieAreLocal) {
    // A query or fragment is cut off, backslashes become slashes and dot segments are resolved. A
    // colon means a scheme or drive only before the first slash, so "a/b:c.txt" stays local.
    // "sub/../../up.swf" gets nothing: the first ".." returns to the folder and the second leaves
    // it.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"level1.swf", "level1.swf"},
        {"sounds/theme.mp3", "sounds/theme.mp3"},
        {"./data/../quiz.xml", "quiz.xml"},
        {"sounds\\theme.mp3", "sounds/theme.mp3"},
        {"data.txt?x=1", "data.txt"},
        {"clip.swf#start", "clip.swf"},
        {"a/b:c.txt", "a/b:c.txt"},
        {"http://example.com/a.swf", std::nullopt},
        {"file:///home/me/a.swf", std::nullopt},
        {"C:\\movies\\a.swf", std::nullopt},
        {"FSCommand:quit", std::nullopt},
        {"/abs/a.swf", std::nullopt},
        {"\\\\server\\a.swf", std::nullopt},
        {"../up.swf", std::nullopt},
        {"sub/../../up.swf", std::nullopt},
        {"folder/", std::nullopt},
        {"", std::nullopt},
        {"?x=1", std::nullopt},
    };
    for (const auto& [address, path] : cases) EXPECT_EQ(swf::localPathOf(address), path) << address;
}

// Each test writes its files into the temporary folder dir_ and follows one of them from there.
class FollowedLoads : public fixtures::TempFolderTest {
protected:
    // The loads of the movie written as `name`, followed through its folder.
    std::vector<swf::FileLoads> follow(const std::string& name, const swf::LoadBounds& bounds = {}) {
        const swf::LoadedMovie input = swf::loadMovieFile((dir_ / name).string());
        // The name is given in the form that addresses resolve to, so that a load of the input
        // itself can be recognised as a loop.
        return swf::followLoads(input.movie, name, dir_, bounds);
    }
    // The chain holds two loops, a.swf with b.swf and b.swf with c.swf, the second hidden behind
    // "./" and a query. gone.mp3 is deliberately not written, and sub/d.txt exists but is no
    // movie.
    void chain() {
        writeFile("a.swf", movieOf({doAction(loadMovie("b.swf")), doAction(loadMovieComputed())}));
        writeFile("b.swf", movieOf({doAction(loadMovie("c.swf")), doAction(loadMovie("a.swf")),
                                    doAction(methodCall("snd", "loadSound", "gone.mp3"))}));
        writeFile("c.swf", movieOf({doAction(loadMovie("./b.swf?again=1")), doAction(loadMovie("sub/d.txt"))}));
        fs::create_directories(dir_ / "sub");
        writeFile("sub/d.txt", std::string("x=1"));
    }
};

std::vector<std::string> pathsOf(const std::vector<swf::FileLoads>& files) {
    std::vector<std::string> paths;
    // The input is loaded by no file, so its line ends in "by " with nothing after it.
    for (const swf::FileLoads& f : files) paths.push_back(f.path + " by " + f.loadedBy);
    return paths;
}

TEST_F(FollowedLoads, AChainIsFollowedAndEachFileReadOnce) {
    chain();
    const std::vector<swf::FileLoads> files = follow("a.swf");
    // sub/d.txt is found but gets no entry of its own, as only the SWF files are read for further
    // loads.
    EXPECT_EQ(pathsOf(files), (std::vector<std::string>{"a.swf by ", "b.swf by a.swf", "c.swf by b.swf"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].computed.size(), 1u);
    ASSERT_EQ(files[1].loads.size(), 3u);
    EXPECT_EQ(files[1].loads[0].status, Status::Found);
    EXPECT_EQ(files[1].loads[1].status, Status::Found);  // the input again: a loop, not read again
    EXPECT_EQ(files[1].loads[2].path, "gone.mp3");
    EXPECT_EQ(files[1].loads[2].status, Status::Missing);
    ASSERT_EQ(files[2].loads.size(), 2u);
    // "./b.swf?again=1" comes down to the path b.swf, which was already read, so it adds no fourth
    // entry.
    EXPECT_EQ(files[2].loads[0].path, "b.swf");
    EXPECT_EQ(files[2].loads[1].path, "sub/d.txt");
    EXPECT_EQ(files[2].loads[1].status, Status::Found);
    for (const swf::FileLoads& f : files) {
        EXPECT_EQ(f.error, "") << f.path;
        EXPECT_EQ(f.notFollowed, 0u) << f.path;
    }
}

TEST_F(FollowedLoads, TheBoundsStopTheChain) {
    chain();
    // The first bound is the depth, the second the number of files. At depth 1 b.swf is still read
    // but c.swf is not, and it alone counts as not followed: a.swf was already read and gone.mp3
    // is missing.
    const std::vector<swf::FileLoads> byDepth = follow("a.swf", {1, 256});
    EXPECT_EQ(pathsOf(byDepth), (std::vector<std::string>{"a.swf by ", "b.swf by a.swf"}));
    ASSERT_EQ(byDepth.size(), 2u);
    EXPECT_EQ(byDepth[1].notFollowed, 1u);
    // The input counts towards the files, so a.swf and b.swf use up a bound of 2.
    const std::vector<swf::FileLoads> byCount = follow("a.swf", {8, 2});
    EXPECT_EQ(pathsOf(byCount), (std::vector<std::string>{"a.swf by ", "b.swf by a.swf"}));
}

TEST_F(FollowedLoads, WhatLiesOutsideTheFolderOrIsNoFileIsNotFound) {
    // A sibling of the temporary folder, so that links can lead to a real file outside it. It is
    // not inside dir_ and has to be removed separately.
    const fs::path elsewhere = dir_.string() + "_elsewhere";
    fs::create_directories(elsewhere);
    writeFile("../" + elsewhere.filename().string() + "/out.swf", movieOf({}));
    fs::create_directories(dir_ / "in");
    fs::create_symlink(elsewhere / "out.swf", dir_ / "link.swf");
    fs::create_symlink(elsewhere, dir_ / "in" / "up");
    fs::create_symlink(dir_ / "nowhere.swf", dir_ / "dangling.swf");
    fs::create_directories(dir_ / "folder.swf");
    writeFile("inside.swf", movieOf({}));
    // A relative link target is resolved from the link's own folder, so this one stays inside and
    // is found.
    fs::create_symlink("inside.swf", dir_ / "alias.swf");
    writeFile("bad.swf", std::string("not a movie"));
    // clang-format off
    writeFile("main.swf", movieOf({doAction(loadMovie("link.swf")), doAction(loadMovie("in/up/out.swf")),
                                   doAction(loadMovie("dangling.swf")), doAction(loadMovie("folder.swf")),
                                   doAction(loadMovie("alias.swf")), doAction(loadMovie("bad.swf")),
                                   doAction(loadMovie("../up.swf")), doAction(loadMovie("http://example.com/a.swf"))}));
    // clang-format on
    const std::vector<swf::FileLoads> files = follow("main.swf");
    // Removed before the first ASSERT, since a failing one returns from the test at once.
    fs::remove_all(elsewhere);
    ASSERT_FALSE(files.empty());
    std::vector<std::pair<std::string, Status>> statuses;
    for (const swf::ResolvedLoad& r : files[0].loads) statuses.emplace_back(r.path, r.status);
    // Eight loads give six entries: "../up.swf" and the http address have no local path and are
    // left out. bad.swf counts as found because the status tells only whether the file is there.
    const std::vector<std::pair<std::string, Status>> expected = {
        {"link.swf", Status::OutsideFolder}, {"in/up/out.swf", Status::OutsideFolder},
        {"dangling.swf", Status::Missing},   {"folder.swf", Status::NotAFile},
        {"alias.swf", Status::Found},        {"bad.swf", Status::Found},
    };
    EXPECT_EQ(statuses, expected);
    // A linked file is listed under the address that loaded it, alias.swf, not under its target's
    // name. The loads with any status but Found add no file.
    EXPECT_EQ(pathsOf(files),
              (std::vector<std::string>{"main.swf by ", "alias.swf by main.swf", "bad.swf by main.swf"}));
    ASSERT_EQ(files.size(), 3u);
    // A file that cannot be read as a movie keeps its entry, with an error that names it, and does
    // not stop the search.
    EXPECT_NE(files[2].error.find("bad.swf"), std::string::npos) << files[2].error;
}

TEST(LoadedFiles, WithoutAFolderNothingIsLookedFor) {
    const swf::Movie movie = swf::readMovie(movieOf({doAction(loadMovie("b.swf"))}));
    const std::vector<swf::FileLoads> files = swf::followLoads(movie, "-", std::nullopt);
    ASSERT_EQ(files.size(), 1u);
    // The load is still listed without a folder; only its status says that nobody looked for the
    // file.
    ASSERT_EQ(files[0].loads.size(), 1u);
    EXPECT_EQ(files[0].loads[0].status, Status::NotLooked);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Names a player keeps one of (ActionScript 3 definitions, embedded fonts, exports and the
// classes and code that use them): a later input that shares one with an earlier input has it
// renamed everywhere it names it, in the joining modes that keep inputs apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "abc_fixture.h"
#include "base/tag_codes.h"
#include "code/abc_assembly.h"
#include "code/abc_rename.h"
#include "code/abc_strings.h"
#include "code/abc_writer.h"
#include "code/clip_turns.h"
#include "join/combine.h"
#include "join/name_rewrite.h"
#include "join_check.h"
#include "tags/small_tags.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

std::vector<std::unique_ptr<joincheck::Loaded>> twice(const Bytes& file) {
    return joincheck::loadAll({file, file}, {"first.swf", "second.swf"});
}

std::vector<const swf::Tag*> tagsOf(const swf::Movie& m, std::uint16_t code) {
    std::vector<const swf::Tag*> found;
    for (const swf::Tag& t : m.tags)
        if (t.code == code) found.push_back(&t);
    return found;
}

// The notes about input i, a line each.
std::string notesAbout(const swf::Combined& c, std::size_t i) {
    std::string all;
    for (const swf::JoinNote& n : c.notes)
        if (n.input == i) all += n.text + "\n";
    return all;
}

const swf::JoinMode kApartModes[] = {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame};

TEST(NameClashes, ActionScript3DefinitionsOfALaterInputGetNamesOfTheirOwn) {
    const Bytes as3 = fixtures::movie({
        fixtures::tag(C::FileAttributes, Body().u32(0x08)),
        fixtures::tag(C::DefineSprite, Body().u16(5).u16(1).raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
        fixtures::tag(C::DoABC, Body().u32(1).str("frame1").raw(abcfixture::GameAbc().abc.bytes())),
        fixtures::tag(C::SymbolClass, Body().u16(2).u16(0).str("Test").u16(5).str("game.Player")),
        fixtures::tag(C::ShowFrame, {}),
    });
    for (swf::JoinMode mode : kApartModes) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(twice(as3), mode);
        std::vector<std::string> defined;
        for (const swf::Tag* t : tagsOf(out.movie, C::DoABC)) {
            const std::size_t abcAt =
                4 + std::string_view(reinterpret_cast<const char*>(t->body.data() + 4)).size() + 1;
            const swf::AbcDefinedNames names = swf::abcDefinedNames(t->body.subspan(abcAt));
            EXPECT_TRUE(names.complete);
            // The join's own classes, which end each clip's turn, are no input's.
            for (const std::string& name : names.names)
                if (!name.starts_with(std::string(swf::abc::kJoinPackage) + ".")) defined.push_back(name);
        }
        std::sort(defined.begin(), defined.end());
        EXPECT_EQ(defined, (std::vector<std::string>{"Test", "Test_2", "game.MAX", "game.MAX_2", "game.Player",
                                                     "game.Player_2", "game.helper", "game.helper_2"}));
        // The second input binds its own, renamed classes; the join binds its own to its clips.
        auto symbols = tagsOf(out.movie, C::SymbolClass);
        std::erase_if(symbols, [](const swf::Tag* t) {
            return std::string_view(reinterpret_cast<const char*>(t->body.data()), t->body.size())
                       .find(std::string(swf::abc::kJoinPackage) + ".") != std::string_view::npos;
        });
        ASSERT_EQ(symbols.size(), 2u);
        const std::string second(symbols[1]->body.begin(), symbols[1]->body.end());
        EXPECT_NE(second.find(std::string("Test_2") + '\0'), std::string::npos);
        EXPECT_NE(second.find(std::string("game.Player_2") + '\0'), std::string::npos);
        EXPECT_NE(notesAbout(out.combined, 1)
                      .find("second.swf: renamed what an earlier input already names: class Test as Test_2"),
                  std::string::npos)
            << notesAbout(out.combined, 1);
    }
    // One timeline keeps every tag as it was.
    auto loaded = twice(as3);
    const swf::Tag& source = loaded[0]->movie.tags[2];
    ASSERT_EQ(source.code, C::DoABC);
    joincheck::Output plain = joincheck::join(loaded, swf::JoinMode::ConcatenateTimelines);
    const auto blocks = tagsOf(plain.movie, C::DoABC);
    ASSERT_EQ(blocks.size(), 2u);
    for (const swf::Tag* t : blocks)
        EXPECT_EQ(Bytes(t->body.begin(), t->body.end()), Bytes(source.body.begin(), source.body.end()));
}

// A font with glyphs, a device font (no glyphs: the name of a system font), an HTML text that
// names the first, and a first-generation font whose name DefineFontInfo gives.
Bytes fontInput() {
    const Bytes glyph = Body().u16(4).u16(6).raw({0x10, 0x00}).u8('A');
    // clang-format off
    return fixtures::movie({
        fixtures::tag(C::DefineFont2, Body().u16(1).u8(0).u8(0).u8(6).str("Shared").raw({}).u16(1).raw(glyph)),
        fixtures::tag(C::DefineFont2, Body().u16(2).u8(0).u8(0).u8(5).raw({'_', 's', 'a', 'n', 's'}).u16(0)),
        fixtures::tag(C::DefineEditText, Body().u16(3).rect(0, 1, 0, 1).u8(0x81).u8(0x02).u16(1).u16(200).str("v")
                                             .str(R"(<font face="Shared">A</font>)")),
        fixtures::tag(C::DefineFont, Body().u16(4).u16(2).raw({0x10, 0x00})),
        fixtures::tag(C::DefineFontInfo, Body().u16(4).u8(3).raw({'O', 'l', 'd'}).u8(0).u8('A')),
        fixtures::tag(C::ShowFrame, {}),
    });
    // clang-format on
}

TEST(NameClashes, EmbeddedFontsOfALaterInputAreRenamedWithTheTextsThatNameThem) {
    for (swf::JoinMode mode : kApartModes) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(twice(fontInput()), mode);
        std::vector<std::string> fonts;
        for (const swf::Tag* t : tagsOf(out.movie, C::DefineFont2))
            fonts.push_back(*swf::declaredFontName(t->code, t->body));
        EXPECT_EQ(fonts, (std::vector<std::string>{"Shared", "_sans", "Shared 2", "_sans"}));
        std::vector<std::string> infos;
        for (const swf::Tag* t : tagsOf(out.movie, C::DefineFontInfo))
            infos.push_back(*swf::declaredFontName(t->code, t->body));
        EXPECT_EQ(infos, (std::vector<std::string>{"Old", "Old 2"}));
        const auto texts = tagsOf(out.movie, C::DefineEditText);
        ASSERT_EQ(texts.size(), 2u);
        const std::string second(texts[1]->body.begin(), texts[1]->body.end());
        EXPECT_NE(second.find(R"(<font face="Shared 2">A</font>)"), std::string::npos);
    }
}

// A font of one glyph named `font` and, when `named` is given, code that holds that text: older
// code pushing it, or an ActionScript 3 block named after it (a block's bytes hold its name), or
// with `inClip` older code pushing it in a clip.
Bytes fontFromCodeInput(const std::string& font, const char* named, bool as3, bool inClip = false) {
    const Bytes glyph = Body().u16(4).u16(6).raw({0x10, 0x00}).u8('A');
    std::vector<Bytes> tags;
    if (as3) tags.push_back(fixtures::tag(C::FileAttributes, Body().u32(0x08)));
    // clang-format off
    tags.push_back(fixtures::tag(C::DefineFont2, Body().u16(1).u8(0).u8(0).u8(std::uint8_t(font.size()))
                                                     .raw(std::span(reinterpret_cast<const std::uint8_t*>(font.data()), font.size()))
                                                     .u16(1).raw(glyph)));
    // clang-format on
    if (named && as3 && !inClip)
        tags.push_back(fixtures::tag(C::DoABC, Body().u32(1).str(named).raw({0x10, 0x00, 0x2E, 0x00})));
    if (named && (!as3 || inClip)) {
        const std::string text(named);
        // clang-format off
        const Bytes code = fixtures::tag(C::DoAction, Body().u8(0x96).u16(std::uint16_t(text.size() + 2)).u8(0).str(text)
                                                          .u8(0x17).u8(0));
        tags.push_back(inClip ? fixtures::tag(C::DefineSprite, Body().u16(2).u16(1).raw(code).raw(fixtures::tag(C::ShowFrame, {}))
                                                                   .raw({0, 0}))
                              : code);
        // clang-format on
    }
    tags.push_back(fixtures::tag(C::ShowFrame, {}));
    return fixtures::movie(tags, {8});
}

// Code that names a font at run time (a style sheet, a TextFormat, HTML it puts together) cannot
// follow the font's rename: an older-code input whose code names a font an earlier input embeds
// too is carried as a movie of its own, which keeps its fonts' names (and with it every older
// input, the file then running ActionScript 3); ActionScript 3 code that does is told in a note.
TEST(NameClashes, FontsThatCodeNamesKeepTheirNamesOrAreNoted) {
    using M = swf::JoinMode;
    const auto older = [](const char* named) { return fontFromCodeInput("Face", named, false); };
    const auto as3 = [](const char* named) { return fontFromCodeInput("Face", named, true); };
    struct Case {
        const char* name;
        std::vector<Bytes> inputs;
        M mode;
        std::vector<bool> carried;
        const char* secondNote;  // a part of the notes about the second input; "" none of these
    };
    const char* carriedNote =
        "plays in a separate part of the joined movie, so that its code finds the font \"Face\" by its name: an "
        "earlier input embeds a font of that name too, and the joined movie would rename this one";
    const char* renamedNote =
        "second.swf's code names the font \"Face\", which an earlier input embeds too and the join "
        "renames in it, in a way the join cannot follow: text its code styles with that name may draw "
        "in the earlier input's font";
    // clang-format off
    const Case cases[] = {
        {"the later input's code names the font", {older(nullptr), older("Face")}, M::Concatenate, {true, true}, carriedNote},
        {"in capitals, stacked", {older(nullptr), older("FACE")}, M::Stack, {true, true}, carriedNote},
        {"in one frame", {older("x"), older("font-family: Face;")}, M::StackOneFrame, {true, true}, carriedNote},
        {"the later input's code names another", {older(nullptr), older("Fame")}, M::Concatenate, {false, false}, ""},
        {"the earlier input's code names it", {older("Face"), older(nullptr)}, M::Concatenate, {false, false}, ""},
        {"one timeline renames nothing", {older(nullptr), older("Face")}, M::ConcatenateTimelines, {false, false}, ""},
        {"ActionScript 3 code that cannot be read names it", {as3(nullptr), as3("Face")}, M::Concatenate, {false, false}, renamedNote},
        // The clip's tags are read for the search only: what is found must outlast them.
        {"ActionScript 3 whose clip holds older code naming it", {as3(nullptr), fontFromCodeInput("Face", "Face", true, true)}, M::Stack,
         {false, false}, renamedNote},
        {"ActionScript 3 beside a carried input keeps its name", {older(nullptr), as3("Face")}, M::Stack, {true, false}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        joincheck::Output out = joincheck::join(joincheck::loadAll(c.inputs, {"first.swf", "second.swf"}), c.mode);
        EXPECT_EQ(out.combined.carried, c.carried);
        const std::string about = notesAbout(out.combined, 1);
        if (*c.secondNote)
            EXPECT_NE(about.find(c.secondNote), std::string::npos) << about;
        else
            EXPECT_EQ(about.find("names the font"), std::string::npos) << about;
    }
}

// An ActionScript 3 input embedding `font`, whose block holds `texts` as its code would push them
// and, when `className` is given, defines a public class of that name (after the texts).
Bytes as3FontTextsInput(const std::string& font, const std::vector<std::string>& texts,
                        const char* className = nullptr) {
    swf::abc::Block block = swf::abc::newBlock();
    for (const std::string& t : texts) block.pool.strings.push_back(t);
    if (className) {
        namespace ab = swf::abc;
        block.pool.strings.push_back(className);
        block.pool.strings.push_back("");
        const ab::Index name = ab::Index(block.pool.strings.size() - 1), unnamed = name + 1;
        block.pool.namespaces.push_back({.start = 0, .name = unnamed, .kind = swf::abc::namespace_kind::Package});
        const std::pair<ab::Index, ab::Index> qnames[] = {{1, name}};
        ab::addQNames(block.pool, qnames);
        block.methods.resize(3);
        block.instances = {ab::classOf(1, 0, 0, 0)};
        block.classes = {{.init = 1, .traits = {}}};
        block.scripts = {{.init = 2, .traits = {ab::classSlot(1, 1, 0)}}};
    }
    const Bytes glyph = Body().u16(4).u16(6).raw({0x10, 0x00}).u8('A');
    // clang-format off
    return fixtures::movie({
        fixtures::tag(C::FileAttributes, Body().u32(0x08)),
        fixtures::tag(C::DefineFont2, Body().u16(1).u8(0).u8(0).u8(std::uint8_t(font.size()))
                                          .raw(std::span(reinterpret_cast<const std::uint8_t*>(font.data()), font.size()))
                                          .u16(1).raw(glyph)),
        fixtures::tag(C::DoABC, Body().u32(1).str("").raw(swf::abc::writeBlock(block))),
        fixtures::tag(C::ShowFrame, {}),
    }, {10});
    // clang-format on
}

// The texts of the output's block that holds `marker`.
std::vector<std::string> textsOfBlockWith(const swf::Movie& m, const std::string& marker) {
    for (const swf::Tag* t : tagsOf(m, C::DoABC)) {
        std::vector<std::string> texts;
        swf::forEachAbcString(t->body.subspan(swf::abcBlockStart(t->code, t->body)),
                              [&](std::string_view s) { texts.emplace_back(s); });
        if (std::ranges::find(texts, marker) != texts.end()) return texts;
    }
    return {};
}

// ActionScript 3 code names its fonts by texts: a TextFormat's font, a style sheet's font-family,
// an HTML face. Where the join renames a later input's font, those texts follow it (in any case,
// as a player finds fonts by name in any case); a text it cannot follow gets a note.
TEST(NameClashes, ActionScript3TextsNamingARenamedFontFollowIt) {
    using M = swf::JoinMode;
    struct Case {
        const char* name;
        std::string secondFont;
        std::vector<std::string> texts;  // the second input's, after its marker
        const char* className;           // a class the second input defines
        M mode;
        std::vector<std::string> expected;  // the same texts in the output
        bool noted;
    };
    // clang-format off
    const Case cases[] = {
        {"a TextFormat's font, a style sheet, HTML", "Face",
         {"Face", ".big { font-family: Face; font-size: 30px; }", "<font face='FACE' size='30'>B</font>"}, nullptr,
         M::Concatenate,
         {"Face 2", ".big { font-family: Face 2; font-size: 30px; }", "<font face='Face 2' size='30'>B</font>"}, false},
        {"stacked in one frame", "Face", {"face"}, nullptr, M::StackOneFrame, {"Face 2"}, false},
        {"a font of the same name in other letters' case", "FACE", {"FACE", "font-family: face"}, nullptr, M::Stack,
         {"FACE 2", "font-family: FACE 2"}, false},
        {"a sentence naming it besides", "Face", {"Face", "Face is the font"}, nullptr, M::Concatenate,
         {"Face 2", "Face is the font"}, true},
        {"a text holding the name among other words", "Face", {"Fa", "ce", "Face-like"}, nullptr, M::Stack,
         {"Fa", "ce", "Face-like"}, true},
        {"another font's name", "Face", {"Fame", "Faces"}, nullptr, M::Concatenate, {"Fame", "Faces"}, false},
        // Code may look its class up by that text; the style sheet still follows.
        {"a class named after the font", "Face", {"Face", "font-family: Face"}, "Face", M::Concatenate,
         {"Face", "font-family: Face 2", "Face"}, true},
        {"one timeline renames nothing", "Face", {"Face"}, nullptr, M::ConcatenateTimelines, {"Face"}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> second{"#second"};
        second.insert(second.end(), c.texts.begin(), c.texts.end());
        const std::vector<Bytes> inputs{as3FontTextsInput("Face", {"#first", "Face", "font-family: Face"}),
                                        as3FontTextsInput(c.secondFont, second, c.className)};
        joincheck::Output out = joincheck::join(joincheck::loadAll(inputs, {"first.swf", "second.swf"}), c.mode);
        std::vector<std::string> expected{"#second"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        std::vector<std::string> texts = textsOfBlockWith(out.movie, "#second");
        texts.resize(std::min(texts.size(), expected.size()));  // copies of old texts for names come after
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(textsOfBlockWith(out.movie, "#first"),
                  (std::vector<std::string>{"#first", "Face", "font-family: Face"}));
        const std::string about = notesAbout(out.combined, 1);
        EXPECT_EQ(about.find("in a way the join cannot follow") != std::string::npos, c.noted) << about;
    }
}

// A clip exported by a linkage name and as an ActionScript 2 class, and code naming both.
Bytes exportInput() {
    const Bytes code = Body().u8(0x96).u16(5).u8(0).str("box").u8(0x96).u16(5).u8(0).str("Foo").u8(0x17).u8(0);
    // clang-format off
    return fixtures::movie({
        fixtures::tag(C::DefineSprite, Body().u16(1).u16(1).raw(fixtures::tag(C::DoAction, code))
                                           .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
        fixtures::tag(C::ExportAssets, Body().u16(2).u16(1).str("box").u16(1).str("__Packages.pkg.Foo")),
        fixtures::tag(C::DoInitAction, Body().u16(1).raw(code)),
        fixtures::tag(C::DoAction, code),
        fixtures::tag(C::ShowFrame, {}),
    }, {8});
    // clang-format on
}

TEST(NameClashes, ExportsAndClassesOfALaterInputAreRenamedInItsCodeWithTheSameLength) {
    for (swf::JoinMode mode : kApartModes) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(twice(exportInput()), mode);
        std::vector<std::string> exported;
        for (const swf::Tag* t : tagsOf(out.movie, C::ExportAssets))
            for (const std::string& n : swf::exportedNames(t->body)) exported.push_back(n);
        EXPECT_EQ(exported, (std::vector<std::string>{"box", "__Packages.pkg.Foo", "bo1", "__Packages.pkg.Fo1"}));
        // Every piece of the second input's code says the new names: its init code, and its
        // frame code inside the clips.
        const auto inits = tagsOf(out.movie, C::DoInitAction);
        ASSERT_EQ(inits.size(), 2u);
        const std::string second(inits[1]->body.begin(), inits[1]->body.end());
        EXPECT_NE(second.find(std::string("bo1") + '\0'), std::string::npos);
        EXPECT_NE(second.find(std::string("Fo1") + '\0'), std::string::npos);
        std::size_t renamedClips = 0;
        for (const swf::Tag* t : tagsOf(out.movie, C::DefineSprite)) {
            const std::string body(t->body.begin(), t->body.end());
            renamedClips += body.find(std::string("bo1") + '\0') != std::string::npos &&
                            body.find(std::string("box") + '\0') == std::string::npos;
        }
        EXPECT_EQ(renamedClips, 2u);  // the second input's clip symbol and its timeline's clip
    }
}

// Code on buttons and in clip events names exports as frame code does: a button of each kind and
// a clip event on the main timeline and inside a clip, all naming "box", the export of clip 1.
Bytes codeSitesInput(std::uint8_t version) {
    const Bytes code = Body().u8(0x96).u16(5).u8(0).str("box").u8(0x17).u8(0);
    const bool wide = version >= 6;  // clip event flags are 32 bits from version 6 on
    const auto eventFlags = [wide](Body& b, std::uint32_t flags) -> Body& {
        return wide ? b.u32(flags) : b.u16(std::uint16_t(flags));
    };
    constexpr std::uint32_t kLoad = 0x01;
    Body clipEvents;
    eventFlags(clipEvents.u16(0), kLoad);  // the events the list handles
    eventFlags(clipEvents, kLoad).u32(std::uint32_t(code.size())).raw(code);
    eventFlags(clipEvents, 0);  // end of the list
    const auto placeWithEvents = [&clipEvents](std::uint16_t character) {
        return fixtures::tag(C::PlaceObject2, Body().u8(0x82).u16(1).u16(character).raw(clipEvents));
    };
    const auto sprite = [](std::uint16_t id, const Bytes& inner) {
        return fixtures::tag(C::DefineSprite,
                             Body().u16(id).u16(1).raw(inner).raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0}));
    };
    // clang-format off
    return fixtures::movie({
        sprite(1, {}),
        sprite(4, placeWithEvents(1)),
        fixtures::tag(C::ExportAssets, Body().u16(1).u16(1).str("box")),
        // One record (character 1 at depth 1, no matrix) and its end, then the actions.
        fixtures::tag(C::DefineButton, Body().u16(2).u8(0x0F).u16(1).u16(1).u8(0).u8(0).raw(code)),
        // The condition actions start 10 bytes after the offset field: a record of 7 bytes (with
        // its colour transform) and the end of the records.
        fixtures::tag(C::DefineButton2, Body().u16(3).u8(0).u16(10).u8(0x0F).u16(1).u16(1).u8(0).u8(0).u8(0)
                                            .u16(0).u16(0x0008).raw(code)),
        placeWithEvents(4),
        fixtures::tag(C::ShowFrame, {}),
    }, {version});
    // clang-format on
}

TEST(NameClashes, ExportsAreRenamedInTheCodeOfButtonsAndClipEvents) {
    struct Versions {
        std::uint8_t first, second;
    };
    // The second: as the first, or older where a player runs its code alike (an older input whose
    // code runs otherwise under the joined file's version is carried whole, names and all).
    for (const Versions v : {Versions{8, 8}, Versions{10, 8}, Versions{5, 5}}) {
        for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack}) {
            SCOPED_TRACE(testing::Message()
                         << "versions " << int(v.first) << ", " << int(v.second) << ", mode " << int(mode));
            joincheck::Output out = joincheck::join(
                joincheck::loadAll({codeSitesInput(v.first), codeSitesInput(v.second)}, {"first.swf", "second.swf"}),
                mode);
            std::string all;
            for (const swf::Tag& t : out.movie.tags) all.append(t.body.begin(), t.body.end());
            const auto count = [&all](const std::string& s) {
                std::size_t n = 0;
                for (std::size_t at = all.find(s); at != std::string::npos; at = all.find(s, at + 1)) ++n;
                return n;
            };
            // The export, two buttons and two clip events of each input.
            EXPECT_EQ(count(std::string("box") + '\0'), 5u);
            EXPECT_EQ(count(std::string("bo1") + '\0'), 5u);
        }
    }
}

// When the output runs ActionScript 3, movies with older code are carried whole, each loaded as a
// movie of its own, and keep their exports in it (renamed there where an earlier carried movie
// has them too: see below).
TEST(NameClashes, ExportsStayInTheirCarriedMoviesWhenTheOutputRunsActionScript3) {
    std::vector<std::unique_ptr<joincheck::Loaded>> loaded;
    // clang-format off
    loaded.push_back(joincheck::load("as3.swf", fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                                                  fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                                                  fixtures::tag(C::ShowFrame, {})})));
    // clang-format on
    loaded.push_back(joincheck::load("a.swf", exportInput()));
    loaded.push_back(joincheck::load("b.swf", exportInput()));
    for (const swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(loaded, mode);
        EXPECT_EQ(out.combined.carried, (std::vector<bool>{false, true, true}));
        EXPECT_TRUE(tagsOf(out.movie, C::ExportAssets).empty());
        joincheck::expectFaithful(loaded, out, mode);  // each carried as it was
    }
}

// Two movies of versions 7 and 8 (a player runs their code otherwise) are carried whole, and
// share the player's _global: the later one's ActionScript 2 classes and exports are renamed in
// its own bytes, as a clip's would be. Its class pkg.Foo is exported beside a linkage name Foo,
// both reached by code through the one string "Foo", so both take one new name; the package
// pkg keeps its name.
Bytes classInput(std::uint8_t version) {
    const Bytes code =
        Body().u8(0x96).u16(15).u8(0).str("pkg").u8(0).str("Foo").u8(0).str("box").u8(0x17).u8(0x17).u8(0x17).u8(0);
    const auto sprite = [&code](std::uint16_t id) {
        return fixtures::tag(C::DefineSprite, Body()
                                                  .u16(id)
                                                  .u16(1)
                                                  .raw(fixtures::tag(C::DoAction, code))
                                                  .raw(fixtures::tag(C::ShowFrame, {}))
                                                  .raw({0, 0}));
    };
    return fixtures::movie(
        {
            sprite(1),
            sprite(2),
            fixtures::tag(C::ExportAssets,
                          Body().u16(3).u16(1).str("Foo").u16(1).str("box").u16(2).str("__Packages.pkg.Foo")),
            fixtures::tag(C::DoInitAction, Body().u16(2).raw(code)),
            fixtures::tag(C::DoAction, code),
            fixtures::tag(C::ShowFrame, {}),
        },
        {version});
}

TEST(NameClashes, CarriedMoviesGetClassesAndExportsOfTheirOwnInTheirBytes) {
    const auto loaded = joincheck::loadAll({classInput(7), classInput(8)}, {"first.swf", "second.swf"});
    for (swf::JoinMode mode : kApartModes) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(loaded, mode);
        ASSERT_EQ(out.combined.carried, (std::vector<bool>{true, true}));
        std::vector<swf::Movie> carried;
        for (const swf::Tag* t : tagsOf(out.movie, C::DefineBinaryData))
            carried.push_back(swf::readMovie(Bytes(t->body.begin() + 6, t->body.end())));
        ASSERT_EQ(carried.size(), 2u);
        const auto exports = [](const swf::Movie& m) {
            std::vector<std::string> names;
            for (const swf::Tag* t : tagsOf(m, C::ExportAssets))
                for (const std::string& n : swf::exportedNames(t->body)) names.push_back(n);
            return names;
        };
        EXPECT_EQ(exports(carried[0]), (std::vector<std::string>{"Foo", "box", "__Packages.pkg.Foo"}));
        EXPECT_EQ(exports(carried[1]), (std::vector<std::string>{"Fo1", "bo1", "__Packages.pkg.Fo1"}));
        // Every piece of its code (initialisation, frame code, its clips' frame code) says the
        // new names and the old package.
        const auto codeOf = [](const swf::Movie& m) {
            std::string all;
            for (const swf::Tag& t : m.tags)
                if (t.code == C::DoAction || t.code == C::DoInitAction || t.code == C::DefineSprite)
                    all.append(t.body.begin(), t.body.end());
            return all;
        };
        const auto count = [](const std::string& all, const std::string& s) {
            std::size_t n = 0;
            for (std::size_t at = all.find(s); at != std::string::npos; at = all.find(s, at + 1)) ++n;
            return n;
        };
        for (const char* name : {"pkg", "Foo", "box"})
            EXPECT_EQ(count(codeOf(carried[0]), std::string(name) + '\0'), 4u) << name;
        for (const char* name : {"pkg", "Fo1", "bo1"})
            EXPECT_EQ(count(codeOf(carried[1]), std::string(name) + '\0'), 4u) << name;
        EXPECT_NE(notesAbout(out.combined, 1).find("__Packages.pkg.Foo as __Packages.pkg.Fo1"), std::string::npos)
            << notesAbout(out.combined, 1);
        EXPECT_EQ(notesAbout(out.combined, 0).find("renamed"), std::string::npos);
        joincheck::expectFaithful(loaded, out, mode);
    }
}

// The same inputs as clips: the linkage name Foo and the class pkg.Foo, which code reaches by
// the one string "Foo", take one new name, so that what the code attaches is what is exported.
TEST(NameClashes, ALinkageNameAndAClassOfOneLastPartTakeOneNewName) {
    const auto loaded = joincheck::loadAll({classInput(8), classInput(8)}, {"first.swf", "second.swf"});
    for (swf::JoinMode mode : kApartModes) {
        SCOPED_TRACE(int(mode));
        joincheck::Output out = joincheck::join(loaded, mode);
        std::vector<std::string> exported;
        for (const swf::Tag* t : tagsOf(out.movie, C::ExportAssets))
            for (const std::string& n : swf::exportedNames(t->body)) exported.push_back(n);
        EXPECT_EQ(exported,
                  (std::vector<std::string>{"Foo", "box", "__Packages.pkg.Foo", "Fo1", "bo1", "__Packages.pkg.Fo1"}));
        const auto inits = tagsOf(out.movie, C::DoInitAction);
        ASSERT_EQ(inits.size(), 2u);
        const std::string second(inits[1]->body.begin(), inits[1]->body.end());
        EXPECT_NE(second.find(std::string("Fo1") + '\0'), std::string::npos);
        EXPECT_NE(second.find(std::string("pkg") + '\0'), std::string::npos);
        joincheck::expectFaithful(loaded, out, mode);
    }
}

}  // namespace

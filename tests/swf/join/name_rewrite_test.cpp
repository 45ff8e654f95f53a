// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/name_rewrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tag_codes.h"
#include "swf_builder.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
using swf::TagCode::DefineFont2;
using swf::TagCode::DefineFont3;
using swf::TagCode::DefineFontInfo;
using swf::TagCode::DefineFontInfo2;

// Copies as many bytes as the view counts, so a zero byte inside a std::string is kept. A plain
// literal converts to a view that stops before its terminator, so "Arial" gives five bytes.
Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- font names ----

struct FontCase {
    const char* what;
    std::uint16_t code;
    Bytes beforeName;    // up to the length byte
    // May include a terminator: in the DefineFont3 case six bytes are stored while the declared
    // name has five.
    std::string stored;  // the bytes the length byte counts
    Bytes afterName;
    std::string declared;  // what the tag names
    std::string newName;
    // A terminator that was stored has to come back and be counted again: "Arial_2" is seven
    // characters, but the length byte must then say 8.
    std::string newStored;  // what the length byte counts after the rename
};

// Takes the stored bytes as a parameter so that one case builds both the input and the expected
// body. The two differ only in the length byte and the bytes it counts. The cast keeps the low
// eight bits, so stored must not be longer than 255 bytes.
Bytes fontBody(const FontCase& c, const std::string& stored) {
    return concat({c.beforeName, {std::uint8_t(stored.size())}, bytesOf(stored), c.afterName});
}

TEST(FontName, IsReadAndReplacedWithTheRestOfTheBodyUnchanged) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // at "Arial".
    const std::string nulTerminated("Arial\0", 6);
    const FontCase cases[] = {
        {"DefineFont2", DefineFont2, Body().u16(7).u8(0x84).u8(1), "Arial", Body().u16(0).u16(0).u16(12), "Arial",
         "Helvetica", "Helvetica"},
        {"DefineFont3 with a stored terminator", DefineFont3, Body().u16(9).u8(0x8c).u8(0), nulTerminated,
         Body().u16(1).u16(4).u16(0).u8(0xaa), "Arial", "Arial_2", std::string("Arial_2\0", 8)},
        {"DefineFontInfo", DefineFontInfo, Body().u16(3), "Verdana", Body().u8(0x04).u8(65).u8(66), "Verdana", "Ver",
         "Ver"},
        {"DefineFontInfo2", DefineFontInfo2, Body().u16(3), "Times New Roman", Body().u8(0x05).u8(1).u16(65),
         "Times New Roman", "Times New Roma1", "Times New Roma1"},
        {"empty name", DefineFontInfo, Body().u16(3), "", Body().u8(0), "", "X", "X"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes body = fontBody(c, c.stored);
        EXPECT_EQ(swf::declaredFontName(c.code, body), c.declared);
        const auto renamed = swf::withFontName(c.code, body, c.newName);
        ASSERT_TRUE(renamed.has_value());
        // Comparing whole bodies catches a stale length byte as well as damage to the fields on
        // either side. "Verdana" to "Ver" shrinks the body by four bytes, so everything in
        // afterName has to move up.
        EXPECT_EQ(*renamed, fontBody(c, c.newStored));
        // Reading the result back shows that writer and reader agree on whether a terminator
        // belongs to the name.
        EXPECT_EQ(swf::declaredFontName(c.code, *renamed), c.newName);
    }
}

TEST(FontName, UnreadableOrUnsuitableInputGivesNothing) {
    const Bytes info = Body().u16(3).u8(5).str("Arial").u8(0);  // name "Arial", flags
    const Bytes font2 = Body().u16(3).u8(0).u8(0).u8(5).raw(bytesOf("Arial")).u16(0);
    struct Case {
        const char* what;
        std::uint16_t code;
        Bytes body;
    };
    // Both functions have to refuse each of these. The first two pair a body that is good for
    // DefineFontInfo with another tag code, so the code must decide before the bytes are looked
    // at. The last two count past the end, one of them by a single byte: 6 declared, 5 present.
    const Case unreadable[] = {
        {"a tag without a font name", swf::TagCode::DefineFont, info},
        {"an edit text", swf::TagCode::DefineEditText, info},
        {"empty body", DefineFontInfo, {}},
        {"no length byte", DefineFont2, Body().u16(3).u8(0).u8(0)},
        {"name past the end", DefineFontInfo, Body().u16(3).u8(9).raw(bytesOf("Arial"))},
        {"name past the end (DefineFont3)", DefineFont3, Body().u16(3).u8(0).u8(0).u8(6).raw(bytesOf("Arial"))},
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(swf::declaredFontName(c.code, c.body), std::nullopt);
        EXPECT_EQ(swf::withFontName(c.code, c.body, "Other"), std::nullopt);
    }
    // Shows that font2 itself is readable, so the refusals below can only come from the new name.
    EXPECT_EQ(swf::declaredFontName(DefineFont2, font2), "Arial");
    // A zero byte inside the name would make it read back as just "A" wherever a terminator ends
    // it. The length 3 is needed to get that byte into the string at all.
    EXPECT_EQ(swf::withFontName(DefineFont2, font2, std::string("A\0B", 3)), std::nullopt);
    EXPECT_EQ(swf::withFontName(DefineFont2, font2, std::string(256, 'x')), std::nullopt);
    // The length is a single byte, so 255 is the longest name that can be written and the 256
    // above is the first that cannot.
    EXPECT_TRUE(swf::withFontName(DefineFont2, font2, std::string(255, 'x')).has_value());
}

// ---- edit texts ----

struct EditTextFields {
    bool html = true;
    const char* text = nullptr;  // none: the text flag is clear
};

// An edit text with a font, a colour, a maximum length and a layout, so that the walk to the
// initial text passes every optional field before it.
Bytes editText(const EditTextFields& f) {
    // These bits must match what is written below, since a reader finds the text by skipping the
    // fields the flags announce. With a text the byte is 0x87, without one 0x07.
    const std::uint8_t flags = std::uint8_t(0x01 | 0x04 | 0x02 | (f.text ? 0x80 : 0));
    // The layout bit is always set. The HTML bit decides whether the text is markup at all: with
    // it clear, the same font tag has to be left alone.
    const std::uint8_t flags2 = std::uint8_t(0x20 | (f.html ? 0x02 : 0));
    Body b;
    b.u16(12).rect(0, 2000, 0, 400).u8(flags).u8(flags2);
    b.u16(5).u16(240);                    // font, height
    b.u8(1).u8(2).u8(3).u8(255);          // colour
    b.u16(100);                           // maximum length
    b.u8(0).u16(0).u16(0).u16(0).u16(0);  // layout
    // This string has no flag of its own and always stands before the initial text, so the walk
    // has to step over it even when no text follows.
    b.str("field");
    if (f.text) b.str(f.text);
    return b;
}

TEST(EditTextFonts, FaceNamesOfHtmlTextAreMapped) {
    // The keys are looked up without regard to case, but the new name is written exactly as given:
    // "times new ROMAN" becomes "Times 2".
    const std::map<std::string, std::string> renames{{"A", "A_2"}, {"B", "Bee"}, {"Times New Roman", "Times 2"}};
    struct Case {
        const char* what;
        EditTextFields input;
        const char* expectedText;  // none: nothing changes
    };
    // A face value is a comma-separated list whose entries are matched one by one and in full. In
    // " B , Other,A" the spaces around B are ignored for the lookup but kept in the output, Other
    // passes through, and the result is " Bee , Other,A_2". "AB" matches neither A nor B.
    const Case cases[] = {
        {"double quotes",
         {true, R"(<p><font face="A" size="12">hi</font></p>)"},
         R"(<p><font face="A_2" size="12">hi</font></p>)"},
        {"single quotes", {true, "<font face='A'>hi</font>"}, "<font face='A_2'>hi</font>"},
        {"a list", {true, R"(<font face="A,B">hi</font>)"}, R"(<font face="A_2,Bee">hi</font>)"},
        {"a list with spaces and an unknown name",
         {true, R"(<font face=" B , Other,A">x</font>)"},
         R"(<font face=" Bee , Other,A_2">x</font>)"},
        {"a name with spaces", {true, R"(<font face="Times New Roman">x</font>)"}, R"(<font face="Times 2">x</font>)"},
        {"a name in another case, as a player finds fonts",
         {true, R"(<font face="times new ROMAN">x</font>)"},
         R"(<font face="Times 2">x</font>)"},
        {"upper-case attribute, unquoted value",
         {true, "<FONT SIZE=3 FACE=A>x</FONT>"},
         "<FONT SIZE=3 FACE=A_2>x</FONT>"},
        {"spaces around the equals sign", {true, R"(<font face = "B">x</font>)"}, R"(<font face = "Bee">x</font>)"},
        {"two font tags",
         {true, R"(<font face="A">x</font><font color="#FF0000" face='B'>y</font>)"},
         R"(<font face="A_2">x</font><font color="#FF0000" face='Bee'>y</font>)"},
        {"a quoted '>' before the face",
         {true, R"(<font title="a>b" face="A">x</font>)"},
         R"(<font title="a>b" face="A_2">x</font>)"},
        {"a face in the text, not in a tag", {true, R"(face="A" <b>x</b>)"}, nullptr},
        {"a name only containing a key", {true, R"(<font face="AB">x</font>)"}, nullptr},
        {"an unknown name", {true, R"(<font face="Other">x</font>)"}, nullptr},
        {"an unclosed quote", {true, R"(<font face="A>x</font>)"}, nullptr},
        {"not HTML", {false, R"(<font face="A">x</font>)"}, nullptr},
        {"no initial text", {true, nullptr}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto renamed = swf::withEditTextFontsRenamed(editText(c.input), renames);
        // A text with nothing to rename gives no value rather than an equal copy, so a caller can
        // tell that the body need not be replaced.
        if (!c.expectedText) {
            EXPECT_EQ(renamed, std::nullopt);
            continue;
        }
        // Only the text is swapped in the copy, so the comparison below also covers the flags, the
        // font, the colour and the layout.
        EditTextFields expected = c.input;
        expected.text = c.expectedText;
        ASSERT_TRUE(renamed.has_value());
        EXPECT_EQ(*renamed, editText(expected));
    }
}

TEST(EditTextFonts, OnlyTheTextChangesWhereItStands) {
    const std::map<std::string, std::string> renames{{"A", "Longer A"}};
    Bytes body = editText({true, R"(<font face="A">x</font>)"});
    // "Longer A" is seven bytes longer than "A", so these two bytes have to move back by seven and
    // still be there.
    body.insert(body.end(), {0xAA, 0xBB});  // whatever a file keeps after the text stays
    Bytes expected = editText({true, R"(<font face="Longer A">x</font>)"});
    expected.insert(expected.end(), {0xAA, 0xBB});
    EXPECT_EQ(swf::withEditTextFontsRenamed(body, renames), expected);
}

TEST(EditTextFonts, NamesThatWouldBreakTheMarkupAreNotWritten) {
    // One face is quoted and one is not, because what may be written depends on how the value is
    // delimited.
    const EditTextFields fields{true, R"(<font face="A">x</font><font face=B>y</font>)"};
    struct Case {
        const char* what;
        std::map<std::string, std::string> renames;
        std::optional<std::string> expectedText;
    };
    // The first three map only A, and refusing that leaves nothing changed, hence no value. In the
    // last, "A 2" fits between quotes, while an unquoted "B 2" would end at the space. That face
    // keeps its old name and the other is still renamed, so a refusal holds for one face and not
    // for the whole text.
    const Case cases[] = {
        {"a quote", {{"A", "A\"2"}}, std::nullopt},
        {"a comma", {{"A", "A,2"}}, std::nullopt},
        {"an angle bracket", {{"A", "A>"}}, std::nullopt},
        {"a space where the value is not quoted",
         {{"A", "A 2"}, {"B", "B 2"}},
         R"(<font face="A 2">x</font><font face=B>y</font>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto renamed = swf::withEditTextFontsRenamed(editText(fields), c.renames);
        if (!c.expectedText) {
            EXPECT_EQ(renamed, std::nullopt);
            continue;
        }
        ASSERT_TRUE(renamed.has_value());
        EXPECT_EQ(*renamed, editText({true, c.expectedText->c_str()}));
    }
}

TEST(EditTextFonts, TruncatedBodiesGiveNothing) {
    const Bytes whole = editText({true, R"(<font face="A">x</font>)"});
    const std::map<std::string, std::string> renames{{"A", "Z"}};
    // Without this, the loop would pass even if the body could never be renamed for some other
    // reason.
    ASSERT_TRUE(swf::withEditTextFontsRenamed(whole, renames).has_value());
    // Tries every shorter length, from an empty body to one that lacks just the last byte.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(swf::withEditTextFontsRenamed(std::span(whole).first(size), renames), std::nullopt);
    }
}

// ---- exports ----

Bytes exports(const std::vector<std::pair<std::uint16_t, std::string>>& entries) {
    Body b;
    // The count goes first and must equal the number of id and name pairs after it. The cast
    // limits a list to 65535 entries.
    b.u16(std::uint16_t(entries.size()));
    for (const auto& [id, name] : entries) b.u16(id).str(name);
    return b;
}

// ---- texts of code ----

// What code holds as a text: the name itself (a TextFormat's font), a style sheet, HTML.
TEST(CodeTextFonts, FontNamesInTextsOfCodeAreMapped) {
    const std::map<std::string, std::string> renames{{"Face", "Face 2"}, {"Mono", "Mono 3"}};
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // none: nothing changes
    };
    // A name counts in three places: as the entire text, in the value of a font-family property,
    // and in a face attribute. The entire text must match exactly but for case, so " Face" stays,
    // while spaces after a font-family colon do not matter. Both new names contain a space, which
    // a style sheet value takes without quotes and an unquoted face attribute does not.
    const Case cases[] = {
        {"the name", "Face", "Face 2"},
        {"the name in another case", "FACE", "Face 2"},
        {"a name with spaces around it is no font's", " Face", nullptr},
        {"a sentence holding the name", "Face the music", nullptr},
        {"a longer name", "Faces", nullptr},
        {"another font", "Fame", nullptr},
        {"CSS", ".big { font-family: Face; font-size: 30px; }", ".big { font-family: Face 2; font-size: 30px; }"},
        {"CSS at the block's end", "p{font-family:face}", "p{font-family:Face 2}"},
        {"CSS in capitals, quoted names, a list", "a { FONT-FAMILY : \"Face\", 'Mono',_sans }",
         "a { FONT-FAMILY : \"Face 2\", 'Mono 3',_sans }"},
        {"CSS over lines, two rules", ".a {\n font-family: Face\n}\n.b { font-family: Mono; }",
         ".a {\n font-family: Face 2\n}\n.b { font-family: Mono 3; }"},
        {"CSS naming it as another property's value", ".a { content: Face; }", nullptr},
        {"CSS naming another font", ".a { font-family: Facet; }", nullptr},
        {"a font-family without a colon", "font-family Face;", nullptr},
        {"HTML", "<font face='Face' size='30'>", "<font face='Face 2' size='30'>"},
        {"HTML and CSS in one text", "<font face=\"mono\">x</font> p { font-family: Face }",
         "<font face=\"Mono 3\">x</font> p { font-family: Face 2 }"},
        {"HTML naming it in its text only", "<b>Face</b>", nullptr},
        {"an unquoted face cannot take a name with a space", "<font face=Face>x</font>", nullptr},
        {"empty", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> renamed = swf::withCodeTextFontsRenamed(c.text, renames);
        // The branch is needed because a std::string must not be built from a null pointer.
        if (c.expected)
            EXPECT_EQ(renamed, std::optional<std::string>(c.expected));
        else
            EXPECT_EQ(renamed, std::nullopt);
    }
}

TEST(CodeTextFonts, NamesThatWouldBreakTheStyleSheetAreNotWritten) {
    // Each of these has a meaning in a style sheet. A semicolon would end the declaration, a brace
    // the rule, and a comma would turn one font into two.
    for (const char* bad : {"A;B", "A}", "A,B", "A\"", "A:B"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(swf::withCodeTextFontsRenamed("p { font-family: Face; }",
                                                std::map<std::string, std::string>{{"Face", bad}}),
                  std::nullopt);
    }
}

TEST(CodeTextFonts, AFontNameIsFoundAsAWordInAnyCase) {
    // A letter or digit next to the name makes it part of a longer word, as in "Interface" or
    // "Face2". A name starting with an underscore is found even straight after a letter, as in
    // "x_sans". An empty name is never found. This is looser than renaming: "face of the moon"
    // mentions Face, though a sentence like it is not rewritten.
    const struct {
        const char* text;
        const char* name;
        bool mentioned;
    } cases[] = {
        {"Face", "Face", true},
        {"face of the moon", "Face", true},
        {"font: 'FACE';", "Face", true},
        {"Faces", "Face", false},
        {"Interface", "Face", false},
        {"Face2", "Face", false},
        {"My Face 3", "Face 3", true},
        {"_sans", "_sans", true},
        {"x_sans", "_sans", true},
        {"", "Face", false},
        {"Face", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.name);
        EXPECT_EQ(swf::mentionsFontName(c.text, c.name), c.mentioned);
    }
    // The key folds capitals and keeps the spaces, so spellings that differ only in case share one
    // key.
    EXPECT_EQ(swf::fontNameKey("Times New ROMAN"), "times new roman");
}

TEST(Exports, NamesAreListedAndMapped) {
    const Bytes body = exports({{4, "clip"}, {9, "__Packages.pkg.Name"}, {11, "sound"}});
    EXPECT_EQ(swf::exportedNames(body), (std::vector<std::string>{"clip", "__Packages.pkg.Name", "sound"}));

    struct Case {
        const char* what;
        std::map<std::string, std::string> renames;
        std::optional<Bytes> expected;
    };
    // Unlike font names, export names are matched with their case and in full: "Clip" does not
    // match "clip", nor does "pkg" match part of the dotted name. Mapping a name to itself changes
    // nothing and so gives no value. A zero byte is refused because it would end the name early.
    const Case cases[] = {
        {"one name, longer",
         {{"clip", "clip_input2"}},
         exports({{4, "clip_input2"}, {9, "__Packages.pkg.Name"}, {11, "sound"}})},
        {"two names",
         {{"__Packages.pkg.Name", "__Packages.pkg.Nam1"}, {"sound", "s"}},
         exports({{4, "clip"}, {9, "__Packages.pkg.Nam1"}, {11, "s"}})},
        {"no name matches", {{"Clip", "x"}, {"pkg", "pk1"}}, std::nullopt},
        {"a name mapped to itself", {{"clip", "clip"}}, std::nullopt},
        {"a new name with a zero byte", {{"clip", std::string("c\0p", 3)}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(swf::withExportsRenamed(body, c.renames), c.expected);
    }
}

TEST(Exports, TruncatedBodiesGiveNothing) {
    const Bytes whole = exports({{4, "clip"}, {9, "other"}});
    // The renamed entry is the last one, so every cut falls before its end.
    const std::map<std::string, std::string> renames{{"other", "x"}};
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const auto part = std::span(whole).first(size);
        // Names read before the cut are dropped too: with "clip" whole and "other" cut short, the
        // list is still empty.
        EXPECT_TRUE(swf::exportedNames(part).empty());
        EXPECT_EQ(swf::withExportsRenamed(part, renames), std::nullopt);
    }
}

// ---- same-length names ----

TEST(SameLengthRename, KeepsTheLengthAndAvoidsTakenNames) {
    // Both ends are included: range("Fo", 1, 9) gives the nine names Fo1 to Fo9, which are all the
    // one-digit candidates for "Foo".
    auto range = [](std::string_view prefix, int from, int to) {
        std::set<std::string> names;
        for (int i = from; i <= to; ++i) names.insert(std::string(prefix) + std::to_string(i));
        return names;
    };
    // Takes the set by value, so the names are added to a copy of its own.
    auto with = [](std::set<std::string> a, std::initializer_list<std::string> more) {
        a.insert(more);
        return a;
    };
    struct Case {
        const char* what;
        std::string name;
        std::set<std::string> taken;
        std::optional<std::string> expected;
    };
    // A counter starting at 1 overwrites the end of the name and widens to the left: Fo1 to Fo9,
    // then F10. At least one byte of the name must remain, so "ab" has no candidate after a9. The
    // cut must also fall between UTF-8 characters. In "a\xc3\xa9" one digit would split the
    // two-byte character, so the first candidate is a10; in "\xc3\xa9x" two digits would split it,
    // so nothing is left after nine.
    const Case cases[] = {
        {"first candidate", "Foo", {"Foo"}, "Fo1"},
        {"skips taken names", "Foo", {"Foo", "Fo1", "Fo2"}, "Fo3"},
        {"a wider counter once one digit is used up", "Foo", with(range("Fo", 1, 9), {"Foo"}), "F10"},
        {"wider still", "Foo", with(range("Fo", 1, 9), {"F10", "F11"}), "F12"},
        {"never the name itself", "Fo1", {}, "Fo2"},
        {"a dotted class name", "__Packages.pkg.Name", {"__Packages.pkg.Name"}, "__Packages.pkg.Nam1"},
        {"two bytes", "ab", {}, "a1"},
        {"two bytes, all taken", "ab", range("a", 1, 9), std::nullopt},
        {"one byte is too short", "A", {}, std::nullopt},
        {"empty", "", {}, std::nullopt},
        {"the counter does not split a character", "\xc3\xa9x", range("\xc3\xa9", 1, 9), std::nullopt},
        {"the counter replaces a whole character", "a\xc3\xa9", {}, "a10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto renamed = swf::sameLengthRename(c.name, c.taken);
        EXPECT_EQ(renamed, c.expected);
        if (!renamed) continue;
        EXPECT_EQ(renamed->size(), c.name.size());
        // The expected value already fixes the name; these checks hold every case to the same
        // rules, including that the old name is refused even when it is not in the taken set.
        EXPECT_FALSE(c.taken.contains(*renamed));
        EXPECT_NE(*renamed, c.name);
    }
}

TEST(SameLengthRename, FindsAFreeNameAmongManyTaken) {
    std::set<std::string> taken{"Widget"};
    for (int i = 0; i < 500; ++i) {
        // Always starts from the original name, so only the growing set moves the counter on. It
        // passes through Widge1 to Widge9 and Widg10 to Widg99 and ends at Wid500.
        const auto next = swf::sameLengthRename("Widget", taken);
        ASSERT_TRUE(next.has_value());
        ASSERT_EQ(next->size(), 6u);
        ASSERT_FALSE(taken.contains(*next));
        taken.insert(*next);
    }
    // The first name plus 500 new ones; a repeated name would have left the set smaller.
    EXPECT_EQ(taken.size(), 501u);
}

}  // namespace

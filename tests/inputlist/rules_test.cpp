// SPDX-License-Identifier: GPL-3.0-or-later
// The input list's pure rules: folder-name safety, name patterns, derived attributes, the
// open dialog's result string and the sample list's scrambling.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "core/error_report.h"
#include "core/settings_store.h"
#include "form_fixture.h"
#include "inputlist/file_attributes.h"
#include "inputlist/name_rules.h"
#include "inputlist/open_dialog_result.h"
#include "inputlist/scramble.h"
#include "qt_print.h"

namespace vantorel {
namespace {

using namespace AddFolder;

// Checks both forms of a name, text and UTF-8 bytes, at the borders of the refused ranges: 0x1F
// against 0x20, 0x7E against 0x7F, and 0x9F against 0xA0.
TEST(FolderNameSafety, CodePointsBelow32QuestionMarkAnd127To159AreUnsafe) {
    struct Case {
        char32_t code;
        bool unsafe;
    };
    const Case cases[] = {{0x01, true},  {0x09, true},  {0x1F, true},    {0x20, false},   {'>', false},    {'?', true},
                          {'@', false},  {0x7E, false}, {0x7F, true},    {0x80, true},    {0x85, true},    {0x9F, true},
                          {0xA0, false}, {0xE9, false}, {0x20AC, false}, {0x4E2D, false}, {0x1F600, false}};
    for (const Case& c : cases) {
        // Ordinary letters on both sides show that a bad character is found inside a name, not
        // just at its start or end.
        const QString name = QStringLiteral("a") + QString::fromUcs4(&c.code, 1) + QStringLiteral("b");
        EXPECT_EQ(HasUnsafeChars(name), c.unsafe) << "U+" << std::hex << unsigned(c.code);
        // The byte form has to be judged by code points, not byte by byte: U+20AC is E2 82 AC, and
        // its middle byte lies between 127 and 159 although the character is accepted.
        EXPECT_EQ(HasUnsafeChars(name.toUtf8()), c.unsafe) << "bytes of U+" << std::hex << unsigned(c.code);
    }
    EXPECT_FALSE(HasUnsafeChars(QString()));
    EXPECT_FALSE(HasUnsafeChars(QByteArray()));
}

TEST(FolderNameSafety, BytesThatAreNotUtf8AndLoneSurrogatesAreUnsafe) {
    // In order: a byte UTF-8 does not use, a sequence cut short, two overlong spellings of the
    // slash, an encoded surrogate, a value above U+10FFFF, and a continuation byte with nothing
    // before it.
    for (const char* raw : {"\xff", "ab\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80x"})
        EXPECT_TRUE(HasUnsafeChars(QByteArray(raw))) << raw;
    // A surrogate without its partner is no character. The pair that makes up U+1F600 in the test
    // above is accepted, so surrogates are refused only when alone.
    const QChar lone[] = {QChar(u'a'), QChar(char16_t(0xD800)), QChar(u'b')};
    EXPECT_TRUE(HasUnsafeChars(QString(lone, 3)));
}

TEST(Utf8Validity, AcceptsEveryWellFormedSequenceAndRefusesTheRest) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    // The valid cases reach up to F4 8F BF BF, which is U+10FFFF, the last code point. C1 BF and
    // E0 9F BF are overlong forms of U+007F and U+07FF, ED BF BF is a surrogate, and E2 28 A1 has
    // a second byte that continues nothing.
    const Case cases[] = {{"", true},
                          {"plain.swf", true},
                          {"caf\xc3\xa9", true},
                          {"\xe2\x82\xac", true},
                          {"\xf0\x9f\x98\x80", true},
                          {"\xf4\x8f\xbf\xbf", true},
                          {"\xc3", false},
                          {"\xc1\xbf", false},
                          {"\xe0\x9f\xbf", false},
                          {"\xed\xbf\xbf", false},
                          {"\xf5\x80\x80\x80", false},
                          {"\xe2\x28\xa1", false},
                          {"\xbf", false}};
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(QByteArray(c.bytes)), c.valid) << c.bytes;
}

TEST(NamePatterns, MatchLikeADirectorySearchIgnoringCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A star may stand for nothing, as in ".swf", and must be able to stretch past an early match,
    // as in "x.swf.swf". A question mark takes exactly one character. "*.*" accepts names without
    // a dot and even the empty name, which a literal reading of the dot would refuse.
    const Case cases[] = {{"movie.swf", "*.swf", true},
                          {"MOVIE.SWF", "*.swf", true},
                          {"Movie.Swf", "*.swf", true},
                          {"movie.swf.txt", "*.swf", false},
                          {"movieswf", "*.swf", false},
                          {".swf", "*.swf", true},
                          {"a.b.swf", "*.swf", true},
                          {"movie.swfx", "*.swf", false},
                          {"noextension", "*.*", true},
                          {"a.txt", "*.*", true},
                          {"", "*.*", true},
                          {"ab.swf", "?b.swf", true},
                          {"abc.swf", "?b.swf", false},
                          {"x.swf.swf", "*.swf", true},
                          {"\xc3\x89T\xc3\x89.SWF", "*.swf", true}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(QString::fromUtf8(c.name), QString::fromLatin1(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST(DerivedAttributes, EachBitComesFromOneFactOfThePlatform) {
    struct Case {
        const char* name;
        PathFacts facts;
        int expected;
    };
    // The values are sums. In these cases the first fact adds 1024, the second 16, the third 32
    // and a false fourth 1, while a leading dot in the name adds 2. So ".movie.swf" that cannot be
    // written gives 32 + 2 + 1 = 35, and ".link" to a file gives 1024 + 32 + 2 = 1058.
    const Case cases[] = {
        {"movie.swf", {false, false, true, true}, 32},   {".movie.swf", {false, false, true, true}, 34},
        {".movie.swf", {false, false, true, false}, 35}, {"movie.swf", {false, false, true, false}, 33},
        {"folder", {false, true, false, true}, 16},      {".folder", {false, true, false, true}, 18},
        {"link", {true, true, false, true}, 1040},       {".link", {true, false, true, true}, 1058},
        {"dangling", {true, false, false, true}, 1024},  {"pipe", {false, false, false, true}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(deriveAttributes(QString::fromLatin1(c.name), c.facts), c.expected) << c.name;
    // Nothing here is a system entry, so the junction values 22 and 1046 never arise.
    for (const Case& c : cases) EXPECT_EQ(deriveAttributes(QString::fromLatin1(c.name), c.facts) & kAttrSystem, 0);
}

TEST(DerivedAttributes, AreReadFromRealFilesFoldersAndLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + u'/';
    // The mode is set with chmod() after the file exists, because the mode fopen() gives depends
    // on the process's umask.
    auto touch = [&](const char* name, mode_t mode) {
        const QByteArray path = (base + QString::fromLatin1(name)).toUtf8();
        FILE* f = std::fopen(path.constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
    };
    touch("plain.swf", 0644);
    touch(".hidden.swf", 0644);
    touch(".locked.swf", 0444);
    ASSERT_EQ(::mkdir((base + QStringLiteral("sub")).toUtf8().constData(), 0755), 0);
    // The link targets are relative, so they resolve from the folder that holds the links,
    // whatever the current directory is.
    ASSERT_EQ(::symlink("sub", (base + QStringLiteral("tosub")).toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("plain.swf", (base + QStringLiteral(".tofile")).toUtf8().constData()), 0);
    struct Case {
        const char* name;
        int expected;
    };
    // A closing separator must not change the answer. The system follows a link when its path ends
    // in one, so "tosub/" keeps its 1024 only if the link is examined without it. ".tofile" is
    // hidden by its own name, although its target's name has no dot.
    for (const Case& c : {Case{"plain.swf", 32}, Case{".hidden.swf", 34}, Case{".locked.swf", 35}, Case{"sub", 16},
                          Case{"sub/", 16}, Case{"tosub", 1040}, Case{"tosub/", 1040}, Case{".tofile", 1058}})
        EXPECT_EQ(Attributes(base + QString::fromLatin1(c.name)), c.expected) << c.name;
    // A missing path has to throw, because no number is free to mean failure: 0 is already the
    // answer for a pipe.
    EXPECT_THROW(Attributes(base + QStringLiteral("missing")), StepFailure);
    EXPECT_THROW(Attributes(QString()), StepFailure);
}

// One closing separator is ignored when the last name is taken, and the root has an empty last
// name. Only a path made up of separators alone counts as the root, so the empty path does not.
TEST(PathNames, LastNameAndTheRoot) {
    EXPECT_EQ(lastName(QStringLiteral("/a/b")), QStringLiteral("b"));
    EXPECT_EQ(lastName(QStringLiteral("/a/.b/")), QStringLiteral(".b"));
    EXPECT_EQ(lastName(QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(lastName(QStringLiteral("/")), QString());
    for (const char* root : {"/", "//", "///"}) EXPECT_TRUE(IsRootFolder(QString::fromLatin1(root))) << root;
    for (const char* other : {"", "/a", "a/", "//a/"}) EXPECT_FALSE(IsRootFolder(QString::fromLatin1(other))) << other;
}

// Built from a character because a C string literal ends at its first NUL and would give empty
// text instead.
QString nul() { return QString(QChar(0)); }

TEST(OpenDialogResult, OnePickIsThePathAndSeveralAreTheFolderAndTheirNames) {
    struct Case {
        QStringList picks;
        QString result;
        QStringList paths;
    };
    // Several picks become the shared folder and then the names, with a NUL between the parts. The
    // order of the picks and any repeats survive, and no picks give an empty result that reads
    // back as no paths.
    const Case cases[] = {
        {{}, QString(), {}},
        {{"/music/one.swf"}, "/music/one.swf", {"/music/one.swf"}},
        // One pick is taken unchanged, doubled separators and all.
        {{"/music//odd.swf"}, "/music//odd.swf", {"/music//odd.swf"}},
        {{"/music/typed-but-missing"}, "/music/typed-but-missing", {"/music/typed-but-missing"}},
        {{"/m/a.swf", "/m/b.swf", "/m/a.swf"},
         "/m" + nul() + "a.swf" + nul() + "b.swf" + nul() + "a.swf",
         {"/m/a.swf", "/m/b.swf", "/m/a.swf"}},
        // Picks in the root: the folder already ends in a separator; normalising undoes the pair.
        {{"/a.swf", "/b.swf", "/c.swf"},
         "/" + nul() + "a.swf" + nul() + "b.swf" + nul() + "c.swf",
         {"/a.swf", "/b.swf", "/c.swf"}},
        // Picks from different folders keep their whole paths below the folder they share.
        {{"/m/x/a.swf", "/m/y/b.swf"}, "/m" + nul() + "x/a.swf" + nul() + "y/b.swf", {"/m/x/a.swf", "/m/y/b.swf"}},
        {{"/m1/a.swf", "/m2/b.swf"}, "/" + nul() + "m1/a.swf" + nul() + "m2/b.swf", {"/m1/a.swf", "/m2/b.swf"}},
        // A folder name that begins like another is not its parent.
        {{"/ab/a.swf", "/abc/b.swf"}, "/" + nul() + "ab/a.swf" + nul() + "abc/b.swf", {"/ab/a.swf", "/abc/b.swf"}},
    };
    // Each case is checked in both directions, so what one function writes is what the other
    // reads.
    for (const Case& c : cases) {
        EXPECT_EQ(openDialogResult(c.picks), c.result) << c.picks.join(',').toStdString();
        EXPECT_EQ(pathsFromOpenResult(c.result), c.paths) << c.picks.join(',').toStdString();
    }
    // The folder part is joined with one more separator and normalised in one pass: a pair
    // becomes one, three in a row become two.
    EXPECT_EQ(pathsFromOpenResult("/m/" + nul() + "a.swf"), (QStringList{"/m/a.swf"}));
    // The text joined here is "/m///a.swf". The first two separators shrink to one and the third
    // is kept, which leaves two; repeating the pass would leave one.
    EXPECT_EQ(pathsFromOpenResult("/m//" + nul() + "a.swf"), (QStringList{"/m//a.swf"}));
}

TEST(Scrambling, EveryByteFrom1To255SurvivesAtEveryKeyPosition) {
    const QByteArray key = Main::kSampleListKey;
    ASSERT_EQ(key.size(), 8);
    // The leading 'x' bytes slide the values along the key. The value `code` meets key position
    // (shift + code - 1) % 8, so over the eight shifts each value meets each position once.
    for (int shift = 0; shift < key.size(); ++shift) {
        QByteArray text(shift, 'x');
        for (int code = 1; code <= 255; ++code) text.append(static_cast<char>(code));
        const QByteArray scrambled = Main::ScrambleText(text, key);
        ASSERT_EQ(scrambled.size(), text.size());
        // Sums stay within 1 to 255, so text without a zero byte gives none when scrambled.
        EXPECT_FALSE(scrambled.contains('\0')) << "shift " << shift;
        EXPECT_EQ(Main::UnscrambleText(scrambled, key), text) << "shift " << shift;
    }
}

TEST(Scrambling, SumsOver255WrapTo1AndDifferencesBelow1WrapTo255) {
    struct Case {
        int plain;
        char keyChar;
        int scrambled;
    };
    // 't' is 116, 'a' 97.
    const Case cases[] = {{140, 't', 1}, {139, 't', 255}, {141, 't', 2}, {255, 't', 116},
                          {1, 't', 117}, {158, 'a', 255}, {159, 'a', 1}, {97, 'a', 194}};
    for (const Case& c : cases) {
        // One byte of key and one of text leave nothing to position, so each case tests the
        // arithmetic alone.
        const QByteArray key(1, c.keyChar);
        const QByteArray plain(1, static_cast<char>(c.plain));
        // Without the cast, a char that is signed would show values above 127 as negative and miss
        // the table.
        EXPECT_EQ(static_cast<unsigned char>(Main::ScrambleText(plain, key)[0]), c.scrambled) << c.plain;
        EXPECT_EQ(Main::UnscrambleText(QByteArray(1, static_cast<char>(c.scrambled)), key), plain) << c.plain;
    }
}

TEST(Scrambling, WalksTheKeyCyclicallyAndYieldsOncePerByte) {
    const QByteArray text("aaaaaaaaaa");
    int yields = 0;
    // The text is two bytes longer than the key, so bytes 9 and 10 meet 't' and 'i' again. The
    // callback must run ten times, once for each byte.
    const QByteArray scrambled = Main::ScrambleText(text, "tilbrace", [&] { ++yields; });
    EXPECT_EQ(yields, text.size());
    // The key written out past its end, so the expected values need no index arithmetic of their
    // own. The first is 97 + 116 = 213.
    const char key[] = "tilbracetil";
    for (int i = 0; i < text.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(scrambled[i]), ('a' + key[i]) > 255 ? 'a' + key[i] - 255 : 'a' + key[i]);
}

TEST(Scrambling, LongTextsRoundTripAndAnEmptyKeyIsRefused) {
    QByteArray text;
    // Runs through 1 to 255 over and over and leaves out zero, which the scrambling has no place
    // for.
    for (int i = 0; i < 70000; ++i) text.append(static_cast<char>(1 + i % 255));
    EXPECT_EQ(Main::UnscrambleText(Main::ScrambleText(text, "tilbrace"), "tilbrace"), text);
    // An empty key has no byte to add or take away, so both directions refuse it. Empty text is no
    // error and gives an empty result.
    EXPECT_THROW(Main::ScrambleText("abc", QByteArray()), StepFailure);
    EXPECT_THROW(Main::UnscrambleText("abc", QByteArray()), StepFailure);
    EXPECT_EQ(Main::ScrambleText(QByteArray(), "tilbrace"), QByteArray());
}

// Adds nothing to its base; it gives the storage test the fixture's set-up under a name of its
// own.
class StoredBytes : public testing::FormFixture {};

TEST_F(StoredBytes, EveryByteValueComesBackExactlyAndTextReadsAsUtf8) {
    QByteArray all;
    for (int round = 0; round < 3; ++round)
        for (int code = 0; code <= 255; ++code) all.append(static_cast<char>(code));
    // Values a settings file could misread: zero bytes, nothing at all, text that looks like the
    // mark QSettings writes for byte arrays, and separators, quotes and backslashes. The fallback
    // "absent" shows that a stored empty value is not taken for a missing one.
    for (const QByteArray& value : {all, QByteArray(), QByteArray("@ByteArray(x)"), QByteArray(" , = ; \" \\ ")}) {
        SettingsStore::putBytes(QStringLiteral("Snapshot"), value);
        EXPECT_EQ(SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent"), value);
    }
    // Only a name that was not stored gives the fallback.
    EXPECT_EQ(SettingsStore::getBytes(QStringLiteral("Nothing"), "False"), QByteArray("False"));
    SettingsStore::put(QStringLiteral("Texty"), QStringLiteral("caf\u00e9"));
    // A value stored as text comes back as its UTF-8 bytes, so the single character U+00E9 becomes
    // C3 A9.
    EXPECT_EQ(SettingsStore::getBytes(QStringLiteral("Texty"), {}), QByteArray("caf\xc3\xa9"));
    // An empty byte value reads as empty text too: start-up records the samples again.
    SettingsStore::putBytes(QStringLiteral("Snapshot"), QByteArray());
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Snapshot"), QStringLiteral("absent")), QString());
}

}  // namespace
}  // namespace vantorel

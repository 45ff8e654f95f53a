// SPDX-License-Identifier: GPL-3.0-or-later
// The order of names within a folder: case ignored, numbers by value, ties by the exact bytes,
// the same for text and for the bytes a file system stores, whatever the process's locale, and
// total for bytes that are not UTF-8.
#include "inputlist/name_order.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "qt_print.h"

namespace vantorel {
namespace {

using AddFolder::compareNames;

// Both names are zero-terminated literals whose length is found by the QByteArray constructor, so
// a name in these tables cannot hold a zero byte. The order from `first` to `second` is strict: a
// pair of equal names would fail the checks below.
struct Pair {
    const char* first;  // comes before `second`
    const char* second;
    const char* why;
};

// Every pair holds valid UTF-8, so text and bytes must agree on it.
const Pair kTextPairs[] = {
    {"part2", "part10", "numbers by value"},
    {"part9.swf", "part10.swf", "numbers by value before the ending"},
    {"Part2", "part10", "case ignored, then numbers by value"},
    {"part1", "part02", "a leading zero changes no value"},
    {"part02", "part2", "equal values: the exact bytes decide"},
    {"part002", "part02", "equal values: the exact bytes decide"},
    {"a0", "a00", "equal values: the shorter bytes first"},
    {"x99999999999999999999999", "x100000000000000000000000", "numbers longer than any machine word"},
    {"v1.9", "v1.10", "every number by its own value"},
    {"v1.10", "v2.1", "the first number first"},
    {"alpha", "Beta", "case ignored (by bytes B would come first)"},
    {"Beta", "beta", "case alone: the exact bytes decide"},
    {"BETA", "Beta", "case alone: the exact bytes decide"},
    {"", "a", "the empty name first"},
    {"file", "file1", "a name before its longer forms"},
    {"file", "file.swf", "a name before its longer forms"},
    {"file.swf", "file1.swf", "a dot before a number"},
    {"file-2", "file10", "a dash before a number"},
    {"file10", "fileA", "a number before a letter"},
    {"a_b", "ab", "an underscore before the letters, as they are folded to small ones"},
    {"Zeta",
     "\xc3\xa9"
     "clair",
     "letters beyond ASCII after z, by their code points"},
    {"\xc3\xa9"
     "clair",
     "\xc3\x89"
     "mile",
     "case ignored beyond ASCII (by bytes \xc3\x89 would come first)"},
    {"\xc3\x84rger", "\xc3\xa4rger", "case alone beyond ASCII: the exact bytes decide"},
    {"\xce\xb1\xce\xb2\xce\xb3", "\xce\x91\xce\x92\xce\x94", "Greek letters case folded"},
    {"\xe2\x84\xaa"
     "a",
     "kb", "the Kelvin sign folds to k"},
    {"Ia",
     "\xc4\xb1"
     "a",
     "I folds to i, as everywhere but in Turkish text"},
    {"ia", "Ib", "I folds to i, as everywhere but in Turkish text"},
    {"a\xef\xbf\xbd", "a\xf0\x9f\x98\x80", "code points, not UTF-16 units (U+FFFD before U+1F600)"},
    {"a\xee\x80\x80", "a\xf0\x9f\x98\x80", "code points, not UTF-16 units (U+E000 before U+1F600)"},
    {"x15", "x1002", "a first difference inside a number: the whole number counts"},
    {"movie-0099", "movie-100", "a first difference inside a number: the whole number counts"},
    {"a\xc3\xa9"
     "a",
     "a\xc3\x89"
     "b",
     "a first difference inside a character: the whole character counts"},
    {"x\xf0\x90\x90\xa8"
     "a",
     "x\xf0\x90\x90\x80"
     "b",
     "the same beyond U+FFFF (Deseret letters, case folded)"},
    {"disc 2", "disc 10", "numbers by value after a space"},
    {"track7 (2)", "track7 (10)", "every number by its own value"},
};

// Bytes that are not UTF-8 stand each for themselves, after every character below U+DC80.
const Pair kBytePairs[] = {
    {"a\xc3\xa9", "a\xc3", "a cut sequence is a byte of its own, after the character it starts"},
    {"a\xfe", "a\xff", "stray bytes by their values"},
    {"a\xff", "a\xf0\x9f\x98\x80", "a stray byte before characters above U+DCFF"},
    {"/", "\xc0\xaf", "an overlong form is no slash"},
    {"\xe2\x82\xac", "\xed\xa0\x80", "an encoded surrogate is three stray bytes"},
    {"a1\xff", "a02\xfe", "numbers by value beside stray bytes"},
    {"a02\xfe", "a2\xfe", "equal values beside stray bytes: the exact bytes decide"},
    {"x\x80", "X\x81", "case ignored before stray bytes"},
};

// Checks one pair in both directions and each name against itself. Pairs with stray bytes must
// pass `asText` as false, because QString::fromUtf8 puts U+FFFD in place of what it cannot decode:
// "a\xfe" and "a\xff" would become the same text and could no longer come one before the other.
void expectInOrder(const Pair& pair, bool asText) {
    const QByteArray first(pair.first), second(pair.second);
    // Just the sign counts; a result may be any negative or positive number.
    EXPECT_LT(compareNames(first, second), 0) << pair.why << ": " << pair.first << " | " << pair.second;
    // The swapped call catches a comparison that answers "less" both ways, which std::sort cannot
    // work with.
    EXPECT_GT(compareNames(second, first), 0) << pair.why << ": " << pair.second << " | " << pair.first;
    // The second array is built anew from the literal, so equality has to come from the bytes and
    // not from a shared buffer.
    EXPECT_EQ(compareNames(first, QByteArray(pair.first)), 0) << pair.first;
    if (!asText) return;
    // QString holds UTF-16, where U+1F600 starts with the unit 0xD83D. That is below 0xFFFD, so
    // comparing unit by unit would reverse the code point pairs of the table and fail here,
    // although the byte checks above had passed.
    const QString firstText = QString::fromUtf8(first), secondText = QString::fromUtf8(second);
    EXPECT_LT(compareNames(firstText, secondText), 0) << pair.why << " (text): " << pair.first << " | " << pair.second;
    EXPECT_GT(compareNames(secondText, firstText), 0) << pair.why << " (text): " << pair.second << " | " << pair.first;
    EXPECT_EQ(compareNames(firstText, QString(firstText)), 0) << pair.first;
}

TEST(NameOrder, PairsComeInTheOrderPeopleReadThem) {
    for (const Pair& pair : kTextPairs) expectInOrder(pair, true);
    for (const Pair& pair : kBytePairs) expectInOrder(pair, false);
}

// A folder's names as a file manager lists them.
const std::vector<std::string> kSorted = {
    "00 intro.swf",
    "1.swf",
    "2.swf",
    "10.swf",
    "alpha.swf",
    "Beta.swf",
    "part1.swf",
    "Part2.swf",
    "part002.swf",
    "part2.swf",
    "part9.swf",
    "part10.swf",
    "part100.swf",
    "Part100a.swf",
    "raw\xfe.swf",
    "raw\xff.swf",
    "zeta.swf",
    "\xc3\xa9"
    "clair.swf",
    "\xc3\x89"
    "mile.swf",
};

// Sorts the whole list from two different starting orders and expects the same result. This goes
// beyond the pairs, since a comparison can be right for each pair and still not fit together over
// many names.
TEST(NameOrder, SortsAFolderOfNamesIntoOneOrderWhateverTheirFirstOrder) {
    std::vector<std::string> shuffled = kSorted;
    std::reverse(shuffled.begin(), shuffled.end());
    // After the reversal, index 7 of the 19 names is part10.swf. The rotation puts it first, so
    // the names run down from there to "00 intro.swf" and then from the last name down to
    // part100.swf. The list needs at least seven names for this iterator to be valid.
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    for (int round = 0; round < 2; ++round) {
        std::vector<QByteArray> names;
        // The length is passed along, so the bytes are taken as they are, stray ones included.
        for (const std::string& name : shuffled) names.emplace_back(name.data(), qsizetype(name.size()));
        // std::sort does not keep the order of names that compare equal. One fixed result
        // therefore needs different names never to compare as 0, which is why ties such as part002
        // and part2 are settled by their bytes.
        std::sort(names.begin(), names.end(),
                  [](const QByteArray& a, const QByteArray& b) { return compareNames(a, b) < 0; });
        std::vector<std::string> sorted;
        for (const QByteArray& name : names) sorted.push_back(name.toStdString());
        EXPECT_EQ(sorted, kSorted);
        // The second round starts from the opposite order.
        std::reverse(shuffled.begin(), shuffled.end());
    }
    // The same as text, for the names that are UTF-8.
    QStringList text, expected;
    // The two "raw" names are left out because as text both would read "raw", U+FFFD, ".swf". That
    // leaves 17 names.
    for (const std::string& name : kSorted)
        if (name.find("raw") != 0) expected.append(QString::fromStdString(name));
    // Takes every second name from the end, here indexes 16, 14 down to 0; the next loop takes 15,
    // 13 down to 1. The two starts differ by one, so each name is added exactly once.
    for (qsizetype i = expected.size() - 1; i >= 0; i -= 2) text.append(expected[i]);
    for (qsizetype i = expected.size() - 2; i >= 0; i -= 2) text.append(expected[i]);
    std::sort(text.begin(), text.end(), [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    EXPECT_EQ(text, expected);
}

// Runs both tables again under Turkish settings. The helper uses EXPECT checks, which do not leave
// the function, so the lines that restore the locales are reached even when a pair fails.
TEST(NameOrder, TheLocaleOfTheProcessChangesNothing) {
    const QLocale before;
    // Called with a null pointer, setlocale just reports the current setting. It is copied into a
    // string because a later call may overwrite the returned storage.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    // Turkish folds I to a dotless i; a locale's own collation would also move accented letters.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // On a system without this locale the call returns null and changes nothing, so the run then
    // differs by Qt's default locale alone.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");  // where the system has it
    for (const Pair& pair : kTextPairs) expectInOrder(pair, true);
    for (const Pair& pair : kBytePairs) expectInOrder(pair, false);
    // Both locales belong to the whole process, so tests that run later would inherit them if they
    // were not put back.
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// The sample files: the list recorded at start-up, loading it, and the samples the build draws.
#include "inputlist/samples.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <set>

#include "app/form1_samples.h"
#include "core/error_report.h"
#include "core/settings_store.h"
#include "input_list_fixture.h"
#include "inputlist/folder_scan.h"
#include "inputlist/scramble.h"
#include "join/invariants.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "wait_limits.h"

namespace vantorel {
namespace {

// The tests compare this text as a whole, so it must match the program's question character for
// character.
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you can view them "
    "before working with them)?");

// Works on a Samples folder beside the test's program folder. The folder does not exist until a
// test makes it, which is what the cases of a missing folder rely on.
class Samples : public testing::InputListForm {
protected:
    QString samples() const { return programFolder() + QStringLiteral("/Samples"); }
    QString sample(const QString& name) const { return samples() + u'/' + name; }
    // Creates the folder with its first file; mkpath is content when it is already there. Three
    // bytes are enough, since these tests look at paths and at whether files exist.
    void writeSample(const QString& name) {
        QDir().mkpath(samples());
        QFile file(sample(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("FWS");
    }
    // Reads the stored list back as plain text: full paths joined by |. The fallback "absent"
    // tells a value that was never stored from a stored empty list.
    QString recorded() {
        return QString::fromUtf8(
            Main::UnscrambleText(SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent"), Main::kSampleListKey));
    }
    // Counts the folder question alone, so a test can compare it with the total number of messages
    // to see whether an error was reported too.
    int questions() const {
        int asked = 0;
        for (const auto& shown : dialogs.messages)
            if (shown.text == kQuestion) ++asked;
        return asked;
    }
};

TEST_F(Samples, StartUpRecordsEveryFileOfTheSamplesFolderScrambled) {
    for (const char* name : {"b.swf", "a notes.txt", "~tilde.swf", "caf\u00e9.swf"})
        writeSample(QString::fromUtf8(name));
    // A subfolder must not be recorded, which the count of 4 below confirms.
    QDir().mkpath(sample(QStringLiteral("folder")));
    load();
    const QByteArray stored = SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent");
    EXPECT_NE(stored, QByteArray()) << "stored";
    EXPECT_FALSE(stored.contains(samples().toUtf8())) << "the stored list is scrambled";
    QStringList expected;
    // The expected order is taken from the program's own listing, so this test checks that the
    // order is kept, not which order it is.
    for (const QString& name : AddFolder::GetFolderFiles(samples(), QStringLiteral("*.*")))
        expected.append(sample(name));
    // Also guards against a listing that returns nothing, where both sides of the next check could
    // agree on an empty list.
    EXPECT_EQ(expected.size(), 4);
    EXPECT_EQ(recorded(), expected.join(u'|')) << "full paths in listing order, joined by |";
}

// Both a missing and an empty folder store an empty value instead of leaving it unset. An empty
// value does not count as recorded, so the third start picks up first.swf.
TEST_F(Samples, AnEmptyOrMissingSamplesFolderRecordsAnEmptyListAtEveryStart) {
    load();
    EXPECT_EQ(SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent"), QByteArray());
    QDir().mkpath(samples());
    load();
    EXPECT_EQ(SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent"), QByteArray());
    writeSample(QStringLiteral("first.swf"));
    load();
    EXPECT_EQ(recorded(), sample(QStringLiteral("first.swf")));
}

// Once a list with entries is stored, later starts keep it, and later.swf stays out.
TEST_F(Samples, ARecordedListIsNeverRecordedAgain) {
    writeSample(QStringLiteral("first.swf"));
    load();
    writeSample(QStringLiteral("later.swf"));
    load();
    EXPECT_EQ(recorded(), sample(QStringLiteral("first.swf")));
}

TEST_F(Samples, LoadingAppendsTheRecordedSamplesThatExistAndAsks) {
    for (const char* name : {"one.swf", "two.swf", "gone.swf", "text.txt"}) writeSample(QString::fromLatin1(name));
    load();
    // Taken before the changes to the folder, so it still names gone.swf and does not know
    // added-later.swf. Loading must leave out both: the first no longer exists, the second was
    // never recorded.
    const QStringList recordedPaths = recorded().split(u'|');
    QFile::remove(sample(QStringLiteral("gone.swf")));
    writeSample(QStringLiteral("added-later.swf"));
    // An entry that is already in the list stays first, and the samples are added after it.
    fill({"/mine.swf"});
    window().PushButton10->click();
    QStringList expected{"/mine.swf"};
    for (const QString& path : recordedPaths)
        if (!path.endsWith(QLatin1String("gone.swf"))) expected.append(path);
    EXPECT_EQ(items(), expected);
    // A fatal check, because the next lines index into the messages.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kQuestion);
    EXPECT_EQ(dialogs.messages[0].title, window().applicationTitle());
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(openedUrls.empty()) << "No opens nothing";
}

TEST_F(Samples, LoadingTwiceAppendsOnceButAsksTwiceAndYesOpensTheFolder) {
    writeSample(QStringLiteral("one.swf"));
    writeSample(QStringLiteral("two.swf"));
    load();
    // The answers are used in order: the first click gets Yes and opens the folder, the second
    // gets No. That makes two questions but one opened address.
    dialogs.messageAnswers = {MessageAnswer::Yes, MessageAnswer::No};
    window().PushButton10->click();
    window().PushButton10->click();
    EXPECT_EQ(inputs().count(), 2);
    EXPECT_EQ(questions(), 2);
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls[0], QUrl::fromLocalFile(samples() + u'/'));
}

// Entries are compared exactly, so ONE.SWF does not keep one.swf from being added. The upper-case
// path needs no file behind it, as it is put into the list directly.
TEST_F(Samples, AnEntryDifferingOnlyInLetterCaseDoesNotCountAsListed) {
    writeSample(QStringLiteral("one.swf"));
    load();
    const QString upper = sample(QStringLiteral("ONE.SWF"));
    fill({upper});
    window().PushButton10->click();
    EXPECT_EQ(items(), (QStringList{upper, sample(QStringLiteral("one.swf"))}));
    EXPECT_TRUE(Main::ListContains(*window().inputList, upper));
    EXPECT_FALSE(Main::ListContains(*window().inputList, upper.toLower() + u'x'));
    inputs().clear();
    EXPECT_FALSE(Main::ListContains(*window().inputList, upper));
}

TEST_F(Samples, WithoutSamplesNothingIsAppendedButTheQuestionStands) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no samples folder", [] {}},
        {"no recorded list at all",
         [] {
             // Removes the value from the settings file behind the store's back. The temporary
             // QSettings writes its change when it is destroyed at the end of the statement,
             // before the next line reads the value.
             QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harnwick"),
                       QStringLiteral("Harnwick"))
                 .remove(QStringLiteral("Vantorel/Snapshot"));
             ASSERT_EQ(SettingsStore::getBytes(QStringLiteral("Snapshot"), "absent"), QByteArray("absent"));
         }},
    };
    for (const Case& c : cases) {
        // Start-up comes before prepare(), because it stores a list, even an empty one, and would
        // undo the removal.
        load();
        c.prepare();
        dialogs.messages.clear();
        openedUrls.clear();
        dialogs.messageAnswers = {MessageAnswer::Yes};
        window().PushButton10->click();
        EXPECT_EQ(inputs().count(), 0) << c.what;
        EXPECT_EQ(questions(), 1) << c.what;
        EXPECT_EQ(dialogs.messages.size(), 1u) << c.what << ": no report";
        EXPECT_EQ(openedUrls.size(), 1u) << c.what << ": Yes still asks the file manager";
    }
}

TEST_F(Samples, AFailureDuringLoadingIsReportedAndKeepsWhatWasAppended) {
    writeSample(QStringLiteral("one.swf"));
    load();
    dialogs.onMessage = [](const testing::FakeDialogs::Shown& shown) {
        // Throws for the question alone. The report that follows is a message as well, and
        // throwing there too would break the error handling under test.
        if (shown.buttons == MessageButtons::YesNo) throw StepFailure(QStringLiteral("Out of string space"));
    };
    window().PushButton10->click();
    EXPECT_EQ(items(), (QStringList{sample(QStringLiteral("one.swf"))}));
    // The question is recorded before it fails, so it comes first and the report second. The
    // sample was appended before the question, which is why it stays in the list.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              errorReportText(QStringLiteral("Out of string space"),
                              QStringLiteral("in Quobrix2021/08/31.Form1.PushButton10_Click "), 100));
}

// The samples that the build draws beside the program.
TEST(BuiltSamples, ReadBackCleanlyAndAreSmallAnimationsOfDifferentSizes) {
    // The path is fixed when the test is compiled, so the samples must have been built into that
    // folder before this runs.
    const QString folder = QStringLiteral(VANTOREL_PROGRAM_DIR "/Samples");
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.swf")}, QDir::Files);
    while (it.hasNext()) files.append(it.next());
    ASSERT_GE(files.size(), 3) << "the build writes the samples to " << folder.toStdString();
    // Equal sizes collapse into one element, so the set is as large as the file list just when no
    // two stages match.
    std::set<std::pair<int, int>> stages;
    int recoloured = 0;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const swf::Movie movie = swf::readMovieFile(path.toStdString());
        EXPECT_TRUE(movie.warnings.empty());
        EXPECT_TRUE(movie.endTagPresent);
        EXPECT_TRUE(swf::checkInvariants(movie, swf::buildCharacterTable(movie)).empty());
        EXPECT_GE(movie.header.frameCount, 8);
        EXPECT_EQ(movie.frameCountFromTags(), movie.header.frameCount);
        EXPECT_LT(QFileInfo(path).size(), 4096) << "small";
        stages.insert({movie.header.stage.width().count(), movie.header.stage.height().count()});
        // Every frame after the first moves something: a PlaceObject2 with the move flag.
        int moves = 0;
        bool recolours = false;
        for (const swf::Tag& tag : movie.tags) {
            // The empty check comes first, as the flags are read from the first byte of the body.
            if (tag.code != 26 || tag.body.empty()) continue;
            if (tag.body[0] & 0x01) ++moves;
            // In the SWF format this bit of PlaceObject2 says that a colour transform follows.
            if (tag.body[0] & 0x08) recolours = true;
        }
        // The moves are counted over the whole file: with 8 frames, at least 7 are needed.
        EXPECT_GE(moves, movie.header.frameCount - 1);
        // Adds at most 1 for each file, however many of its tags change a colour.
        recoloured += recolours;

        QProcess dump;
        dump.start(QStringLiteral(SWFDUMP_PATH), {QStringLiteral("-D"), path});
        // Returns false when the tool cannot be started as well as when it takes too long.
        ASSERT_TRUE(dump.waitForFinished(testing::kChildWaitMs));
        // Checked before the exit code, which has no meaning after a crash.
        EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        EXPECT_TRUE(dump.readAllStandardOutput().contains("ShowFrame"));
    }
    EXPECT_EQ(stages.size(), static_cast<std::size_t>(files.size())) << "each sample has a stage of its own size";
    EXPECT_GE(recoloured, 2) << "shapes change colour";
}

}  // namespace
}  // namespace vantorel

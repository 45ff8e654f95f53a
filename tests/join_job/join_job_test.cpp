// SPDX-License-Identifier: GPL-3.0-or-later
// "Start Joining" from end to end through the window, with the tools the program carries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "join_fixture.h"
#include "join_job/join_commands.h"
#include "join_job/shell32.h"
#include "wait_limits.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel::testing {
namespace {

// Drives a join through the real window and checks what the user and the disk see afterwards. A
// test writes small movies into a scratch folder, adds them to the window's list, calls join() and
// then looks at the recorded messages, the joined file, its notes and the folder for working
// files. JoinFixture owns the window, the folders and the recorded dialogs, which the tests share
// through JoinJob's helpers. Actions that must happen in the middle of a job are registered before
// join(), because join() returns only when the job is over. Messages pile up across joins, so a
// test that joins twice clears them or looks at the last one.
const QString kJoinFail = QStringLiteral(
    "Join fail.\r\n\r\nPlease check your files or try to combine less files, smaller files or change order in list.");
// The head ends without a line break, so a path added to it brings its own "\r\n" in front, and
// the tail follows the last path directly. Two paths a and b give head, "\r\n" a, "\r\n" b, tail.
const QString kUnreadableHead = QStringLiteral("Done.\r\nThe following files could not be read:");
const QString kUnreadableTail = QStringLiteral("\r\n\r\nPlease remove file/s from the list and try again.");

// Adds helpers but no state of its own: whatever changes during a test lives in JoinFixture, in
// the window or on disk.
class JoinJob : public JoinFixture {
protected:
    // Three small inputs of 1, 2 and 3 frames with texts of their own.
    QStringList threeInputs() {
        // Frame counts and texts differ so that an input that is lost, doubled or out of place
        // changes the joined movie and shows up in the comparison.
        return {writeInput(QStringLiteral("one.swf"), smallMovie(1, "first")),
                writeInput(QStringLiteral("two.swf"), smallMovie(2, "second")),
                writeInput(QStringLiteral("three.swf"), smallMovie(3, "third"))};
    }

    // Only the wanted button is checked; the other one is cleared by Qt's auto-exclusive grouping.
    // A test that switches the grouping off must set both buttons itself.
    void selectMode(swf::JoinMode mode) {
        (mode == swf::JoinMode::Concatenate ? form->Option1 : form->Option2)->setChecked(true);
    }

    // The window is idle again and nothing of the job is left in the TempFolder.
    void expectIdleAndClean() {
        // Meant for the time after join() has returned: while the closing message is up, the busy
        // flag is still set and the first check would fail.
        EXPECT_FALSE(form->joinState.JoinBusy);
        EXPECT_EQ(form->MousePointer(), kPointerDefault);
        EXPECT_EQ(form->ProgressBar1->value(), 0);
        EXPECT_EQ(form->ProgressBar1->caption(), QStringLiteral("Progress Bar"));
        EXPECT_TRUE(form->joinState.workFolder.isEmpty());
        // Wants the folder completely empty, so a test that puts something of its own there has to
        // check the leftovers itself.
        EXPECT_EQ(entriesOf(tempFolder()), QStringList{}) << "working files left behind";
    }

    // Gives the texts recorded since the list was last cleared, in the order shown. Comparing the
    // whole list with one text therefore also proves that no second message appeared.
    QStringList messageTexts() const { return dialogs.messageTexts(); }

    // The notes take the joined file's base name, so joined.swf has joined.txt next to it.
    QString notesPath() const { return outputFolder() + QStringLiteral("/joined.txt"); }

    // A join whose notes file is not empty: the first input steps through its frames, which keeps
    // the joined file at its rate, and the other does not share it.
    QStringList inputsWithNotes(const QString& fastName = QStringLiteral("fast.swf")) {
        // Rates are 8.8 fixed point, as in the SWF header: 12 << 8 is 3072, or 12 frames per
        // second, and 24 << 8 is 6144, or 24. The order matters, since the slow input must come
        // first to set the joined rate and so cause a note about the fast one.
        return {writeInput(QStringLiteral("slow.swf"), smallMovie(1, "slow", 12 << 8, true)),
                writeInput(fastName, smallMovie(2, "fast", 24 << 8))};
    }

    // Joins the inputs in each mode; the output must be the engine's own join of them.
    void expectJoinedInEachMode(const QStringList& inputs) {
        // Both rounds use the same window, so the second one also shows that a finished join
        // leaves the window fit for another.
        for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack}) {
            SCOPED_TRACE(mode == swf::JoinMode::Concatenate ? "concatenate" : "stack");
            // Without clearing the messages and the list, the second round would see two "Done."
            // texts and join six inputs instead of three.
            dialogs.messages.clear();
            form->inputList->clear();
            addItems(inputs);
            selectMode(mode);
            join();
            EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
            expectJoinedOf(inputs, mode);
            expectIdleAndClean();
            EXPECT_EQ(form->inputList->count(), inputs.size()) << "the job never changes the list";
        }
    }
};

TEST_F(JoinJob, JoinsThreeInputsInEachMode) { expectJoinedInEachMode(threeInputs()); }

// Real files go through the same check as the built ones. The test is skipped, not failed, when
// one of them is absent.
TEST_F(JoinJob, JoinsCorpusFilesInEachMode) {
    const QString corpus = QStringLiteral(VANTOREL_SHARED_DIR "/corpus/tags");
    const QStringList names{QStringLiteral("DefineShape.swf"), QStringLiteral("DefineSprite.swf"),
                            QStringLiteral("DoAction-CS6.swf")};
    // All names are checked before the first copy. GTEST_SKIP returns from the test at once, so no
    // half-filled input list reaches the join.
    for (const QString& name : names)
        if (!QFile::exists(corpus + u'/' + name)) GTEST_SKIP() << "shared corpus not found at " << corpus.toStdString();
    QStringList inputs;
    for (const QString& name : names) {
        // The copy's name starts with "corpus ", which puts a space into the input paths as well.
        // The path is appended first so that inputs.back() can name the copy's target.
        inputs << scratchFolder() + QStringLiteral("/corpus ") + name;
        ASSERT_TRUE(QFile::copy(corpus + u'/' + name, inputs.back()));
    }
    expectJoinedInEachMode(inputs);
}

// No mode is chosen here, so the expected result also rests on a new window starting with
// Concatenate.
TEST_F(JoinJob, ASingleInputIsJoinedAlone) {
    const QString only = writeInput(QStringLiteral("only.swf"), smallMovie(2, "alone"));
    addItems({only});
    join();
    EXPECT_EQ(lastMessage(), QStringLiteral("Done."));
    expectJoinedOf({only}, swf::JoinMode::Concatenate);
}

// What the combine tool says about a join goes beside the joined file; the closing message stays.
TEST_F(JoinJob, TheToolsNotesGoBesideTheJoinedFileAndLeaveWithTheNextJoin) {
    const QString notes = outputFolder() + QStringLiteral("/joined.txt");
    // The first input steps through its frames, which keeps the joined file at its rate; the second does not share it.
    const QString slow = writeInput(QStringLiteral("slow.swf"), smallMovie(1, "slow", 12 << 8, true));
    const QString fast = writeInput(QStringLiteral("fast.swf"), smallMovie(2, "fast", 24 << 8));
    // The slow input goes first: the joined movie keeps its 12 frames per second, and the 24 of
    // the other one is what the notes have to mention.
    addItems({slow, fast});
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no notes file";
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The notes open with the path of the joined file, and an input's line is a dash followed by
    // the input's full path as it stands in the list.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Notes on ") + outputPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("- ") + fast + QStringLiteral(" plays at 12 frames per second")))
        << text.toStdString();
    expectIdleAndClean();

    // A join with nothing to say leaves no notes behind, not even the earlier ones.
    form->inputList->clear();
    // With the slow input alone there is no second rate to tell about, so this join has no notes
    // and the file of the first join has to go.
    addItems({slow});
    join();
    // The first join's message was not cleared, so only the last text belongs to this join.
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Done."));
    EXPECT_FALSE(QFile::exists(notes));
}

// Older code of two versions that a player runs otherwise: in both of the window's modes each
// input plays as a movie of its own, which keeps its version, and the notes beside the joined
// file say which inputs are carried and why.
TEST_F(JoinJob, InputsWhoseCodeNeedsItsOwnVersionAreCarriedInEachMode) {
    // Both inputs run at 24 frames per second and step through their frames, so they differ in the
    // version of their code and not in rate.
    const QString older = writeInput(QStringLiteral("six.swf"), smallMovie(1, "six", 24 << 8, true, 6));
    const QString newer = writeInput(QStringLiteral("eight.swf"), smallMovie(2, "eight", 24 << 8, true, 8));
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack}) {
        SCOPED_TRACE(mode == swf::JoinMode::Concatenate ? "concatenate" : "stack");
        // The list is emptied for the second mode, while the messages are kept; that is why the
        // check below reads the last one.
        form->inputList->clear();
        addItems({older, newer});
        selectMode(mode);
        join();
        EXPECT_EQ(messageTexts().last(), QStringLiteral("Done."));
        expectJoinedOf({older, newer}, mode);
        QFile file(outputFolder() + QStringLiteral("/joined.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no notes file";
        const QString text = QString::fromUtf8(file.readAll());
        // The first text runs on to the version number, while the second stops at "so that" and
        // leaves the rest of its sentence open.
        for (const QString& line :
             {QStringLiteral("- ") + older +
                  QStringLiteral(
                      " plays in a separate part of the joined movie, so that its code, made for SWF version 6,"),
              QStringLiteral("- ") + newer + QStringLiteral(" plays in a separate part of the joined movie, so that")})
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
        expectIdleAndClean();
    }
}

// Three kinds of unreadable input are mixed with good ones: a file that is no movie, a path with
// no file behind it and a file of zero bytes.
TEST_F(JoinJob, UnreadableInputsAreNamedInListOrderAndTheOthersJoined) {
    const QStringList good = threeInputs();
    const QString text = writeInput(QStringLiteral("notes.swf"), fixtures::Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    const QString deleted = writeInput(QStringLiteral("deleted.swf"), smallMovie(1, "gone"));
    const QString empty = writeInput(QStringLiteral("empty.swf"), {});
    // The file is written first and then removed, so the list holds a plausible path that no
    // longer leads anywhere.
    ASSERT_TRUE(QFile::remove(deleted));
    // The last input is unreadable too: its dump must not stay behind either.
    addItems({good[0], text, good[1], deleted, good[2], empty});
    join();
    // The bad inputs hold places 2, 4 and 6 of the list, and the message names them in that order.
    EXPECT_EQ(messageTexts(),
              QStringList{kUnreadableHead + "\r\n" + text + "\r\n" + deleted + "\r\n" + empty + kUnreadableTail});
    // The expected movie is built from the good inputs alone, so skipping a bad one must not
    // disturb the order of the rest.
    expectJoinedOf(good, swf::JoinMode::Concatenate);
    expectIdleAndClean();
}

// When not one input can be read, the general failure text is shown in place of the list of
// unreadable files, and no output is made.
TEST_F(JoinJob, NoReadableInputIsAFailure) {
    const QString text = writeInput(QStringLiteral("a.swf"), fixtures::Bytes{'n', 'o'});
    addItems({text, scratchFolder() + QStringLiteral("/missing.swf")});
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Join fail.\r\n\r\nPlease check your files or try to combine "
                                                         "less files, smaller files or change order in list.")});
    EXPECT_FALSE(QFile::exists(outputPath()));
    expectIdleAndClean();
}

TEST_F(JoinJob, AStaleOutputThatCannotBeReplacedIsNoSuccess) {
    // A folder named joined.swf can be neither removed nor written over; its mere existence
    // must not pass for a finished join.
    ASSERT_TRUE(QDir().mkpath(outputPath()));
    addItems(threeInputs());
    join();
    // Exactly one message may appear: a failure to write the output must not be followed by a
    // "Done." of its own.
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Join fail."))) << lastMessage().toStdString();
    expectIdleAndClean();
}

TEST_F(JoinJob, AnExistingOutputIsReplacedWithoutAQuestion) {
    QFile old(outputPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // If the new movie is shorter than these 100000 bytes, a writer that did not truncate or
    // replace the file would leave x bytes behind it, and the comparison below would fail.
    old.write(QByteArray(100000, 'x'));
    old.close();
    const QStringList inputs = threeInputs();
    addItems(inputs);
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    expectJoinedOf(inputs, swf::JoinMode::Concatenate);
}

TEST_F(JoinJob, NeitherModeSelectedJoinsNothing) {
    // Qt does not let the checked button of an exclusive group be unchecked, so the grouping has
    // to go before setChecked(false) can take effect.
    form->Option1->setAutoExclusive(false);
    form->Option2->setAutoExclusive(false);
    form->Option1->setChecked(false);
    form->Option2->setChecked(false);
    addItems(threeInputs());
    join();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Join fail.")));
    // The inputs are all readable here, so the missing mode is the only reason for the failure and
    // for the absent output.
    EXPECT_FALSE(QFile::exists(outputPath()));
    expectIdleAndClean();
}

TEST_F(JoinJob, EarlyEndingsChangeNothingButTheMessage) {
    // One file plays two parts: it is the list item in the cases that need one, and in the last
    // case the text given as the folder.
    const QString aFile = writeInput(QStringLiteral("plain.swf"), smallMovie(1, "x"));
    // Each case is a reason to stop before any work begins, with the one message it must give.
    const struct {
        const char* description;
        bool withItems;
        QString folder;
        QString message;
    } cases[] = {
        {"empty list", false, outputFolder(), QStringLiteral("No files added.")},
        {"empty folder text", true, QString(), QStringLiteral("Folder does not exist. Please select another folder.")},
        {"missing folder", true, outputFolder() + QStringLiteral("/nothing"),
         QStringLiteral("Folder does not exist. Please select another folder.")},
        {"folder text names a file", true, aFile,
         QStringLiteral("Folder does not exist. Please select another folder.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        dialogs.messages.clear();
        form->inputList->clear();
        if (c.withItems) addItems({aFile});
        form->Text2->setText(c.folder);
        // Caption, value and pointer are set to things a finished job does not leave behind (it
        // leaves "Progress Bar", 0 and the default pointer). A check that came after the job had
        // started, and then cleaned up, would be caught by this.
        form->ProgressBar1->setCaption(QStringLiteral("left as it was"));
        form->ProgressBar1->setValue(33);
        form->setMousePointer(kPointerCustom);
        join();
        EXPECT_EQ(messageTexts(), QStringList{c.message});
        EXPECT_EQ(dialogs.messages.front().title, form->applicationTitle());
        EXPECT_EQ(dialogs.messages.front().icon, MessageIcon::None);
        EXPECT_FALSE(form->joinState.JoinBusy);
        EXPECT_EQ(form->MousePointer(), kPointerCustom);
        EXPECT_EQ(form->ProgressBar1->caption(), QStringLiteral("left as it was"));
        EXPECT_EQ(form->ProgressBar1->value(), 33);
        // No working folder may be left by a join that was turned away.
        EXPECT_EQ(entriesOf(tempFolder()), QStringList{});
        EXPECT_FALSE(QFile::exists(outputPath()));
    }
}

TEST_F(JoinJob, FolderTextWithTrailingOrDoubledSeparators) {
    const QStringList inputs = threeInputs();
    addItems(inputs);
    // For an output folder ending in "/out" the three texts end in "/out/", "/out//" and "//out".
    // The last is made on a copy because QString::replace changes the string it is called on.
    for (const QString& text : {outputFolder() + QStringLiteral("/"), outputFolder() + QStringLiteral("//"),
                                QString(outputFolder()).replace(QStringLiteral("/out"), QStringLiteral("//out"))}) {
        SCOPED_TRACE(text.toStdString());
        // Without this, the file from the previous spelling could pass for the result of a join
        // that wrote somewhere else.
        QFile::remove(outputPath());
        dialogs.messages.clear();
        form->Text2->setText(text);
        join();
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
        expectJoinedOf(inputs, swf::JoinMode::Concatenate);
        // The folder must hold the joined file alone: no notes, since these inputs give no reason
        // for any, and no file under an odd name made from the separators.
        EXPECT_EQ(entriesOf(outputFolder()), QStringList{QStringLiteral("joined.swf")});
    }
}

TEST_F(JoinJob, ASecondClickDuringAJobIsIgnored) {
    const QStringList inputs = threeInputs();
    addItems(inputs);
    bool busyAtSecondClick = false;
    // 99 is a count the test cannot reach, so the later check for 0 also proves that the action
    // ran.
    std::size_t messagesAtSecondClick = 99;
    onceWhileJoining([&] {
        busyAtSecondClick = form->joinState.JoinBusy;
        messagesAtSecondClick = dialogs.messages.size();
        // The click arrives while the first job is still on the call stack, let in by the job's
        // own handling of window messages.
        form->PushButton11->click();
        EXPECT_EQ(dialogs.messages.size(), messagesAtSecondClick) << "the ignored click shows nothing";
        EXPECT_TRUE(form->joinState.JoinBusy) << "and does not end the running job's busy state";
    });
    join();
    // The flag starts as false, so true means both that the action ran and that the job was marked
    // busy at that moment.
    EXPECT_TRUE(busyAtSecondClick);
    EXPECT_EQ(messagesAtSecondClick, 0u);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    expectJoinedOf(inputs, swf::JoinMode::Concatenate);
    expectIdleAndClean();
}

TEST_F(JoinJob, AnItemAppendedDuringAJobIsNotJoined) {
    const QStringList inputs = threeInputs();
    const QString late = writeInput(QStringLiteral("late.swf"), smallMovie(4, "late"));
    addItems(inputs);
    // The item is added once the job is running. The job must go by the list as it stood at the
    // start, or the fourth movie would appear in the output.
    onceWhileJoining([&] { addItems({late}); });
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    expectJoinedOf(inputs, swf::JoinMode::Concatenate);
    // The late item is left out of the join but stays in the list: three inputs and one more make
    // 4.
    EXPECT_EQ(form->inputList->count(), 4);
}

TEST_F(JoinJob, ShowsItsProgressAndResetsEverythingBeforeTheClosingMessage) {
    const QStringList inputs = threeInputs();
    addItems(inputs);
    QStringList captions;
    std::vector<double> values;
    bool alwaysHourglass = true;
    // Only changes are recorded, so a caption or value that holds over many yields counts once and
    // the sequences can be compared directly.
    onEveryYield([&] {
        if (captions.isEmpty() || captions.back() != form->ProgressBar1->caption())
            captions << form->ProgressBar1->caption();
        if (values.empty() || values.back() != form->ProgressBar1->value())
            values.push_back(form->ProgressBar1->value());
        // The result is carried along with &&, so a single yield without the busy pointer keeps it
        // false to the end.
        alwaysHourglass = alwaysHourglass && form->isBusy();
    });
    struct AtMessage {
        int pointer;
        double value;
        QString caption;
        bool busy;
    };
    std::vector<AtMessage> atMessage;
    // Runs when the message is shown and takes down the window's state at that moment, which can
    // no longer be told once join() has returned.
    dialogs.onMessage = [&](const FakeDialogs::Shown&) {
        atMessage.push_back({form->MousePointer(), form->ProgressBar1->value(), form->ProgressBar1->caption(),
                             form->joinState.JoinBusy});
    };
    join();
    EXPECT_TRUE(alwaysHourglass);
    EXPECT_EQ(captions, (QStringList{"Processing: one.swf", "Processing: two.swf", "Processing: three.swf"}));
    // The values seen rise through the probing stages, (i - 2/3) * 80 / 3 as each input's turn
    // lets window messages run, to 80 for the combine, on with the combine tool's progress, and to
    // 100 after it.
    ASSERT_GE(values.size(), 5u);
    // The first three values belong to the three inputs being probed; whatever follows belongs to
    // the combine and must lie from 80 to 100.
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) {
            EXPECT_GT(values[k], values[k - 1]);
        }
        if (k < 3) {
            // With k counted from 0 the formula gives 1 * 80 / 9 = 8.89, 4 * 80 / 9 = 35.56 and 7
            // * 80 / 9 = 62.22. The tolerance only allows for rounding of the doubles.
            EXPECT_NEAR(values[k], (3.0 * double(k + 1) - 2) * 80 / 9, 1e-9) << k;
        } else {
            EXPECT_GE(values[k], 80) << k;
            EXPECT_LE(values[k], 100) << k;
        }
    }
    // The last yield still sees 100. The reset to 0 comes after it and is checked through the
    // state taken at the message.
    EXPECT_EQ(values.back(), 100);
    ASSERT_EQ(atMessage.size(), 1u);
    EXPECT_EQ(atMessage[0].pointer, kPointerDefault);
    EXPECT_EQ(atMessage[0].value, 0);
    EXPECT_EQ(atMessage[0].caption, QStringLiteral("Progress Bar"));
    // As long as the flag is set, a click on the join button is ignored, so no second job can
    // start while the first one's message is open.
    EXPECT_TRUE(atMessage[0].busy) << "the busy flag is cleared only after the message";
    EXPECT_EQ(dialogs.messages[0].title, form->applicationTitle());
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    expectIdleAndClean();
}

// The bar follows the combine tool: between the 80 of the finished probing and the 100 after
// the combine it takes the values the tool's progress gives, rising, while the caption stays
// the one the probing left.
TEST_F(JoinJob, TheBarMovesWithTheCombineToolsProgress) {
    QStringList inputs;
    // Some 4 MB of output: the tool tells its writing in many steps.
    for (int i = 0; i < 4; ++i) inputs << writeInput(QStringLiteral("large%1.swf").arg(i), fixtures::largeMovie(400));
    addItems(inputs);
    std::vector<double> values;
    QStringList captionsDuringTheCombine;
    // Listens to the bar itself and not to the job's yields, so steps between two yields are seen
    // too. The value is read from the bar because QProgressBar's signal carries an int, while this
    // bar holds fractions.
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&] {
        values.push_back(form->ProgressBar1->value());
        if (values.back() > 80 && values.back() < 100) captionsDuringTheCombine << form->ProgressBar1->caption();
    });
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    // Finds where the combine begins and ends in the recorded values. The exact comparison works
    // because 80 and 100 are whole numbers that a double holds exactly.
    const auto start = std::find(values.begin(), values.end(), 80.0);
    const auto end = std::find(values.begin(), values.end(), 100.0);
    // Must stop the test on failure, since start + 1 below is undefined when start is the end of
    // the vector.
    ASSERT_NE(start, values.end()) << "the combine starts at 80";
    ASSERT_NE(end, values.end());
    // Leaves out both the 80 and the 100, so only the values the tool's progress produced are
    // counted.
    const std::vector<double> during(start + 1, end);
    EXPECT_GE(during.size(), 10u) << "the bar moved during the combine";
    for (std::size_t k = 0; k < during.size(); ++k) {
        // The first value has no predecessor in this range and is compared with the 80 that came
        // before it.
        EXPECT_GT(during[k], k == 0 ? 80 : during[k - 1]) << k;
        EXPECT_LT(during[k], 100) << k;
    }
    captionsDuringTheCombine.removeDuplicates();
    // large3.swf is the last of the inputs numbered 0 to 3, so its caption is the one still
    // standing while the tool runs.
    EXPECT_EQ(captionsDuringTheCombine, QStringList{QStringLiteral("Processing: large3.swf")});
    expectIdleAndClean();
}

TEST_F(JoinJob, WorksInAPrivateFolderThatNoOneElseCanEnter) {
    addItems(threeInputs());
    // A program planted in the shared folder under a tool's name is never run.
    const QString planted = tempFolder() + QStringLiteral("/swfcombine");
    QFile trap(planted);
    ASSERT_TRUE(trap.open(QIODevice::WriteOnly));
    // If this script ran, it would leave a file with its own path plus ".ran", which is looked for
    // after the join.
    trap.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    trap.close();
    // The script must be executable, or its not having run would prove nothing.
    trap.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString seen;
    QStringList inside;
    // The working folder's name and contents are read during the job, because the name is cleared
    // and the folder removed at its end.
    onceWhileJoining([&] {
        seen = form->joinState.workFolder;
        inside = entriesOf(seen);
    });
    join();
    EXPECT_EQ(lastMessage(), QStringLiteral("Done."));
    EXPECT_TRUE(seen.startsWith(tempFolder() + QStringLiteral("/vantorel-"))) << seen.toStdString();
    for (const char* name : {"swfcombine", "swfdump", "swfi.sh"}) EXPECT_TRUE(inside.contains(name)) << name;
    EXPECT_FALSE(QFile::exists(planted + QStringLiteral(".ran")));
    // The planted file has to remain, so the shared check for an empty folder cannot be used here.
    EXPECT_EQ(entriesOf(tempFolder()), QStringList{QStringLiteral("swfcombine")}) << "the planted file is left alone";
    EXPECT_FALSE(QFileInfo::exists(seen));
}

TEST_F(JoinJob, HostilePathNamesReachTheToolsUnchanged) {
    // The names hold what a shell or an option parser would act on: spaces, both kinds of quotes,
    // variables, command substitution, a line break, leading dashes, separators and letters
    // outside ASCII.
    const QString names[] = {
        QStringLiteral("with space.swf"),
        QStringLiteral("it's \"q\".swf"),
        QStringLiteral("$HOME $(id).swf"),
        QStringLiteral("`id`.swf"),
        QStringLiteral("new\nline.swf"),
        QStringLiteral("-a.swf"),
        QStringLiteral("-t"),
        QStringLiteral("ünï ; & |.swf"),
    };
    QStringList inputs;
    for (const QString& name : names) {
        // Taken before the path is appended, so n counts from 0. The frames alternate 1, 2, 1, 2
        // and the texts run from "input 0" to "input 7", which tells the inputs apart in the
        // joined movie.
        const int n = int(inputs.size());
        inputs << writeInput(name, smallMovie(1 + n % 2, "input " + std::to_string(n)));
    }
    // Output and working folders with hostile names too.
    const QString hostileTemp = tempFolder() + QStringLiteral("/t 'q' $x `id`\n-");
    ASSERT_TRUE(QDir().mkpath(hostileTemp));
    // TEMP points into the oddly named folder until the end of the test, so the tools' own paths
    // get the same treatment as the inputs.
    ScopedEnv temp("TEMP", QFile::encodeName(hostileTemp));
    const QString hostileOut = outputFolder() + QStringLiteral("/o \"$y\" 'z' `w`\n");
    ASSERT_TRUE(QDir().mkpath(hostileOut));
    form->Text2->setText(hostileOut);
    addItems(inputs);
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack}) {
        dialogs.messages.clear();
        selectMode(mode);
        join();
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
        // expectJoinedOf() is given no path and compares the fixture's usual output, so the file
        // is moved there first.
        ASSERT_TRUE(QFile::rename(hostileOut + QStringLiteral("/joined.swf"), outputPath()));
        expectJoinedOf(inputs, mode);
        // QFile::rename does not overwrite, so the second mode's move would fail if this file
        // stayed.
        QFile::remove(outputPath());
        EXPECT_EQ(entriesOf(hostileTemp), QStringList{});
    }
}

TEST_F(JoinJob, RelativeInputsThatLookLikeOptions) {
    const QStringList inputs = threeInputs();
    const QString saved = QDir::currentPath();
    // The inputs are given relative to this folder, so that a name such as "-o" reaches the job
    // without a directory in front of it.
    ASSERT_TRUE(QDir::setCurrent(scratchFolder() + QStringLiteral("/in")));
    ASSERT_TRUE(QFile::rename(QStringLiteral("one.swf"), QStringLiteral("-o")));
    ASSERT_TRUE(QFile::rename(QStringLiteral("two.swf"), QStringLiteral("-t")));
    addItems({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("three.swf")});
    join();
    // The old directory is restored before the checks, which name the same files by their full
    // paths.
    QDir::setCurrent(saved);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    const QString folder = scratchFolder() + QStringLiteral("/in/");
    expectJoinedOf({folder + "-o", folder + "-t", folder + "three.swf"}, swf::JoinMode::Concatenate);
}

TEST_F(JoinJob, TempUnsetOrEmptyFallsBack) {
    QTemporaryDir tmpdir;
    ASSERT_TRUE(tmpdir.isValid());
    // An empty optional means the variable is unset, and an empty byte array means it is set to
    // nothing; both must lead to the same fallback. TEMP comes first, then TMPDIR, then /tmp.
    const struct {
        const char* description;
        std::optional<QByteArray> temp, tmpdir;
        QString base;
    } cases[] = {
        {"TEMP unset", std::nullopt, QFile::encodeName(tmpdir.path()), tmpdir.path()},
        {"TEMP empty", QByteArray(""), QFile::encodeName(tmpdir.path()), tmpdir.path()},
        {"both unset", std::nullopt, std::nullopt, QStringLiteral("/tmp")},
        {"both empty", QByteArray(""), QByteArray(""), QStringLiteral("/tmp")},
    };
    const QStringList inputs = threeInputs();
    addItems(inputs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Both settings last for one round of the loop, so a case does not inherit the variables
        // of the one before.
        ScopedEnv temp("TEMP", c.temp);
        ScopedEnv tmp("TMPDIR", c.tmpdir);
        dialogs.messages.clear();
        QString seen;
        onceWhileJoining([&] { seen = form->joinState.workFolder; });
        join();
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
        EXPECT_TRUE(seen.startsWith(c.base + QStringLiteral("/vantorel-"))) << seen.toStdString();
        EXPECT_FALSE(QFileInfo::exists(seen));
        expectJoinedOf(inputs, swf::JoinMode::Concatenate);
    }
    // TMPDIR's folder belongs to this test and must end up empty. /tmp is shared with other
    // programs, so there only the job's own folder is checked.
    EXPECT_EQ(entriesOf(tmpdir.path()), QStringList{});
}

TEST_F(JoinJob, AWorkingFolderThatCannotBeCreatedIsReportedOnce) {
    // The parent folder is missing as well, so creating a single folder under this path fails.
    ScopedEnv temp("TEMP", QByteArray("/nonexistent/temp"));
    addItems(threeInputs());
    join();
    const QStringList texts = messageTexts();
    // Two messages are expected, in this order: the error report, then the usual failure text. A
    // report repeated by a later step would make it three.
    ASSERT_EQ(texts.size(), 2) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("in Quobrix2021/08/31.Form1.PushButton11_Click at line 108")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Join fail.")));
    EXPECT_FALSE(QFile::exists(outputPath()));
    expectIdleAndClean();
}

TEST_F(JoinJob, ClosingTheWindowDuringAJobRemovesItsFolderAndStopsItsChild) {
    // Inputs large enough that the job is still inside a tool when the window closes.
    QStringList inputs;
    // Three movies built with 800 instead of a handful of frames keep the tools running for a
    // while.
    for (int i = 0; i < 3; ++i) inputs << writeInput(QStringLiteral("big%1.swf").arg(i), largeMovie(800));
    addItems(inputs);
    QString folder;
    std::vector<qint64> children;
    bool removedAtOnce = false;
    onceWhileJoining(
        [&] {
            folder = form->joinState.workFolder;
            // The process ids are taken before the close, because afterwards the list of running
            // children can no longer name them.
            children = Shell32::RunningChildIds();
            form->close();
            // Looked at as soon as close() returns. A check after join() could not tell whether
            // the close or the end of the job removed the folder.
            removedAtOnce = !QFileInfo::exists(folder);
        },
        [&] { return !Shell32::RunningChildIds().empty(); });
    // join() still returns here: the request to end the program is counted by the fixture, and the
    // test goes on.
    join();
    EXPECT_EQ(endProgramCalls, 1);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(removedAtOnce);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(processGone(children[0]));
    EXPECT_EQ(entriesOf(tempFolder()), QStringList{});
    EXPECT_FALSE(form->joinState.JoinBusy);
}

// A file that cannot be opened gives the same empty result as an empty file, so callers first
// assert that the contents they compare against are not empty.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The joined file and its notes stay as the last join that succeeded left them: a join that
// fails keeps them byte for byte (and says "Join fail." all the same), the next one that
// succeeds replaces both.
TEST_F(JoinJob, TheLastSuccessfulJoinsResultStaysUntilAnotherJoinSucceeds) {
    // These inputs produce a notes file, so both the movie and its notes are there to be kept or
    // replaced.
    const QStringList first = inputsWithNotes();
    addItems(first);
    join();
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    const QByteArray joined = contentsOf(outputPath()), notes = contentsOf(notesPath());
    ASSERT_FALSE(joined.isEmpty());
    ASSERT_FALSE(notes.isEmpty());
    const QStringList entries = entriesOf(outputFolder());

    const QString text = writeInput(QStringLiteral("text.swf"), fixtures::Bytes{'n', 'o'});
    // One failure comes from the inputs and the other from the window: the second case lists files
    // that were joined successfully a moment ago.
    const struct {
        const char* description;
        QStringList inputs;
        bool modeChosen;
    } failures[] = {
        {"no input can be read", {text}, true},
        {"no join mode chosen", first, false},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.description);
        dialogs.messages.clear();
        form->inputList->clear();
        addItems(f.inputs);
        // The order matters in the second case: with the grouping still on, Qt would refuse to
        // uncheck Option1. Option2 is not checked in either case, so false leaves the window
        // without a mode.
        form->Option1->setAutoExclusive(f.modeChosen);
        form->Option1->setChecked(f.modeChosen);
        join();
        EXPECT_EQ(messageTexts(), QStringList{kJoinFail}) << "a joined file that only survived is no success";
        EXPECT_EQ(contentsOf(outputPath()), joined);
        EXPECT_EQ(contentsOf(notesPath()), notes);
        // The same names as before also means that a failed join leaves no half-written or
        // temporary file beside the result.
        EXPECT_EQ(entriesOf(outputFolder()), entries);
        expectIdleAndClean();
    }

    // Undoes the last failure case, which left the window without a mode.
    form->Option1->setAutoExclusive(true);
    form->Option1->setChecked(true);
    dialogs.messages.clear();
    form->inputList->clear();
    // The second input gets another name, so the new notes can be told from the old ones by the
    // path they mention.
    const QStringList second = inputsWithNotes(QStringLiteral("other.swf"));
    addItems(second);
    join();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Done.")});
    expectJoinedOf(second, swf::JoinMode::Concatenate);
    const QString newNotes = QString::fromUtf8(contentsOf(notesPath()));
    EXPECT_TRUE(newNotes.contains(second[1] + QStringLiteral(" plays at 12 frames per second")))
        << newNotes.toStdString();
    // The old path must be gone, which rules out new notes being added below the earlier ones.
    EXPECT_FALSE(newNotes.contains(first[1])) << newNotes.toStdString();
    EXPECT_EQ(entriesOf(outputFolder()), entries);
    expectIdleAndClean();
}

// The window closed while a tool of the join runs: the tool is asked to end (SIGTERM) and has
// ended when the close is done; the previous result stays byte for byte, the output folder holds
// what it held, the working folder is gone. The tool stands in through a script that notes the
// request and runs the tests' pausing build of the tool, which waits at the chosen moment.
TEST_F(JoinJob, ClosingTheWindowDuringAJobEndsItsToolAndLeavesThePreviousResult) {
    const struct {
        const char* description;
        const char* tool;
        bool combining;    // the pause comes once the combine tool has made its output file
        bool namedOutput;  // as on a file system without unnamed files: a named temporary file
    } moments[] = {
        {"while an input is probed", Join::kDumpTool, false, false},
        {"while the joined file is written", Join::kCombineTool, true, false},
        {"while the joined file is written under a temporary name", Join::kCombineTool, true, true},
    };
    // The marker files lie apart from the output folder and the TempFolder, since the contents of
    // both are compared at the end.
    const QString marks = scratchFolder() + QStringLiteral("/marks");
    for (const auto& m : moments) {
        SCOPED_TRACE(m.description);
        // Actions registered in the previous round refer to that round's local variables, so they
        // are dropped before anything else runs.
        forgetYieldActions();
        QDir(outputFolder()).removeRecursively();
        QDir(marks).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(marks));
        // The previous round closed its window, so a new one is made, and its folder text has to
        // be set again.
        create();
        form->Text2->setText(outputFolder());
        // The count goes on rising over the rounds, so a round checks for one more than it started
        // with.
        const int endsBefore = endProgramCalls;

        const QStringList inputs = inputsWithNotes();
        addItems(inputs);
        // An undisturbed join first makes the result that the interrupted one must leave alone.
        join();
        ASSERT_EQ(messageTexts().last(), QStringLiteral("Done."));
        const QByteArray joined = contentsOf(outputPath()), notes = contentsOf(notesPath());
        ASSERT_FALSE(notes.isEmpty());
        const QStringList entries = entriesOf(outputFolder());
        dialogs.messages.clear();

        const QString paused = marks + QStringLiteral("/paused"), asked = marks + QStringLiteral("/asked");
        // The first of two actions: as soon as the working folder exists, the tool in it is
        // replaced by the script, before the job gets to the moment being tested.
        onceWhileJoining(
            [&] {
                const QString work = form->joinState.workFolder;
                // For the combine the pause is tied to the output file; for the probing it is tied
                // to the copy of the input inside the working folder.
                const QString pauseAt =
                    m.combining ? QStringLiteral(":output") : work + u'/' + QLatin1String(Join::kProbeCopy);
                const QString standIn = work + u'/' + QLatin1String(m.tool);
                // Removing the tool first makes the script a new file, instead of writing into the
                // program that is there.
                QFile::remove(standIn);
                QFile script(standIn);
                ASSERT_TRUE(script.open(QIODevice::WriteOnly));
                // The tool is started without exec, so the shell stays as the parent and can take
                // the signal. A shell runs a trap only after its foreground command has ended, so
                // the "asked" file also means that the paused tool is gone. The tool's name goes
                // in front of the original arguments to tell the pausing build which tool to be.
                script.write(("#!/bin/sh\ntrap 'echo asked > " + Join::ShellQuote(asked) +
                              "' TERM\nPAUSE_AT=" + Join::ShellQuote(pauseAt) +
                              " PAUSE_MARKER=" + Join::ShellQuote(paused) + (m.namedOutput ? " NO_TMPFILE=1 " : " ") +
                              Join::ShellQuote(QStringLiteral(PAUSING_TOOLS_PATH)) + " " + m.tool + " \"$@\"\n")
                                 .toUtf8());
                script.close();
                script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            },
            [&] { return !form->joinState.workFolder.isEmpty(); });
        QString work;
        std::vector<qint64> children;
        bool askedAtClose = false, endedAtClose = false, workGoneAtClose = false;
        // The second action waits for the marker of the pause, so the window closes at the chosen
        // moment and not at a guessed time.
        onceWhileJoining(
            [&] {
                work = form->joinState.workFolder;
                children = Shell32::RunningChildIds();
                {
                    // The longer grace gives the script time to write its marker even on a busy
                    // machine. The inner block limits it to the close.
                    const ScopedStopGrace patient(kChildWaitMs);
                    form->close();
                }
                // The three results are taken right after the close, before the job runs on and
                // does its own cleaning up.
                askedAtClose = QFile::exists(asked);
                endedAtClose = std::all_of(children.begin(), children.end(), processEnded);
                workGoneAtClose = !QFileInfo::exists(work);
            },
            [&] { return QFile::exists(paused); });
        join();

        EXPECT_EQ(endProgramCalls, endsBefore + 1);
        // std::all_of is true for an empty range, so without exactly one child the check that the
        // tool ended would mean nothing.
        ASSERT_EQ(children.size(), 1u);
        EXPECT_TRUE(askedAtClose) << "the tool was not asked to end";
        EXPECT_TRUE(endedAtClose) << "the close did not wait for the tool to end";
        EXPECT_TRUE(workGoneAtClose);
        // In the tests the job runs on after the close, and its tool is gone.
        EXPECT_EQ(messageTexts(), QStringList{kJoinFail});
        EXPECT_EQ(contentsOf(outputPath()), joined);
        EXPECT_EQ(contentsOf(notesPath()), notes);
        // A named temporary file left behind by the stopped combine would show up here as an extra
        // entry.
        EXPECT_EQ(entriesOf(outputFolder()), entries);
        EXPECT_EQ(entriesOf(tempFolder()), QStringList{});
        EXPECT_FALSE(form->joinState.JoinBusy);
    }
}

}  // namespace
}  // namespace vantorel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders named on the command line reach the list through the window's start path.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/form1_command_line.h"
#include "core/error_report.h"
#include "inputlist/command_line.h"
#include "inputlist/folder_scan.h"
#include "inputlist/scanned_tree_form.h"

namespace vantorel {
namespace {

// Takes argument lists through readCommandLine and startMainWindow and checks which rows reach the
// list, which messages appear and when. start() counts rows and messages as soon as
// startMainWindow returns and only then turns the event loop, which separates what happens at once
// from what is queued. A hook on folder scans records whether the window was showing. The files
// must be on the disk before start(), since paths are sorted into found and missing while the
// arguments are read.
class CommandLineStart : public testing::ScannedTreeForm {
protected:
    // Starts a window as the program does with these arguments, run in the tree's folder, and
    // lets the event loop turn so the queued inputs arrive.
    void start(const QStringList& arguments) {
        const CommandLineRequest request =
            readCommandLine(QStringList{QStringLiteral("vantorel")} + arguments, tree.path({}));
        ASSERT_TRUE(request.startsWindow());
        create();
        // The hook belongs to the window's services, so it can be set only after create(), and it
        // must be there before startMainWindow() leads to any scan.
        window().services().prepareScan = [this](AddFolder::ScanSession&) {
            visibleAtScans.append(window().isVisible());
        };
        startMainWindow(window(), request);
        // Both counts have to be taken before processEvents(); afterwards queued inputs could not
        // be told from inputs added at once.
        rowsBeforeTheLoopTurned = inputs().count();
        messagesBeforeTheLoopTurned = dialogs.messages.size();
        QCoreApplication::processEvents();
    }

    QList<bool> visibleAtScans;
    // No list has -1 rows, so a comparison with 0 fails unless start() got as far as counting.
    int rowsBeforeTheLoopTurned = -1;
    std::size_t messagesBeforeTheLoopTurned = 0;
};

TEST_F(CommandLineStart, InputsAreListedAsADropOfThemListsThem) {
    for (const char* file : {"a.swf", "b.swf", "with space.swf", "quote\"d 'x'.swf", "-dash.swf", "ünï–cödé.swf",
                             "D/one.swf", "D/~temp.swf", "D/sub/two.swf", "E/three.swf"})
        tree.file(file);
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList rows;     // relative to the tree, in list order
        QStringList missing;  // relative to the tree; named in the one message
    };
    // D/~temp.swf is on the disk but in no row, as a folder scan passes over it. Each folder is
    // expanded at its own place among the arguments, its direct files before those of its
    // subfolders.
    const Case cases[] = {
        {"files in the order given", {"b.swf", "a.swf"}, {"b.swf", "a.swf"}, {}},
        {"a folder is scanned as a drop scans it", {"D"}, {"D/one.swf", "D/sub/two.swf"}, {}},
        {"files and folders interleaved",
         {"E", "a.swf", "D/"},
         {"E/three.swf", "a.swf", "D/one.swf", "D/sub/two.swf"},
         {}},
        {"names with spaces, quotes and other scripts",
         {"with space.swf", "quote\"d 'x'.swf", "ünï–cödé.swf"},
         {"with space.swf", "quote\"d 'x'.swf", "ünï–cödé.swf"},
         {}},
        {"a leading dash after --", {"--", "-dash.swf", "a.swf"}, {"-dash.swf", "a.swf"}, {}},
        {"relative spellings", {"./a.swf", "D/../b.swf"}, {"a.swf", "D/../b.swf"}, {}},
        {"missing paths among found ones",
         {"gone.swf", "a.swf", "F/", "b.swf"},
         {"a.swf", "b.swf"},
         {"gone.swf", "F/"}},
        {"only missing paths", {"gone.swf"}, {}, {"gone.swf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all the cases, so messages and scan records of the case before would
        // otherwise count against this one.
        dialogs.messages.clear();
        visibleAtScans.clear();
        start(c.arguments);
        EXPECT_EQ(rowsBeforeTheLoopTurned, 0) << "inputs arrive once the window is up and the loop turns";
        EXPECT_EQ(messagesBeforeTheLoopTurned, 0u);
        EXPECT_EQ(relativeItems(), c.rows);
        EXPECT_TRUE(window().isVisible());
        // Cases that name no folder may leave this list empty, and the check then passes.
        EXPECT_FALSE(visibleAtScans.contains(false)) << "a folder was scanned before the window showed";
        if (c.missing.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        QStringList missing;
        for (const QString& m : c.missing) missing.append(tree.path(m));
        // This must end the test on failure, because the checks after it read messages[0].
        ASSERT_EQ(dialogs.messages.size(), 1u) << "one box for all missing paths";
        EXPECT_EQ(dialogs.messages[0].text, missingInputsMessage(missing));
        EXPECT_EQ(dialogs.messages[0].title, window().applicationTitle());
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    }
}

TEST_F(CommandLineStart, TheSameRowsAsAnActualDropOfTheSamePaths) {
    for (const char* file : {"D/one.swf", "D/.hidden", "D/sub/two.swf", "D/sub/deeper/three.bin", "x.swf"})
        tree.file(file);
    start({"x.swf", "D", "x.swf"});
    // The items are copied out here because the window they come from is destroyed next; the drop
    // then fills the list of a new window.
    const QStringList fromCommandLine = items();

    form.reset();
    create().show();
    window().ListView1_OLEDragDrop(fileDrag({tree.path(QStringLiteral("x.swf")), tree.path(QStringLiteral("D")),
                                             tree.path(QStringLiteral("x.swf"))})
                                       .get());
    EXPECT_EQ(fromCommandLine, items());
    // Agreement with the drop alone would also hold if both went wrong alike, so the rows are
    // spelled out too. x.swf is named twice and stays listed twice, once on each side of the
    // folder.
    EXPECT_EQ(relativeToTree(fromCommandLine, tree),
              QStringList({"x.swf", "D/.hidden", "D/one.swf", "D/sub/two.swf", "D/sub/deeper/three.bin", "x.swf"}));
}

TEST_F(CommandLineStart, ANamedFolderGivesItsFilesByNameWhateverTheFileSystemsOrder) {
    testing::makeShuffledTree(tree, "S");
    tree.file("first.swf");
    start({"first.swf", "S"});
    // first.swf comes first because it was named first; only the files inside S are ordered among
    // themselves.
    EXPECT_EQ(relativeItems(), QStringList{"first.swf"} + testing::shuffledTreeFiles(QStringLiteral("S")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CommandLineStart, TheMissingPathsAreNamedAfterStartUpHasReportedItsOwnFailures) {
    tree.file("a.swf");
    // Has to be set before start(), which both creates the window and runs its start-up.
    desktopFails = true;  // start-up's step 132 fails and says so
    start({"gone.swf", "a.swf"});
    // The order of the two boxes is what counts: start-up's own error first, then the missing
    // path. The failure does not hold back the inputs, and a.swf is still listed.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.messages[0].text, errorReportText(QStringLiteral("Invalid procedure call or argument"),
                                                        QStringLiteral("in Quobrix2021/08/31.Form1.Form_Load "), 132));
    EXPECT_EQ(dialogs.messages[1].text, missingInputsMessage({tree.path(QStringLiteral("gone.swf"))}));
    EXPECT_EQ(relativeItems(), QStringList({"a.swf"}));
}

TEST_F(CommandLineStart, WithoutInputsTheWindowStartsAsBefore) {
    start({});
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(inputs().count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // An empty list without messages would look the same if start-up had been skipped, so the
    // title gives the proof.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Vantorel")) << "start-up ran";
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// The input list's model: each edit leaves the paths in the order the handlers expect, tells its
// views exactly which rows changed, keeps references on the rows they name, and refuses a
// position with no row without changing anything.
#include "inputlist/input_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <functional>

#include "core/error_report.h"
#include "qt_print.h"

namespace vantorel {
namespace {

// Runs a table of edits against three-path models and compares both the resulting paths and the
// signals a view would receive; the later tests cover rejected positions, persistent indexes and
// the header title. Two numberings meet here: the model's own calls take positions counted from 1,
// while announced ranges are Qt rows counted from 0, so removing position 2 is logged as "removed
// 1-1". Each test case builds its own model, so no edit carries over to the next.
struct EditCase {
    const char* what;
    std::function<void(InputListModel&)> edit;
    QStringList after;
    // The rows the edit announces, as "inserted a-b", "removed a-b", "changed a-b" or "reset".
    QStringList announced;
};

// The expected orders, announced rows and out-of-range positions in the tests are worked out from
// exactly these three paths, so a change here must be carried through to them.
const QStringList kStart{"a.swf", "b.swf", "c.swf"};

// What a model tells its views about its rows, in order.
class Announcements {
public:
    // Logs only what happens after construction. The slots hold copies of `range`, which is local
    // to the constructor, and each copy keeps `this`.
    explicit Announcements(InputListModel& model) {
        auto range = [this](const char* kind, int first, int last) {
            log_.append(QStringLiteral("%1 %2-%3").arg(QLatin1String(kind)).arg(first).arg(last));
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [range](const QModelIndex&, int first, int last) { range("inserted", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [range](const QModelIndex&, int first, int last) { range("removed", first, last); });
        // The signal's roles are dropped and only row numbers are logged, so a wrong column or
        // role would go unnoticed here.
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &context_,
            [range](const QModelIndex& from, const QModelIndex& to) { range("changed", from.row(), to.row()); });
        // A reset carries no row range, so clearing three rows must log the bare word and not
        // "removed 0-2".
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_,
                         [this] { log_.append(QStringLiteral("reset")); });
    }
    const QStringList& log() const { return log_; }

private:
    // Receiver of the connections: its destruction disconnects them, so a model that outlives this
    // object no longer writes to the log.
    QObject context_;
    QStringList log_;
};

TEST(InputListModel, EachEditGivesTheOrderAndAnnouncesItsRows) {
    const EditCase cases[] = {
        {"append",
         [](InputListModel& m) { m.append("d.swf"); },
         {"a.swf", "b.swf", "c.swf", "d.swf"},
         {"inserted 3-3"}},
        {"append all, in one insertion",
         [](InputListModel& m) {
             // Two separate insertions would log "inserted 3-3" and "inserted 4-4" and fail the
             // comparison.
             m.appendAll({"d.swf", "e.swf"});
         },
         {"a.swf", "b.swf", "c.swf", "d.swf", "e.swf"},
         {"inserted 3-4"}},
        {"append none", [](InputListModel& m) { m.appendAll({}); }, kStart, {}},
        {"insert at the top",
         [](InputListModel& m) { m.insertAt(1, "z.swf"); },
         {"z.swf", "a.swf", "b.swf", "c.swf"},
         {"inserted 0-0"}},
        {"insert after the last",
         [](InputListModel& m) { m.insertAt(4, "z.swf"); },
         {"a.swf", "b.swf", "c.swf", "z.swf"},
         {"inserted 3-3"}},
        {"remove the middle", [](InputListModel& m) { m.removeAt(2); }, {"a.swf", "c.swf"}, {"removed 1-1"}},
        {"set a path", [](InputListModel& m) { m.setPath(3, "z.swf"); }, {"a.swf", "b.swf", "z.swf"}, {"changed 2-2"}},
        {"set a path to what it is", [](InputListModel& m) { m.setPath(1, "a.swf"); }, kStart, {}},
        {"a path twice",
         [](InputListModel& m) { m.append("a.swf"); },
         {"a.swf", "b.swf", "c.swf", "a.swf"},
         {"inserted 3-3"}},
        {"clear", [](InputListModel& m) { m.clear(); }, {}, {"reset"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        InputListModel model;
        // Attached while the model is still empty, so the initial fill is checked too. In Fatal
        // mode an inconsistency ends the whole test program.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.appendAll(kStart);
        // Created after the fill, otherwise every log would begin with "inserted 0-2".
        const Announcements announcements(model);
        c.edit(model);
        EXPECT_EQ(model.paths(), c.after);
        EXPECT_EQ(announcements.log(), c.announced);
        // Stops on a wrong length before the loop indexes the expected paths.
        ASSERT_EQ(model.rowCount(), c.after.size());
        for (int position = 1; position <= model.count(); ++position) {
            EXPECT_EQ(model.path(position), c.after[position - 1]);
            const QModelIndex index = model.indexAt(position);
            EXPECT_EQ(index.data().toString(), c.after[position - 1]) << "the view shows the path";
            EXPECT_EQ(model.positionOf(index), position);
            EXPECT_TRUE(model.flags(index) & Qt::ItemIsSelectable);
        }
    }
}

// With three rows, reading, setting and removing accept positions 1 to 3, but inserting also
// accepts 4, just after the last; its first bad position is therefore 5.
TEST(InputListModel, APositionWithoutARowFailsTheStepAndChangesNothing) {
    const struct {
        const char* what;
        std::function<void(InputListModel&)> edit;
    } cases[] = {
        {"read above the top", [](InputListModel& m) { (void)m.path(0); }},
        {"read below the last", [](InputListModel& m) { (void)m.path(4); }},
        {"set below the last", [](InputListModel& m) { m.setPath(4, "z.swf"); }},
        {"insert two past the last", [](InputListModel& m) { m.insertAt(5, "z.swf"); }},
        {"insert above the top", [](InputListModel& m) { m.insertAt(0, "z.swf"); }},
        {"remove above the top", [](InputListModel& m) { m.removeAt(0); }},
        {"remove below the last", [](InputListModel& m) { m.removeAt(4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputListModel model;
        model.appendAll(kStart);
        try {
            c.edit(model);
            // Records the failure without leaving the test, so the paths are still compared below.
            ADD_FAILURE() << "no failure";
        } catch (const StepFailure& failure) {
            EXPECT_EQ(QString::fromUtf8(failure.what()), QStringLiteral("Index out of bounds"));
        }
        EXPECT_EQ(model.paths(), kStart);
        // Unlike the edits, looking up an index for a missing row does not throw; it gives an
        // invalid index.
        EXPECT_FALSE(model.indexAt(0).isValid());
        EXPECT_FALSE(model.indexAt(4).isValid());
    }
}

TEST(InputListModel, AReferenceFollowsItsRowAndEndsWithIt) {
    InputListModel model;
    model.appendAll(kStart);
    // Qt moves a persistent index only when the model announces its edits properly. This one goes
    // from position 2 to 3 and back to 2, then loses its row.
    const QPersistentModelIndex onB(model.indexAt(2));
    model.insertAt(1, "z.swf");
    EXPECT_EQ(model.positionOf(onB), 3);
    model.removeAt(1);
    EXPECT_EQ(model.positionOf(onB), 2);
    model.removeAt(2);
    EXPECT_EQ(model.positionOf(onB), 0) << "a removed row is no longer referenced";
    const QPersistentModelIndex onA(model.indexAt(1));
    // A reset drops references by another route than row removal, so it is checked separately.
    model.clear();
    EXPECT_EQ(model.positionOf(onA), 0) << "a cleared row is no longer referenced";
    InputListModel other;
    other.appendAll(kStart);
    // Both lists have a first row, so comparing row numbers alone would wrongly give 1.
    EXPECT_EQ(model.positionOf(other.indexAt(1)), 0) << "a row of another list";
}

TEST(InputListModel, TheHeaderShowsTheTitleEvenEmpty) {
    InputListModel model;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString()) << "no number in its place";
    // An invalid variant also converts to an empty string, so the check above cannot tell the two
    // apart.
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal).isValid());
    QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
    model.setTitle(QStringLiteral("SWF Files"));
    model.setTitle(QStringLiteral("SWF Files"));
    // Setting the same title again must not signal a second time.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("SWF Files"));
    EXPECT_EQ(model.title(), QStringLiteral("SWF Files"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// "Start Joining": tests every input with swfdump and joins the readable ones with swfcombine.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/form1.h"
#include "core/error_report.h"
#include "core/main_files.h"
#include "join_job/combine_progress.h"
#include "join_job/join_commands.h"
#include "join_job/shell32.h"
#include "join_job/work_folder.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel {
namespace {

// The steps from the hourglass to the reset of the bar, for a list with items and an
// existing output folder, up to the closing message.
class JoinRun {
public:
    JoinRun(Form1& form, Trap& trap) : form_(form), trap_(trap) {}

    void run() {
        trap_.step(108, [&] { form_.setMousePointer(kPointerHourglass); });
        trap_.step(108, [&] {
            work_ = Join::CreateWorkFolder(Join::TempFolder());
            form_.joinState.workFolder = work_;
        });
        unpackTools();
        trap_.step(118, [&] {
            if (!work_.isEmpty()) Main::WriteTextFile(Join::ProbeScriptLine(work_), workPath(Join::kProbeScript));
        });
        trap_.step(120, [&] { unreadableNote_.clear(); });
        trap_.step(122, [&] { outputPath_ = Join::OutputPath(form_.Text2->text()); });
        trap_.step(124, [&] { outputPath_ = Main::NormalizeBackslashes(outputPath_); });

        int count = 0;
        trap_.step(126, [&] { count = itemCount(); });
        // The bound is fixed here: an item appended while the job runs is not part of it.
        for (int i = 1; i <= count; ++i) probe(i);

        combine();
        trap_.step(186, [&] { form_.ProgressBar1->setValue(100.0); });
        if (trap_.test(188, [&] { return !Main::TrimSpaces(unreadableNote_).isEmpty(); })) {
            trap_.step(190, [&] {
                unreadableNote_ = QStringLiteral("\r\nThe following files could not be read:") + unreadableNote_;
            });
            trap_.step(192, [&] {
                unreadableNote_ += QStringLiteral("\r\n\r\nPlease remove file/s from the list and try again.");
            });
        }
        trap_.step(194, [&] { removeWorkFile(Join::kCombineTool); });
        trap_.step(196, [&] { removeWorkFile(Join::kDumpTool); });
        trap_.step(198, [&] { removeWorkFile(Join::kProbeScript); });
        // The folder goes with whatever is left in it, such as the dump of an unreadable input.
        trap_.step(198, [&] {
            Join::RemoveWorkFolder(work_);
            form_.joinState.workFolder.clear();
        });
        trap_.step(200, [&] { form_.setMousePointer(kPointerDefault); });
        trap_.step(202, [&] { form_.ProgressBar1->setValue(0.0); });
        trap_.step(204, [&] { form_.ProgressBar1->setCaption(QStringLiteral("Progress Bar")); });

        // A "joined.swf" that only survived from an earlier join is no success.
        if (trap_.test(206, [&] { return joined_; }))
            trap_.step(208, [&] { tell(Join::DoneMessage(unreadableNote_)); });
        else
            trap_.step(210, [&] { tell(Join::JoinFailMessage()); });
    }

private:
    void tell(const QString& text) { vantorel::tell(form_.dialogs(), &form_, form_.applicationTitle(), text); }

    QString workPath(const char* name) const { return work_ + u'/' + QLatin1String(name); }

    // Without a working folder every step inside it is left out; the failure to create it
    // was reported once.
    void removeWorkFile(const char* name) {
        if (!work_.isEmpty()) Main::RemoveFile(workPath(name));
    }

    int itemCount() const { return form_.inputList->count(); }

    void unpackTools() {
        QByteArray tool;
        const struct {
            int stepLoad, stepWrite, id;
            const char* name;
        } tools[] = {{110, 112, Join::kCombineToolResource, Join::kCombineTool},
                     {114, 116, Join::kDumpToolResource, Join::kDumpTool}};
        for (const auto& t : tools) {
            trap_.step(t.stepLoad, [&] { tool = Join::LoadEmbeddedTool(t.id); });
            trap_.step(t.stepWrite, [&] {
                if (work_.isEmpty()) return;
                const QString path = workPath(t.name);
                if (Main::PathExists(path)) return;
                Main::WriteBytesToFile(tool, path);
                if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                    throw StepFailure(QStringLiteral("Cannot make %1 executable").arg(path));
            });
        }
    }

    void probe(int i) {
        QString path;
        bool present = false;
        trap_.step(128, [&] {
            if (i < 1 || i > itemCount()) throw StepFailure(QStringLiteral("No list item at position %1").arg(i));
            path = form_.inputList->path(i);
            present = true;
        });
        // An item that vanished from the list is not probed in the place of another.
        if (!present) return;
        trap_.step(130, [&] { form_.ProgressBar1->setValue(Join::ProbeBarValue(i, itemCount(), 1)); });
        trap_.step(132,
                   [&] { form_.ProgressBar1->setCaption(QStringLiteral("Processing: ") + Main::FileNameOf(path)); });
        trap_.step(134, [] { QCoreApplication::processEvents(); });
        // A folder scan started meanwhile resets the pointer when it ends.
        trap_.step(136, [&] { form_.setMousePointer(kPointerHourglass); });
        trap_.step(138, [&] { removeWorkFile(Join::kProbeDump); });
        trap_.step(140, [&] { removeWorkFile(Join::kProbeCopy); });
        trap_.step(142, [&] {
            if (!work_.isEmpty()) Main::CopyFileChecked(path, workPath(Join::kProbeCopy));
        });
        trap_.step(144, [&] {
            if (!work_.isEmpty())
                Shell32::RunAndWait(QString::fromLatin1(Join::kShell), {workPath(Join::kProbeScript)});
        });
        bool unreadable = false;
        trap_.step(146, [&] { unreadable = false; });
        const QString dump = workPath(Join::kProbeDump);
        if (trap_.test(148, [&] { return !work_.isEmpty() && QFileInfo(dump).isFile(); })) {
            if (trap_.test(150, [&] {
                    return !Main::TrimSpaces(Main::ReadFileToStringFSO1(dump, form_.dialogs(), &form_)).isEmpty();
                }))
                trap_.step(152, [&] { removeWorkFile(Join::kProbeDump); });
            else
                trap_.step(154, [&] { unreadable = true; });
        } else {
            trap_.step(156, [&] { unreadable = true; });
        }
        trap_.step(158, [&] { removeWorkFile(Join::kProbeCopy); });
        trap_.step(160, [&] { form_.ProgressBar1->setValue(Join::ProbeBarValue(i, itemCount(), 2)); });
        if (trap_.test(162, [&] { return !unreadable; }))
            trap_.step(164, [&] { readable_ << path; });
        else
            trap_.step(166, [&] { unreadableNote_ += QStringLiteral("\r\n") + path; });
        trap_.step(168, [&] { form_.ProgressBar1->setValue(Join::ProbeBarValue(i, itemCount(), 3)); });
    }

    void combine() {
        QStringList arguments;
        trap_.step(172, [&] { arguments = Join::CombineArguments(outputPath_, Join::JoinFlag::None, {}); });
        if (trap_.test(174, [&] { return form_.Option1->isChecked(); })) {
            trap_.step(
                176, [&] { arguments = Join::CombineArguments(outputPath_, Join::JoinFlag::Concatenate, readable_); });
        } else if (trap_.test(178, [&] { return form_.Option2->isChecked(); })) {
            trap_.step(180, [&] { arguments = Join::CombineArguments(outputPath_, Join::JoinFlag::Stack, readable_); });
        }
        // The previous joined.swf and its notes stay where they are until this join has a
        // result of its own: the combine tool gives the output its name only once the file is
        // complete, in one step, so a join that fails or is cut short leaves the earlier one as
        // it was. The file's stamp tells the new file from the one that was there.
        trap_.step(182, [&] { outputBefore_ = Main::StampOf(outputPath_); });
        trap_.step(184, [&] {
            if (work_.isEmpty()) return;
            ProgressBar& bar = *form_.ProgressBar1;
            const int base = static_cast<int>(Shell32::RoundHalfEven(bar.value()));
            // The tool tells how far it is on its standard output; the bar follows it up to the
            // value the join shows once the tool is done.
            Join::CombineProgress shown(bar, base, 100.0);
            combineExitCode_ = Shell32::RunAndWaitWithProgress(
                workPath(Join::kCombineTool), Join::CombineProgressArguments() + arguments, &shown, bar.caption(), base,
                itemCount(), workPath(Join::kCombineReport), [&](const QByteArray& line) { shown.tell(line); });
        });
        trap_.step(184, [&] {
            const Main::FileStamp after = Main::StampOf(outputPath_);
            joined_ = combineExitCode_ == 0 && after.exists && after != outputBefore_;
        });
        trap_.step(184, [&] {
            if (joined_) keepNotes();
        });
    }

    QString notesPath() const { return QFileInfo(outputPath_).path() + u'/' + QLatin1String(Join::kNotesName); }

    // What the combine tool said about the new joined file goes beside it, where the user finds
    // it after the closing message, whose text stays as it is. Notes of an earlier join must not
    // pass for this one's: they are replaced, or removed when this join has nothing to say.
    void keepNotes() {
        QString notes;
        if (!work_.isEmpty()) {
            QFile report(workPath(Join::kCombineReport));
            if (report.open(QIODevice::ReadOnly)) {
                notes = Join::JoinNotesText(QString::fromUtf8(report.readAll()), outputPath_);
                report.close();
                report.remove();
            }
        }
        if (notes.isEmpty())
            Main::RemoveFile(notesPath());
        else
            Main::ReplaceTextFile(notes, notesPath());
    }

    Form1& form_;
    Trap& trap_;
    QString work_;
    QString outputPath_;
    QString unreadableNote_;
    QStringList readable_;
    int combineExitCode_ = -1;
    Main::FileStamp outputBefore_;
    bool joined_ = false;  // the combine tool ended well and put a new file under the output's name
};

}  // namespace

void Form1::connectJoinHandlers() { connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click); }

void Form1::PushButton11_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton11_Click")), this);
    if (trap.leaveIf(100, [&] { return joinState.JoinBusy; })) return;
    trap.step(102, [&] { joinState.JoinBusy = true; });

    if (trap.test(104, [&] { return inputList->count() > 0; })) {
        if (trap.test(106, [&] { return Main::FolderExists(Text2->text()); })) {
            JoinRun(*this, trap).run();
        } else {
            trap.step(212, [&] { tell(dialogs(), this, applicationTitle(), Join::NoFolderMessage()); });
        }
    } else {
        trap.step(214, [&] { tell(dialogs(), this, applicationTitle(), Join::NoFilesMessage()); });
    }
    trap.step(216, [&] { joinState.JoinBusy = false; });
}

void Form1::abandonJoinOnUnload() {
    // The program ends right after this: nothing of the job may outlive it. The running tool is
    // asked to end first, so it leaves nothing half written in the output folder.
    Shell32::StopRunningChildren();
    Join::RemoveWorkFolder(joinState.workFolder);
    joinState.workFolder.clear();
}

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// The input list's row tooltips: the file's path and its facts, read by the dump tool in the
// background the first time a row is hovered, and what the join will do about the input in the
// chosen mode, from the combine tool's dry run of the whole list.
#include <QFile>
#include <QRadioButton>
#include <utility>

#include "app/form1.h"
#include "core/error_report.h"
#include "core/text_lines.h"
#include "inputlist/input_facts.h"
#include "join_job/join_commands.h"
#include "join_job/join_preview.h"
#include "join_job/work_folder.h"
#include "widgets/input_list_view.h"

namespace vantorel {

namespace {

// Characters a tooltip line holds: a column read at a glance (about 480 pixels at scale 1), not a
// line across the screen.
constexpr int kToolTipWidth = 60;

}  // namespace

void Form1::connectInputFacts() {
    inputFacts_ = new InputFactsReader([this] { return prepareTool(Join::kDumpTool, Join::kDumpToolResource); }, this);
    connect(inputFacts_, &InputFactsReader::factsRead, ListView1, [this] { ListView1->refreshRowToolTip(); });
    joinPreview_ =
        new JoinPreview([this] { return prepareTool(Join::kCombineTool, Join::kCombineToolResource); }, this);
    connect(joinPreview_, &JoinPreview::previewChanged, ListView1, [this] { ListView1->refreshRowToolTip(); });
}

QString Form1::rowToolTip(int position) {
    const QString path = inputList->path(position);
    if (!inputFacts_ || !joinPreview_) return wrapLines(path, kToolTipWidth);  // the window is closing
    std::optional<InputFacts> facts = inputFacts_->facts(path);
    // The tool's reason starts with the file's name, which the tooltip's first line gives already.
    if (facts && facts->error.startsWith(path + QLatin1String(": "))) facts->error.remove(0, path.size() + 2);
    QString tip = path + u'\n' + (facts ? describeFacts(*facts) : QStringLiteral("Reading the file..."));
    previewJoin();
    if (facts && facts->readable()) {
        const QString notes = describeJoinNotes(path, joinPreview_->notesFor(path));
        if (!notes.isEmpty()) tip += u'\n' + notes;
    }
    return wrapLines(tip, kToolTipWidth);
}

// Asks for a dry run of the join as it stands: the inputs not known to be unreadable (the join
// leaves those out), in the chosen mode.
void Form1::previewJoin() {
    // A list too long to preview is not walked at every hover, nor every file in it read.
    if (inputList->count() > JoinPreview::kMaxInputs) {
        joinPreview_->request({}, Join::JoinFlag::None);
        return;
    }
    QStringList paths;
    const QStringList listed = inputList->paths();  // as it stands now, whatever a read below lets happen
    for (const QString& path : listed) {
        // Read for every row of a list this short, so the inputs the join will leave out are known.
        const std::optional<InputFacts> facts = inputFacts_->facts(path);
        if (!facts || facts->readable()) paths << path;
    }
    const Join::JoinFlag mode = Option1->isChecked()   ? Join::JoinFlag::Concatenate
                                : Option2->isChecked() ? Join::JoinFlag::Stack
                                                       : Join::JoinFlag::None;
    joinPreview_->request(paths, mode);
}

// One of the program's own tools, written once into a private folder that goes with the window.
QString Form1::prepareTool(const char* name, int resource) {
    try {
        if (toolFolder_.isEmpty()) toolFolder_ = Join::CreateWorkFolder(Join::TempFolder());
        const QString path = toolFolder_ + u'/' + QString::fromLatin1(name);
        QFile file(path);
        const QByteArray tool = Join::LoadEmbeddedTool(resource);
        if (!file.open(QIODevice::WriteOnly) || file.write(tool) != tool.size() || !file.flush()) return {};
        file.close();
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return {};
        return path;
    } catch (const StepFailure&) {
        return {};  // no tool: the tooltips say the facts cannot be read, and nothing of the join
    }
}

void Form1::endInputFacts() {
    // The readers end their tools' processes; the folder goes after them.
    delete inputFacts_;
    inputFacts_ = nullptr;
    delete joinPreview_;
    joinPreview_ = nullptr;
    Join::RemoveWorkFolder(std::exchange(toolFolder_, QString()));
}

}  // namespace vantorel

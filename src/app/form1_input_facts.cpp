// SPDX-License-Identifier: GPL-3.0-or-later
// The input list's row tooltips: the file's path and its facts, read by the dump tool in the
// background the first time a row is hovered.
#include <QFile>

#include "app/form1.h"
#include "core/error_report.h"
#include "inputlist/input_facts.h"
#include "join/join_commands.h"
#include "join/work_folder.h"
#include "widgets/input_list_view.h"

namespace vantorel {

void Form1::connectInputFacts() {
    inputFacts_ = new InputFactsReader([this] { return prepareFactsTool(); }, this);
    connect(inputFacts_, &InputFactsReader::factsRead, ListView1, [this] { ListView1->refreshRowToolTip(); });
}

QString Form1::rowToolTip(int position) {
    const QString path = ListView1->text(position);
    const std::optional<InputFacts> facts = inputFacts_->facts(path);
    return path + u'\n' + (facts ? describeFacts(*facts) : QStringLiteral("Reading the file..."));
}

// The program's own dump tool, written once into a private folder that goes with the window.
QString Form1::prepareFactsTool() {
    try {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) return {};
        const QString path = folder->filePath(QString::fromLatin1(Join::kDumpTool));
        QFile file(path);
        const QByteArray tool = Join::LoadEmbeddedTool(Join::kDumpToolResource);
        if (!file.open(QIODevice::WriteOnly) || file.write(tool) != tool.size() || !file.flush()) return {};
        file.close();
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return {};
        factsToolFolder_ = std::move(folder);
        return path;
    } catch (const StepFailure&) {
        return {};  // no tool: each row says its facts cannot be read
    }
}

}  // namespace vantorel

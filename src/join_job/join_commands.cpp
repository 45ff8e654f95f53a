// SPDX-License-Identifier: GPL-3.0-or-later
#include "join_commands.h"

#include "core/error_report.h"

namespace vantorel::Join {

QString ShellQuote(const QString& text) {
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString ProbeScriptLine(const QString& workFolder) {
    const QString folder = workFolder + u'/';
    // The three paths are quoted one by one, while the spaces, -D and > stay outside the quotes
    // for the shell to act on.
    return ShellQuote(folder + QLatin1String(kDumpTool)) + QStringLiteral(" -D ") +
           ShellQuote(folder + QLatin1String(kProbeCopy)) + QStringLiteral(" > ") +
           ShellQuote(folder + QLatin1String(kProbeDump));
}

namespace {

// The mode flag and the inputs, which the join and its preview share.
QStringList ModeAndInputs(JoinFlag flag, const QStringList& inputs) {
    if (flag == JoinFlag::None) return {};
    QStringList arguments{flag == JoinFlag::Concatenate ? QStringLiteral("-a") : QStringLiteral("-t")};
    for (const QString& input : inputs) {
        // One "--" ahead of the whole list is enough, wherever the dash stands: a.swf and -b.swf
        // to concatenate give -a -- a.swf -b.swf.
        if (input.startsWith(u'-')) {
            arguments << QStringLiteral("--");
            break;
        }
    }
    return arguments + inputs;
}

}  // namespace

QStringList CombineArguments(const QString& outputPath, JoinFlag flag, const QStringList& inputs) {
    return QStringList{QStringLiteral("-o"), outputPath} + ModeAndInputs(flag, inputs);
}

QStringList CombinePreviewArguments(JoinFlag flag, const QStringList& inputs) {
    return QStringList{QStringLiteral("-n")} + ModeAndInputs(flag, inputs);
}

double ProbeBarValue(int i, int count, int thirds) {
    if (count <= 0) throw StepFailure(QStringLiteral("Division by zero"));
    // The first term is the progress within input i, the second the inputs before it. For i = 2,
    // count = 4, thirds = 1 that is 6.67 + 20 = 26.67. Dividing by 3.0 and casting i - 1 keep
    // integer division from cutting both to 0.
    return (thirds / 3.0) / count * 80 + static_cast<double>(i - 1) / count * 80;
}

QString DoneMessage(const QString& unreadableNote) { return QStringLiteral("Done.") + unreadableNote; }

QString JoinFailMessage() {
    return QStringLiteral(
        "Join fail.\r\n\r\nPlease check your files or try to combine less files, smaller files or change order in "
        "list.");
}

QString NoFilesMessage() { return QStringLiteral("No files added."); }

QString NoFolderMessage() { return QStringLiteral("Folder does not exist. Please select another folder."); }

QString JoinNotesText(const QString& combineErrorOutput, const QString& outputPath) {
    QStringList lines;
    for (QString line : combineErrorOutput.split(u'\n')) {
        line = line.trimmed();
        // The longer prefix must come first: the shorter one also matches a note line and would
        // leave "note: " in front of its text.
        for (const QString& prefix : {QStringLiteral("swfcombine: note: "), QStringLiteral("swfcombine: ")})
            if (line.startsWith(prefix)) {
                line = line.mid(prefix.size());
                break;
            }
        if (!line.isEmpty()) lines << QStringLiteral("- ") + line;
    }
    if (lines.isEmpty()) return {};
    // The path is filled in before the tool's lines are added, so a "%1" in one of them stays as
    // it is.
    return QStringLiteral("Notes on %1:\n").arg(outputPath) + lines.join(u'\n') + u'\n';
}

}  // namespace vantorel::Join

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantorel {

// What the program's command line asks for. Either the program ends at once (help, version,
// a usage error) with `exitCode` and `text` for the terminal, or the window starts and takes
// `inputs` as if they had been dropped on the list, then names `missing` in one message.
struct CommandLineRequest {
    std::optional<int> exitCode;  // set: end with this code without opening a window
    QString text;                 // what to print before ending: stdout for 0, stderr otherwise
    QStringList inputs;           // existing files and folders, absolute, in the order given
    QStringList missing;          // paths that do not exist, absolute, in the order given
    QString play;                 // set: play this file (absolute) in the browser, no window

    bool startsWindow() const { return !exitCode.has_value() && play.isEmpty(); }
};

inline constexpr int kExitUsageError = 2;

// Reads the program's arguments (arguments[0] is the program's name) without needing a
// QCoreApplication, so --help and --version work where no display is. Relative paths are
// resolved against `currentFolder`; a path counts as missing when nothing exists there (a link
// that leads nowhere included).
CommandLineRequest readCommandLine(const QStringList& arguments, const QString& currentFolder);

// The usage text --help prints.
QString commandLineUsage();

// The one message that names the command-line inputs that were not found.
QString missingInputsMessage(const QStringList& missing);

}  // namespace vantorel

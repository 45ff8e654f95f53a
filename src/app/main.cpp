// SPDX-License-Identifier: GPL-3.0-or-later
// Vantorel: joins SWF files into one.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "end_signals.h"
#include "form1.h"
#include "form1_command_line.h"
#include "inputlist/command_line.h"
#include "play_command.h"
#include "vantorel_version.h"
#include "widgets/qt_dialogs.h"

int main(int argc, char** argv) {
    // Read before any window exists: --help, --version and a usage error answer in a terminal
    // without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QFile::decodeName(argv[i]));
    const vantorel::CommandLineRequest request = vantorel::readCommandLine(arguments, QDir::currentPath());
    if (request.exitCode) {
        std::fputs(request.text.toLocal8Bit().constData(), *request.exitCode == 0 ? stdout : stderr);
        return *request.exitCode;
    }
    if (!request.startsWindow()) return vantorel::playFromCommandLine(argc, argv, request.play);

    // Qt sees the program's name only: every argument has been read as a file or folder, and
    // one named like a Qt option ("-style") must not be taken for one.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vantorel"));

    vantorel::QtDialogs dialogs;
    vantorel::Form1 window(vantorel::AppServices::platform(dialogs));
    // A logout or a kill ends the program as closing the window does.
    const vantorel::EndSignals endSignals([&window] { window.close(); });
    vantorel::startMainWindow(window, request);
    return QApplication::exec();
}

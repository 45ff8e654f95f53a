// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTime>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace vantorel {

QString desktopOrHomeFolder() {
    // Where the desktop says (XDG user dirs, else ~/Desktop); many accounts have no such folder,
    // and a join into a folder that is not there fails, so the home folder stands in for it.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
    return QDir::homePath();
}

AppServices AppServices::platform(Dialogs& dialogs) {
    AppServices services;
    services.dialogs = &dialogs;
    services.openUrl = [](const QUrl& url, OpenOutcome outcome) { openOnDesktop(url, std::move(outcome)); };
    services.drawPercent = [] {
        // Seeded from the seconds since midnight: the integer part of a fraction in [0, 1)
        // times 100, plus 1.
        std::mt19937 generator(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
        const double fraction = std::generate_canonical<double, 53>(generator);
        return static_cast<int>(fraction * 100) + 1;
    };
    services.desktopFolder = [] { return desktopOrHomeFolder(); };
    services.endProgram = [] {
        // Every remembered value is already on disk; a running join or scan must not finish.
        std::fflush(nullptr);
        std::_Exit(0);
    };
    services.programFolder = QCoreApplication::applicationDirPath();
    return services;
}

}  // namespace vantorel

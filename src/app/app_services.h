// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>

#include "app/desktop_opener.h"
#include "core/dialogs.h"

namespace vantorel {

namespace AddFolder {
class ScanSession;
}

// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop) where it exists as
// a folder, else the home folder.
QString desktopOrHomeFolder();

// What the main window takes from the platform. Tests replace any of it, so no dialog waits,
// nothing opens in a browser and no real desktop folder is needed.
struct AppServices {
    Dialogs* dialogs = nullptr;
    // Opens a web address or a folder in the desktop's handler; does not wait. outcome, when
    // given, hears later whether it could be opened (see openOnDesktop).
    std::function<void(const QUrl&, OpenOutcome outcome)> openUrl;
    // A whole number from 1 to 100 for the home-page chance.
    std::function<int()> drawPercent;
    // The folder the output goes to by default, the current user's desktop folder; empty when the
    // platform cannot tell.
    std::function<QString()> desktopFolder;
    // Ends the program at once (closing the window does this, also in the middle of a join).
    std::function<void()> endProgram;
    // The folder that holds the executable and its optional files.
    QString programFolder;
    // Where the pointer is on the screen, in screen pixels; unset means the real pointer.
    std::function<QPoint()> screenPointer;
    // Called with each folder scan before it starts, so tests can watch or steer it.
    std::function<void(AddFolder::ScanSession&)> prepareScan;

    // The real platform: xdg-open (openOnDesktop), a generator seeded from the time of day, the
    // desktop folder where it exists (desktopOrHomeFolder) and the executable's folder.
    static AppServices platform(Dialogs& dialogs);
};

}  // namespace vantorel

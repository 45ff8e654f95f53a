// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace vantorel {
class Dialogs;
}

namespace vantorel::AddFolder {

// The folder dialog with a prompt as its title and an optional folder preselected. Returns the
// picked folder without a trailing separator (the root stays "/"), or "" when nothing usable
// was picked.
QString BrowseForFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt, const QString& initialFolder);

}  // namespace vantorel::AddFolder

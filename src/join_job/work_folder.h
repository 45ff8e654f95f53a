// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Where a join keeps its working files: a private folder of its own inside the TempFolder.
namespace vantorel::Join {

// The folder named by TEMP, read again at each call; when that is unset or empty, TMPDIR;
// else /tmp. Never the filesystem root by accident.
QString TempFolder();

// Creates a new folder inside tempFolder that only the current user can enter (mode 0700),
// under a name nobody could have prepared, and returns its absolute path. Throws StepFailure
// when it cannot be created. Files in it are the job's own; nothing planted in the shared
// folder is ever run, and two running copies of the program never share their files.
// The folder is remembered until RemoveWorkFolder, and removed at the latest when the process
// exits (std::exit, as Qt does when the display's connection breaks).
QString CreateWorkFolder(const QString& tempFolder);

// Removes the folder with everything in it, and forgets it. Silent.
void RemoveWorkFolder(const QString& folder);

// Removes every folder CreateWorkFolder made that is still there: for ends of the program that
// skip the process's exit handlers (std::_Exit).
void RemoveAllWorkFolders();

// The embedded tool ":/CUSTOM/<id>" (101 swfcombine, 102 swfdump). Throws StepFailure when
// the program carries no such resource.
QByteArray LoadEmbeddedTool(int id);

}  // namespace vantorel::Join

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace vantorel {
class Dialogs;
}

// File and path operations shared by the core's logic and the window's handlers. Paths use "/"
// as the separator. Apart from the two writers and the text reader, none of them ever fails
// towards its caller: each swallows its failures and answers false, empty or nothing.
namespace vantorel::Main {

// True when the last-modification time of the path can be read.
bool PathExists(const QString& path);

// True when the path can be read and is a folder (after following a link).
bool FolderExists(const QString& path);

// True when the path names an existing regular file (after following a link); false for every
// folder, missing path and failure.
bool FileExists(const QString& path);

// Reduces doubled separators: every pair inside the path becomes one, in one left-to-right
// pass without overlap (three in a row become two). A path that begins with separators comes
// back beginning with exactly one.
QString NormalizeBackslashes(const QString& path);

// The characters after the last separator; the whole path when it holds none.
QString FileNameOf(const QString& path);

// The characters up to and including the last separator; empty when the path holds none.
QString FolderOf(const QString& path);

// Creates or empties the file and writes the text and one line end. Throws StepFailure.
void WriteTextFile(const QString& text, const QString& path);

// Writes the bytes from the file's first position, creating it when missing; an existing
// longer file keeps its tail. Throws StepFailure.
void WriteBytesToFile(const QByteArray& bytes, const QString& path);

// Creates or replaces the file with the text and one line end in one step: the text is written
// to an unnamed file in the same folder that takes the name only when complete, so the file
// always holds either its old text or the whole new one. A replaced file keeps its permissions.
// Throws StepFailure.
void ReplaceTextFile(const QString& text, const QString& path);

// What tells the file at a path (after following a link) from another that takes its name: its
// device and inode, size and times of change. Two stamps differ when the name was given to
// another file in between, or the file was written.
struct FileStamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& path);

// Lets pending window messages run, then deletes the file; a second, forced attempt also
// removes a file without write permission. Silent.
void RemoveFile(const QString& path);

// Copies source over destination when both texts are not blank, the source is an existing
// file and the destination's folder exists. Silent.
void CopyFileChecked(const QString& source, const QString& destination);

// The first line of a text file, without its line end; empty for an empty file. Carries its
// own error trap: every failing step is reported and the reader goes on with the next one.
QString ReadFileToStringFSO1(const QString& path, Dialogs& dialogs, QWidget* owner = nullptr);

// Leading and trailing space characters only, as the program's trimming does everywhere.
QString TrimSpaces(const QString& text);

}  // namespace vantorel::Main

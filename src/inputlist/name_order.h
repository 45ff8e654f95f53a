// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which the folder scan lists the names of one folder: by name as a file manager
// shows them, whatever order the file system keeps them in.
//   - Letters are compared without regard to case (Unicode simple case folding, so "Émile" and
//     "émile" sort alike); other characters by their code points once folded.
//   - A run of ASCII digits counts as one number, compared by value: "part2" before "part10",
//     and "part02" as "part2". A number comes where the digit "0" would among other characters.
//   - Names alike by those rules are told apart by their exact bytes (by their code points for
//     text, which is the same order), so two different names are never equal.
// Nothing here depends on the process's locale. Names are bytes on Linux: a byte that is not part
// of UTF-8 counts as a character of its own, byte 0xXY as U+DCXY (which no text holds), so such
// names still have their one place.
#include <QByteArrayView>
#include <QStringView>

namespace vantorel::AddFolder {

// Negative when `a` comes before `b`, positive when after, zero only for the same name.
int compareNames(QStringView a, QStringView b);
// The same order for names as the file system stores them (UTF-8, or any bytes).
int compareNames(QByteArrayView a, QByteArrayView b);

}  // namespace vantorel::AddFolder

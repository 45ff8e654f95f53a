// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_notes.h"

namespace vantorel {

// Builds the two help texts from fixed pieces, with a blank CR LF line between paragraphs; the
// address is read as Latin-1, so the constant has to stay within that range.
QString playbackNote() {
    return QStringLiteral("Adobe Flash Player may be required to play files. Go to: ") +
           QString::fromLatin1(kPlayerDownloadAddress) + QStringLiteral("\r\n\r\n") +
           QStringLiteral("You can also use Media Player Classic to view SWF files.");
}

QString joinModeNote() {
    return QStringLiteral("Use 'Concatenate' option for SWF moving video files.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Use 'Stack' for unmoving SWF pictures (and pictures of text).");
}

}  // namespace vantorel

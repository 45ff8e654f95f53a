// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

// The longest result the open-file dialog hands back; a larger selection is refused whole.
inline constexpr qsizetype kOpenResultLimit = 30000;

// The dialog's result as one string: "" for a cancel, the path for one pick, and for several
// picks their folder followed by each name, all separated by NUL characters. Names are given
// relative to the folder the picks share.
QString openDialogResult(const QStringList& picks);

// The list texts a result string stands for: one pick unchanged; several picks each built as
// folder, separator, name and normalised.
QStringList pathsFromOpenResult(const QString& result);

}  // namespace vantorel

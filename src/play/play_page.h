// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page that plays one movie: the player at the movie's own stage size, the file's name as its
// title, looping with sound as a player does, and the movie's trace lines in the browser's console.
#include <QByteArray>
#include <QString>

namespace vantorel {

// playerPath: where the page finds the player's files ("/TOKEN/player/"); the movie and the
// "loaded" notice are named relative to the page's own address.
QByteArray playPage(const QString& title, const QByteArray& playerPath);

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {

// Where users get a player that plays SWF files today.
inline constexpr char kPlayerDownloadAddress[] = "https://ruffle.rs/downloads";

// The note of the "Help" button: which player plays the joined file.
QString playbackNote();
// The note of the "?" button: which join mode suits which files.
QString joinModeNote();

}  // namespace vantorel

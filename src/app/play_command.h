// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace vantorel {

// `vantorel --play FILE`: serves the file to the default browser and stays until the page has the
// whole movie, or for timeLimitMs at most. Returns the exit code.
int playFromCommandLine(int argc, char** argv, const QString& path, int timeLimitMs = 120'000);

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {

// The text with each of its lines broken at spaces so that no line is longer than `width`
// characters; a word longer than that (a path) is broken after its separators ("/"). A line that
// starts with "- " goes on indented by two spaces. What cannot be broken (a single name longer than
// the width) stays whole.
QString wrapLines(const QString& text, int width);

}  // namespace vantorel

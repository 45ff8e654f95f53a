// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <functional>

namespace vantorel::Main {

// The key word of the stored sample list.
inline constexpr char kSampleListKey[] = "tilbrace";

// Adds the key's byte codes to the text's, cycling through the key; sums over 255 wrap to 1
// (256 gives 1, never 0). Every byte of 1..255 survives ScrambleText then UnscrambleText.
// `yield`, when set, runs once per byte. An empty key cannot scramble: throws StepFailure.
QByteArray ScrambleText(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield = {});
QByteArray UnscrambleText(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield = {});

}  // namespace vantorel::Main

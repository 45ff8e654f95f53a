// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantorel::AddFolder {

// A folder name the scan refuses to enter: it holds a code point below 32, a "?" (63), or one
// from 127 to 159. A name that is not valid UTF-8 cannot be represented as text at all and is
// refused too; so is a lone surrogate in a text.
bool HasUnsafeChars(const QString& name);
bool HasUnsafeChars(const QByteArray& rawName);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const char* bytes, qsizetype size);
// The code point of the strict UTF-8 sequence that starts at `at`, which then moves past it; where
// none starts there, nullopt and `at` stays.
std::optional<char32_t> decodeUtf8(const char*& at, const char* end);
inline bool isValidUtf8(const QByteArray& bytes) { return isValidUtf8(bytes.constData(), bytes.size()); }

// Directory-search matching: "*" any run, "?" any one character, letters compared without
// regard to case. "*.*" matches every name, with or without a dot.
bool MatchesPattern(const QString& name, const QString& pattern);

}  // namespace vantorel::AddFolder

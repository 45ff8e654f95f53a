// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace vantorel {

// The user's remembered values: text per key under application "Harnwick", section "Vantorel".
// An empty stored text and an absent key stay different. Every put is on disk when it returns.
class SettingsStore {
public:
    // The stored text, also when it is empty; the default when the key is absent.
    static QString get(const QString& key, const QString& fallback);
    static QString get(const QString& key, int fallback) { return get(key, QString::number(fallback)); }

    // Creates or replaces the value. Throws StepFailure when it could not be written.
    static void put(const QString& key, const QString& text);

    // The settings file in use, for messages and tests.
    static QString fileName();

    // A value kept as raw bytes, so every byte comes back exactly. A value stored as text
    // reads as its UTF-8 bytes; the default when the key is absent.
    static QByteArray getBytes(const QString& key, const QByteArray& fallback);
    // Creates or replaces the value. Throws StepFailure when it could not be written.
    static void putBytes(const QString& key, const QByteArray& bytes);
};

// The leading whole number of a text, 0 when it starts with none ("2x" is 2, "x2" is 0).
int leadingNumber(const QString& text);

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scramble.h"

#include "core/error_report.h"

namespace vantorel::Main {
namespace {

// Shared loop of both directions: combine gets the text and key bytes as 0..255, and yield runs
// before each byte. An empty key throws even when the text is empty.
template <class Combine>
QByteArray walk(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield, Combine combine) {
    if (key.isEmpty()) throw StepFailure(QStringLiteral("Invalid procedure call or argument"));
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (yield) yield();
        // Where char is signed, bytes above 127 would otherwise enter the sums as negative
        // numbers.
        const int a = static_cast<unsigned char>(text[i]);
        const int b = static_cast<unsigned char>(key[k]);
        if (++k == key.size()) k = 0;
        out[i] = static_cast<char>(combine(a, b));
    }
    return out;
}

}  // namespace

// With 200 and key byte 100, the sum 300 is stored as 45.
QByteArray ScrambleText(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield) {
    return walk(text, key, yield, [](int a, int b) {
        const int v = a + b;
        return v > 255 ? v - 255 : v;
    });
}

// Reverses the wrap: 45 - 100 is -55, which gives 200 again. A text byte of 0 comes back as 255.
QByteArray UnscrambleText(const QByteArray& text, const QByteArray& key, const std::function<void()>& yield) {
    return walk(text, key, yield, [](int a, int b) {
        const int v = a - b;
        return v < 1 ? v + 255 : v;
    });
}

}  // namespace vantorel::Main

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "error_report.h"

namespace vantorel {
namespace {

// The user-scope INI file of organization and application "Harnwick". The path is worked out at
// each use rather than once per process, so a changed XDG_CONFIG_HOME is honoured.
QString storePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Harnwick/Harnwick.ini");
}

// QSettings writes INI files through a temporary file and a rename, so a crash never leaves a
// torn file behind.
std::unique_ptr<QSettings> openStore() {
    auto settings = std::make_unique<QSettings>(storePath(), QSettings::IniFormat);
    settings->setAtomicSyncRequired(true);
    return settings;
}

QString keyPath(const QString& key) { return QStringLiteral("Vantorel/") + key; }

}  // namespace

QString SettingsStore::get(const QString& key, const QString& fallback) {
    const auto settings = openStore();
    const QString path = keyPath(key);
    if (!settings->contains(path)) return fallback;
    return settings->value(path).toString();
}

void SettingsStore::put(const QString& key, const QString& text) {
    const auto settings = openStore();
    settings->setValue(keyPath(key), text);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw StepFailure(QStringLiteral("Could not save the setting \"%1\" to %2").arg(key, settings->fileName()));
}

QString SettingsStore::fileName() { return openStore()->fileName(); }

QByteArray SettingsStore::getBytes(const QString& key, const QByteArray& fallback) {
    const auto settings = openStore();
    const QString path = keyPath(key);
    if (!settings->contains(path)) return fallback;
    const QVariant value = settings->value(path);
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    return value.toString().toUtf8();
}

void SettingsStore::putBytes(const QString& key, const QByteArray& bytes) {
    const auto settings = openStore();
    // A byte array is written in the file's own escaped form and read back byte for byte.
    settings->setValue(keyPath(key), QVariant(bytes));
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw StepFailure(QStringLiteral("Could not save the setting \"%1\" to %2").arg(key, settings->fileName()));
}

int leadingNumber(const QString& text) {
    // Stored numbers may carry text after them ("12px"): leading spaces skipped, an optional
    // sign, then the digits up to the first other character.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long value = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 1'000'000'000) break;
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace vantorel

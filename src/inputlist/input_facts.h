// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an input is, at a glance: its stage, pace, length, version, compression and the kind of
// code it runs, as `swfdump -F` reads them. The dump tool reads each file in a process of its own,
// so a hostile file cannot take the window down, and the window never waits for it.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vantorel {

struct InputFacts {
    QString error;  // not empty: the file cannot be read, and why
    int version = 0;
    QString compression;  // none, zlib, lzma
    double width = 0, height = 0, rate = 0;
    int frames = 0;
    QString code;  // as3, older, none
    bool readable() const { return error.isEmpty(); }
};

// The facts from what `swfdump -F FILE` wrote and how it ended.
InputFacts factsFromDump(int exitCode, const QByteArray& out, const QByteArray& err);

// The facts as lines for a person: stage and pace, length, version and compression, code.
QString describeFacts(const InputFacts& facts);

// Reads the facts of files on request, a few at once, and keeps them while the file stays the same
// (size and modification time).
class InputFactsReader : public QObject {
    Q_OBJECT

public:
    // toolPath: where the dump tool is; asked when the first file is read, empty when there is none.
    explicit InputFactsReader(std::function<QString()> toolPath, QObject* parent = nullptr);
    ~InputFactsReader() override;

    // The facts of a file, when read and still current; otherwise nullopt, and the reading starts.
    std::optional<InputFacts> facts(const QString& path);

    static constexpr int kAtOnce = 2;  // dump processes running at once
    // A file the tool has not read in this time is reported as too slow to read.
    int timeLimitMs = 60'000;

signals:
    void factsRead(const QString& path);

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::optional<InputFacts> facts;
    };
    static Stamp stampOf(const QString& path);
    void startNext();
    void finish(const QString& path, const Stamp& stamp, InputFacts facts);
    void announce(const QString& path);

    std::function<QString()> toolPath_;
    std::optional<QString> tool_;
    QHash<QString, Entry> known_;
    QStringList waiting_;
    QHash<QString, Stamp> reading_;
};

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the join will do about each input in the mode chosen: the notes the combine tool gives
// when it joins the whole list in memory (`swfcombine -n`), with the arguments the real join
// uses, so the preview says what the join will say. The tool runs in a process of its own, in the
// background, for the latest list only.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

#include "join_job/join_commands.h"

namespace vantorel {

class ProcessRunner;

// The notes about one input as lines for its tooltip, under a heading; the input's own path is
// left out where a note starts with it, as the tooltip names the file already. Empty without notes.
QString describeJoinNotes(const QString& path, const QStringList& notes);

class JoinPreview : public QObject {
    Q_OBJECT

public:
    // toolPath: where the combine tool is; asked at the first run, empty when there is none.
    explicit JoinPreview(std::function<QString()> toolPath, QObject* parent = nullptr);
    ~JoinPreview() override;

    // Previews the join of `paths`, in this order and mode, once no newer request has come for
    // delayMs; a newer request replaces one waiting or running, and what the last preview said is
    // dropped until the new one is done. Asking again for the list and mode last asked for changes
    // nothing. A list of more than kMaxInputs inputs, an empty one or no mode is not previewed: the
    // preview then says nothing.
    void request(const QStringList& paths, Join::JoinFlag mode);

    // What the last finished preview says about the input at this path (at each place it holds in
    // the list): the tool's notes and warnings about it, in the tool's words.
    QStringList notesFor(const QString& path) const;
    // What it says about the whole join.
    QStringList joinNotes() const { return joinNotes_; }

    static constexpr int kMaxInputs = 300;
    int delayMs = 400;         // quiet time after a request before the tool runs
    int timeLimitMs = 60'000;  // a run that takes longer is ended and says nothing

signals:
    // A preview finished, whether it said anything or not (the tool failed, the list is too long).
    void previewChanged();

private:
    struct Request {
        QStringList paths;
        Join::JoinFlag mode = Join::JoinFlag::None;
    };
    void start();
    void stopRunning();
    void finish(const QStringList& paths, const QByteArray& said);

    std::function<QString()> toolPath_;
    std::optional<QString> tool_;
    QTimer quiet_;
    std::optional<Request> requested_;  // the list and mode last asked for
    ProcessRunner* running_ = nullptr;
    QHash<QString, QStringList> notes_;  // by path
    QStringList joinNotes_;
};

}  // namespace vantorel

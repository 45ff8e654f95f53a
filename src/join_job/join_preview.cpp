// SPDX-License-Identifier: GPL-3.0-or-later
#include "join_preview.h"

#include <utility>

#include "core/process_runner.h"

namespace vantorel {

namespace {

// One line of the tool's dry run: "note 2: TEXT" or "warning 2: TEXT" is about input 2 (from 1),
// "note: TEXT" about the whole join.
struct SaidLine {
    std::optional<qsizetype> input;  // from 0
    QString text;
};

std::optional<SaidLine> readLine(const QString& line) {
    // Only the first ": " separates the head, so the text may hold more of them, as in "note 2:
    // a.swf: renamed".
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    if (colon < 0) return std::nullopt;
    const QString head = line.left(colon);
    SaidLine said{std::nullopt, line.mid(colon + 2)};
    // A bare "note" is about the whole join and leaves input empty; a bare "warning" has one word
    // and is refused below.
    if (head == QLatin1String("note")) return said;
    const QStringList words = head.split(u' ');
    if (words.size() != 2 || (words[0] != QLatin1String("note") && words[0] != QLatin1String("warning")))
        return std::nullopt;
    bool ok = false;
    const qsizetype position = words[1].toLongLong(&ok);
    if (!ok || position < 1) return std::nullopt;
    // The tool counts from 1 and the list from 0, so "note 2" is stored as 1. The upper bound is
    // checked in finish(), which knows the list.
    said.input = position - 1;
    return said;
}

}  // namespace

QString describeJoinNotes(const QString& path, const QStringList& notes) {
    if (notes.isEmpty()) return {};
    QString text = QStringLiteral("In the join:");
    for (QString note : notes) {
        // The separator is part of the match, so a path that merely begins a longer name is not
        // cut out of it.
        if (note.startsWith(path + QLatin1String(": ")))
            note = note.mid(path.size() + 2);
        else if (note.startsWith(path + u' '))
            note = note.mid(path.size() + 1);
        text += QStringLiteral("\n- ") + note;
    }
    return text;
}

JoinPreview::JoinPreview(std::function<QString()> toolPath, QObject* parent)
    : QObject(parent), toolPath_(std::move(toolPath)) {
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &JoinPreview::start);
}

// The runner is also a QObject child, but those are deleted only after this class's members are
// gone; here they are still alive.
JoinPreview::~JoinPreview() { stopRunning(); }

void JoinPreview::request(const QStringList& paths, Join::JoinFlag mode) {
    // Compares with the last list asked for, not the last one finished, so repeating a request
    // neither restarts the quiet time nor ends a run.
    if (requested_ && requested_->paths == paths && requested_->mode == mode) return;
    requested_ = Request{paths, mode};
    stopRunning();  // its list is no longer the one shown
    notes_.clear();
    joinNotes_.clear();
    // Starting a timer that already runs begins its wait anew, so a burst of requests leads to one
    // run, for the last of them.
    quiet_.start(delayMs);
}

QStringList JoinPreview::notesFor(const QString& path) const { return notes_.value(path); }

void JoinPreview::start() {
    // Only request() starts the timer, and it sets requested_ first, so there is a value here.
    const Request request = *requested_;
    const bool previewed =
        request.mode != Join::JoinFlag::None && !request.paths.isEmpty() && request.paths.size() <= kMaxInputs;
    // The answer is kept even when it is empty, so toolPath_ is asked once in the object's life.
    if (previewed && !tool_) tool_ = toolPath_ ? toolPath_() : QString();
    // tool_ may be unset when nothing is to be previewed, so the order of these two tests matters.
    if (!previewed || tool_->isEmpty()) {
        finish({}, {});
        return;
    }
    auto* child = new ProcessRunner(this);
    // Why an input cannot be read shows in its facts: the tool's error output is dropped.
    const ProcessRunner::Run preview{.program = *tool_,
                                     .arguments = Join::CombinePreviewArguments(request.mode, request.paths),
                                     .out = ProcessRunner::Output::Kept,
                                     .timeLimitMs = timeLimitMs};
    if (!child->start(preview)) {
        delete child;
        finish({}, {});
        return;
    }
    running_ = child;
    connect(child, &ProcessRunner::ended, this, [this, child, paths = request.paths](const ProcessEnd& end) {
        // Cleared before finish() emits previewChanged: a listener that calls request() would
        // otherwise make stopRunning() delete the child inside its own signal. For the same reason
        // the child goes by deleteLater().
        running_ = nullptr;
        child->deleteLater();
        // Any end but exit code 0 counts as no output: the notes stay empty, and listeners still
        // hear that the preview is over.
        finish(paths, end.exitedWith(0) ? end.out : QByteArray());
    });
}

// Ends the run in progress, if any, without a word from it.
void JoinPreview::stopRunning() { delete std::exchange(running_, nullptr); }

void JoinPreview::finish(const QStringList& paths, const QByteArray& said) {
    notes_.clear();
    joinNotes_.clear();
    for (const QString& line : QString::fromUtf8(said).split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<SaidLine> read = readLine(line);
        if (!read) continue;
        // A number past the end of the list is dropped. Notes are gathered by path, so for the
        // list a, b, a those about inputs 1 and 3 end up together under a.
        if (!read->input)
            joinNotes_ << read->text;
        else if (*read->input < paths.size())
            notes_[paths[*read->input]] << read->text;
    }
    emit previewChanged();
}

}  // namespace vantorel

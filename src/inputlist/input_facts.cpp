// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputlist/input_facts.h"

#include <QFileInfo>

#include "core/process_runner.h"

namespace vantorel {

namespace {

// Six significant digits without trailing zeros: 550.0 gives "550" and 29.97 stays "29.97", but
// 1000000 turns into "1e+06".
QString number(double value) { return QString::number(value, 'g', 6); }

QString compressionText(const QString& compression) {
    if (compression == QLatin1String("zlib")) return QStringLiteral("compressed (zlib)");
    if (compression == QLatin1String("lzma")) return QStringLiteral("compressed (LZMA)");
    // Any other word lands here, an empty one included, so a new compression kind needs its own
    // line above.
    return QStringLiteral("uncompressed");
}

QString codeText(const QString& code) {
    if (code == QLatin1String("as3")) return QStringLiteral("ActionScript 3");
    if (code == QLatin1String("older")) return QStringLiteral("older ActionScript (1 and 2)");
    return QStringLiteral("none");
}

}  // namespace

// A non-zero exit code makes `err` the source of the error text and leaves `out` unread. Otherwise
// each line of `out` is a key, a space and its value; unknown keys are skipped, so the tool may
// print more without breaking this.
InputFacts factsFromDump(int exitCode, const QByteArray& out, const QByteArray& err) {
    InputFacts facts;
    if (exitCode != 0) {
        // One line on stderr: "swfdump: FILE: why"; the window names the file already.
        QString why = QString::fromUtf8(err).trimmed();
        if (why.startsWith(QLatin1String("swfdump: "))) why = why.mid(9);
        facts.error = why.isEmpty() ? QStringLiteral("the file cannot be read") : why;
        return facts;
    }
    bool complete = true;
    int seen = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // Drops the empty piece after the last newline and any line without a space, so words[1]
        // exists below.
        if (words.size() < 2) continue;
        const QByteArray& key = words[0];
        bool ok = true;
        if (key == "version")
            facts.version = words[1].toInt(&ok);
        else if (key == "compression")
            facts.compression = QString::fromLatin1(words[1]);
        else if (key == "stage" && words.size() == 3) {
            bool ok2 = true;
            facts.width = words[1].toDouble(&ok);
            facts.height = words[2].toDouble(&ok2);
            ok = ok && ok2;
        } else if (key == "rate")
            facts.rate = words[1].toDouble(&ok);
        else if (key == "frames")
            facts.frames = words[1].toInt(&ok);
        else if (key == "code")
            facts.code = QString::fromLatin1(words[1]);
        else
            continue;
        // A failed conversion leaves 0 in its field; this keeps that 0 from being shown as a fact.
        complete = complete && ok;
        ++seen;
    }
    // Six lines are expected: version, compression, stage, rate, frames and code. A stage line
    // without exactly two values isn't counted, so it ends here too.
    if (!complete || seen < 6) facts.error = QStringLiteral("the dump tool gave no facts for the file");
    return facts;
}

QString describeFacts(const InputFacts& facts) {
    if (!facts.readable()) return QStringLiteral("Cannot be read: %1").arg(facts.error);
    QString length = QStringLiteral("%1 frame%2").arg(facts.frames).arg(facts.frames == 1 ? "" : "s");
    // A rate of 0 would divide by zero, so only the frame count is given then. 120 frames at 24 a
    // second give "120 frames, 5.0 seconds"; 12 give "12 frames, under a second".
    if (facts.rate > 0 && facts.frames > 0) {
        // A tenth of a second rounds a short movie to nothing; it is said as what it is.
        const double seconds = facts.frames / facts.rate;
        length += seconds < 1 ? QStringLiteral(", under a second")
                              : QStringLiteral(", %1 seconds").arg(QString::number(seconds, 'f', 1));
    }
    // The first arg call fills %1 to %4 in one pass; each later call takes the lowest numbers
    // still open, so the order of the calls matters.
    return QStringLiteral("Stage %1 x %2 pixels, %3 frames a second\nLength: %4\nSWF version %5, %6\nCode: %7")
        .arg(number(facts.width), number(facts.height), number(facts.rate), length)
        .arg(facts.version)
        .arg(compressionText(facts.compression), codeText(facts.code));
}

InputFactsReader::InputFactsReader(std::function<QString()> toolPath, QObject* parent)
    : QObject(parent), toolPath_(std::move(toolPath)) {}

// The dump processes are children of this object: they are ended with it, not waited for.
InputFactsReader::~InputFactsReader() = default;

// Size and modification time tell whether a stored result still fits the file. A missing file gets
// the default stamp, which changes once the file appears.
InputFactsReader::Stamp InputFactsReader::stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

// Answers at once only from a stored result whose stamp still matches. Otherwise the path is
// queued and the caller gets nothing until it asks again after factsRead; a path already waiting
// or being read isn't queued twice.
std::optional<InputFacts> InputFactsReader::facts(const QString& path) {
    const Stamp stamp = stampOf(path);
    const auto known = known_.constFind(path);
    if (known != known_.constEnd() && known->stamp == stamp && known->facts) return known->facts;
    if (!reading_.contains(path) && !waiting_.contains(path)) {
        waiting_.append(path);
        startNext();
    }
    return std::nullopt;
}

void InputFactsReader::startNext() {
    while (reading_.size() < kAtOnce && !waiting_.isEmpty()) {
        const QString path = waiting_.takeFirst();
        // Taken before the tool starts: if the file changes during the reading, the result is
        // stored under the old stamp and the next facts() call reads it again.
        const Stamp stamp = stampOf(path);
        // Looked up at the first reading and then kept, an empty answer included.
        if (!tool_) tool_ = toolPath_ ? toolPath_() : QString();
        if (tool_->isEmpty()) {
            InputFacts none;
            none.error = QStringLiteral("the dump tool is missing");
            known_.insert(path, Entry{stamp, none});
            announce(path);
            continue;
        }
        auto* child = new ProcessRunner(this);
        // "--": a file whose name starts with "-" is a file, not an option.
        const ProcessRunner::Run dump{.program = *tool_,
                                      .arguments = {QStringLiteral("-F"), QStringLiteral("--"), path},
                                      .out = ProcessRunner::Output::Kept,
                                      .err = ProcessRunner::Output::Kept,
                                      .timeLimitMs = timeLimitMs};
        if (!child->start(dump)) {
            InputFacts facts;
            facts.error = QStringLiteral("the dump tool cannot be started: %1").arg(child->startErrorText());
            delete child;
            known_.insert(path, Entry{stamp, facts});
            announce(path);
            continue;
        }
        // Entered only after a successful start, so a failed one takes up none of the kAtOnce
        // places.
        reading_.insert(path, stamp);
        connect(child, &ProcessRunner::ended, this, [this, child, path, stamp](const ProcessEnd& end) {
            InputFacts facts;
            if (end.how == ProcessEnd::How::Exited)
                facts = factsFromDump(end.exitCode, end.out, end.err);
            else
                facts.error = end.how == ProcessEnd::How::TimedOut
                                  ? QStringLiteral("the file takes too long to read")
                                  : QStringLiteral("the dump tool stopped while reading it");
            // The child is still emitting this signal, so deleting it directly would destroy the
            // sender in mid-call.
            child->deleteLater();
            finish(path, stamp, std::move(facts));
        });
    }
}

// The path leaves reading_ before startNext runs, as that is what frees a place for the next
// waiting file.
void InputFactsReader::finish(const QString& path, const Stamp& stamp, InputFacts facts) {
    reading_.remove(path);
    known_.insert(path, Entry{stamp, std::move(facts)});
    announce(path);
    startNext();
}

// Always from the event loop, never from inside facts(): a listener may ask for facts again.
void InputFactsReader::announce(const QString& path) {
    // With `this` as context, a call still queued when the reader is destroyed is dropped. The
    // path is captured by value because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, path] { emit factsRead(path); }, Qt::QueuedConnection);
}

}  // namespace vantorel

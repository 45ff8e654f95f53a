// SPDX-License-Identifier: GPL-3.0-or-later
#include "join_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <memory>
#include <thread>

#include "join_job/shell32.h"
#include "swf/join/join_check.h"
#include "tags/loaded_movie.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel::testing {

using fixtures::Bytes;

// saved_ stays empty when the variable was not set, which lets the destructor tell an unset
// variable from one set to an empty value. A missing value unsets the variable. Only the pointer
// to the name is kept, so the name must outlive the object, as a string literal does.
ScopedEnv::ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (saved_)
        qputenv(name_, *saved_);
    else
        qunsetenv(name_);
}

QStringList entriesOf(const QString& folder) {
    // QDir::System adds what AllEntries leaves out on Unix, such as broken links, sockets and
    // pipes, so leftovers of those kinds are listed too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

ScopedStopGrace::ScopedStopGrace(int milliseconds) { Shell32::SetStopGraceMilliseconds(milliseconds); }
// Goes back to the runner's constant, not to the value in force before, so the end of a nested
// object also ends the outer one's setting.
ScopedStopGrace::~ScopedStopGrace() { Shell32::SetStopGraceMilliseconds(Shell32::kStopGraceMilliseconds); }

bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The state letter follows the command name in parentheses, and that name may itself hold
    // blanks and parentheses. Searching from the end finds the right one: in "42 (a) b) Z 1" the
    // letter two places after the last ")" is Z.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

bool processGone(qint64 pid) {
    // A child that was reparented may linger a moment as a zombie before it is reaped.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (processEnded(pid)) return true;
        // 200 tries with 10 ms between them give the process about two seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void JoinFixture::SetUp() {
    FormFixture::SetUp();
    ASSERT_TRUE(tempDir_.isValid());
    // Both variables are set before create(), so the window and whatever it starts find the
    // private folder from the beginning.
    temp_.emplace("TEMP", QFile::encodeName(tempDir_.path()));
    tmpdir_.emplace("TMPDIR", QFile::encodeName(tempDir_.path()));
    QDir().mkpath(outputFolder());
    create();
    form->Text2->setText(outputFolder());
    // A timer with interval 0 fires each time the event loop has dealt with its waiting events, so
    // it ticks whenever the running job lets events through.
    yieldTimer_.setInterval(0);
    QObject::connect(&yieldTimer_, &QTimer::timeout, [this] {
        // Ticks outside a running join do nothing, and an action or test may have dropped the
        // window.
        if (!form || !form->joinState.JoinBusy) return;
        // Copied: an action may add another.
        const auto actions = yieldActions_;
        for (const auto& action : actions) action();
    });
}

void JoinFixture::TearDown() {
    // The timer and the actions go first, so none can run against a window being torn down. The
    // environment is restored last, in reverse order of SetUp.
    yieldTimer_.stop();
    yieldActions_.clear();
    FormFixture::TearDown();
    tmpdir_.reset();
    temp_.reset();
}

QString JoinFixture::outputFolder() const { return scratchFolder() + QStringLiteral("/out"); }

QString JoinFixture::writeInput(const QString& name, const Bytes& bytes) {
    return writeScratchFile(QStringLiteral("in/") + name,
                            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

void JoinFixture::addItems(const QStringList& paths) { form->inputList->appendAll(paths); }

void JoinFixture::join() {
    // The click returns only after the handler has ended, so the timer has to run beforehand.
    // Without an action it stays off, so actions must be added before this call.
    if (!yieldActions_.empty()) yieldTimer_.start();
    form->PushButton11->click();
    yieldTimer_.stop();
}

void JoinFixture::onEveryYield(std::function<void()> action) { yieldActions_.push_back(std::move(action)); }

void JoinFixture::onceWhileJoining(std::function<void()> action, std::function<bool()> when) {
    // The flag is shared because the timer copies the list of actions at each tick. A plain bool
    // in the lambda would be set in the copy only, and the action would run again at the next
    // tick.
    auto done = std::make_shared<bool>(false);
    onEveryYield([done, action = std::move(action), when = std::move(when)] {
        if (*done || (when && !when())) return;
        *done = true;
        // The flag is already set here, so a further call made while the action runs returns at
        // once.
        action();
    });
}

// Joins the same inputs in memory through joincheck and holds the file on disk against that
// result. A failed ASSERT leaves only this function, and the calling test goes on. Stacked, the
// file has one frame for each input.
void JoinFixture::expectJoinedOf(const QStringList& inputs, swf::JoinMode mode) {
    std::vector<std::unique_ptr<joincheck::Loaded>> loaded;
    std::size_t frames = 0;
    for (const QString& input : inputs) {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << input.toStdString();
        const QByteArray bytes = file.readAll();
        loaded.push_back(joincheck::load(input.toStdString(), Bytes(bytes.begin(), bytes.end())));
        frames += loaded.back()->movie.frameCountFromTags();
    }
    const joincheck::Output expected = joincheck::join(loaded, mode);
    ASSERT_TRUE(QFile::exists(outputPath()));
    const swf::Movie joined = swf::readMovieFile(QFile::encodeName(outputPath()).toStdString());
    // Concatenated, an input of a lower rate may take more frames than its own (repeated to keep
    // its pace); expectFaithful below holds each clip to its input.
    if (mode == swf::JoinMode::Concatenate)
        EXPECT_GE(joined.header.frameCount, frames);
    else
        EXPECT_EQ(joined.header.frameCount, inputs.size());
    // std::equal with both ends given also compares the lengths, so a file cut short or with extra
    // bytes fails.
    EXPECT_TRUE(
        std::equal(joined.image.begin(), joined.image.end(), expected.movie.image.begin(), expected.movie.image.end()))
        << "the joined file differs from the engine's join of the same inputs";
    // This checks the join made in memory; it speaks for the file on disk only together with the
    // comparison above.
    joincheck::expectFaithful(loaded, expected, mode);
}

}  // namespace vantorel::testing

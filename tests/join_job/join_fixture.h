// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window set up for joining: a private TEMP folder, an output folder, inputs built here,
// and checks of the joined file against the engine's own join of the same inputs.
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "form_fixture.h"
#include "join/combine.h"
#include "qt_print.h"
#include "swf_builder.h"
#include "test_movies.h"

namespace vantorel::testing {

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// Files and folders in a folder, "." and ".." left out, hidden ones included.
QStringList entriesOf(const QString& folder);

// True once the process has ended (a zombie waiting to be reaped counts as ended).
bool processGone(qint64 pid);
// True when the process has ended at this moment, without waiting for it to.
bool processEnded(qint64 pid);

// The command runner's time for a stopped child to end, for the object's lifetime.
class ScopedStopGrace {
public:
    explicit ScopedStopGrace(int milliseconds);
    ~ScopedStopGrace();
    ScopedStopGrace(const ScopedStopGrace&) = delete;
    ScopedStopGrace& operator=(const ScopedStopGrace&) = delete;
};

class JoinFixture : public FormFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString tempFolder() const { return tempDir_.path(); }
    QString outputFolder() const;
    QString outputPath() const { return outputFolder() + QStringLiteral("/joined.swf"); }

    // Writes an input file under the scratch folder's "in" and returns its path.
    QString writeInput(const QString& name, const fixtures::Bytes& bytes);
    void addItems(const QStringList& paths);
    // Clicks "Start Joining" (the handler runs to its end before this returns).
    void join();

    // Runs `action` at every moment the job lets window messages run (while it is busy).
    void onEveryYield(std::function<void()> action);
    // Runs `action` once, at the first such moment when `when` holds.
    void onceWhileJoining(std::function<void()> action, std::function<bool()> when = {});
    // Drops the actions given so far.
    void forgetYieldActions() { yieldActions_.clear(); }

    // The joined file equals the engine's join of `inputs` in `mode`, and every input's tags
    // are in it in list order.
    void expectJoinedOf(const QStringList& inputs, swf::JoinMode mode);

    QString lastMessage() const { return dialogs.messages.empty() ? QString() : dialogs.messages.back().text; }

private:
    QTemporaryDir tempDir_;
    std::optional<ScopedEnv> temp_;
    std::optional<ScopedEnv> tmpdir_;
    QTimer yieldTimer_;
    std::vector<std::function<void()>> yieldActions_;
};

}  // namespace vantorel::testing

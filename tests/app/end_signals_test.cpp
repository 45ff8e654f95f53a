// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP run the program's ending on the GUI thread, from the event loop;
// a signal ignored before stays ignored, and the earlier handling comes back afterwards.
#include "app/end_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>
#include <memory>

#include "wait_limits.h"

namespace vantorel {
namespace {

void (*dispositionOf(int number))(int) {
    struct sigaction current {};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

TEST(EndSignals, EachRunsTheActionFromTheEventLoop) {
    for (const int number : EndSignals::kSignals) {
        SCOPED_TRACE(number);
        // A test run in the background of a script starts with SIGINT ignored, which would stay so.
        const auto earlier = std::signal(number, SIG_DFL);
        int runs = 0;
        auto ending = std::make_unique<EndSignals>([&] { ++runs; });
        std::raise(number);
        EXPECT_EQ(runs, 0) << "run inside the signal handler";
        const QDeadlineTimer limit(testing::kWindowWaitMs);
        while (runs == 0 && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(runs, 1);
        ending.reset();
        std::signal(number, earlier);
    }
}

TEST(EndSignals, LeavesAnIgnoredSignalIgnoredAndPutsTheEarlierHandlingBack) {
    const auto earlier = std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    const auto earlierTerm = std::signal(SIGTERM, SIG_DFL), earlierInt = std::signal(SIGINT, SIG_DFL);
    {
        const EndSignals ending([] {});
        EXPECT_EQ(dispositionOf(SIGHUP), SIG_IGN);
        EXPECT_NE(dispositionOf(SIGTERM), SIG_DFL);
        EXPECT_NE(dispositionOf(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(dispositionOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(dispositionOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(dispositionOf(SIGINT), SIG_DFL);
    std::signal(SIGHUP, earlier);
    std::signal(SIGTERM, earlierTerm);
    std::signal(SIGINT, earlierInt);
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps answering during a long join: the longest stretch of work the window's thread
// does between two runs of the event loop while twenty large inputs are probed and joined.
#include <gtest/gtest.h>
#include <time.h>

#include <QElapsedTimer>
#include <QTimer>

#include "join_fixture.h"

namespace vantorel::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The goal is 150 ms. Under the sanitizers every allocation and fork costs several times as
// much, so only a gross stall is caught there.
constexpr qint64 kLongestGapMs = kSanitized ? 600 : 150;

class Responsiveness : public JoinFixture {};

// The processor time this thread has used. A gap in it is work the window's thread did without
// letting the event loop run; time the thread spent waiting for a core of a busy machine is not
// in it, so the bound below holds however loaded the machine is.
qint64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

TEST_F(Responsiveness, LongestEventLoopGapDuringALongJoin) {
    // About 2 MB each; twenty of them stay below the 65535 characters a joined file can hold.
    const fixtures::Bytes large = largeMovie(800);
    QStringList inputs;
    for (int i = 0; i < 20; ++i)
        inputs << writeInput(QStringLiteral("large%1.swf").arg(i, 2, 10, QLatin1Char('0')), large);
    addItems(inputs);

    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!form->joinState.JoinBusy) return;
        const qint64 now = threadCpuMs();
        if (last >= 0) longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    tick.start();
    join();
    tick.stop();

    EXPECT_EQ(lastMessage(), QStringLiteral("Done."));
    EXPECT_GT(ticks, 20) << "the event loop hardly ran during the join";
    EXPECT_LT(longest, kLongestGapMs) << "longest work between event-loop runs: " << longest
                                      << " ms of processor time in a " << clock.elapsed() << " ms join";
    RecordProperty("longest_gap_ms", static_cast<int>(longest));
    std::printf(
        "longest work between event-loop runs %lld ms (processor time) during a %lld ms join of 20 inputs of %zu "
        "bytes\n",
        static_cast<long long>(longest), static_cast<long long>(clock.elapsed()), large.size());
}

}  // namespace
}  // namespace vantorel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace vantorel {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C in the terminal the program was started
// from) run an action on the GUI thread, from whatever event loop is turning, so the program can
// end as closing its window ends it: with the running tool stopped and the private folders
// removed. The signal handler itself only writes to a pipe. One at a time; the signals' earlier
// handlers are put back when it goes.
class EndSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    explicit EndSignals(std::function<void()> action, QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void received();

    std::function<void()> action_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction earlier_[std::size(kSignals)] = {};
};

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "interrupt_removal.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace tools {

namespace {

constexpr std::array<int, 5> kSignals = {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ};

// The handler reads nothing else: a lock-free pointer to a copy made before the file exists.
std::atomic<const char*> removalPath{nullptr};

void onInterrupt(int signal) {
    if (const char* path = removalPath.load()) ::unlink(path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Blocked while this handler runs, so delivered on return, now with the default action: the
    // process ends as it would have without the handler, and its parent sees that signal.
    ::raise(signal);
}

// A path once handed to the handler is never freed: a signal on another thread may be reading it
// at the moment it is replaced. A process makes one or two of them.
void replacePath(const char* copy) {
    static auto* retired = new std::vector<const char*>;
    if (const char* old = removalPath.exchange(copy)) retired->push_back(old);
}

}  // namespace

InterruptRemoval::InterruptRemoval() {
    static_assert(std::atomic<const char*>::is_always_lock_free);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], nullptr, &previous_[i]) != 0) continue;
        // nohup, a shell's background job: the caller asked for the signal not to end the process.
        if (!(previous_[i].sa_flags & SA_SIGINFO) && previous_[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);  // one removal at a time: the others wait for it
        for (int other : kSignals) sigaddset(&action.sa_mask, other);
        installed_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

InterruptRemoval::~InterruptRemoval() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
    replacePath(nullptr);
}

void InterruptRemoval::remove(const std::string& path) {
    char* copy = nullptr;
    if (!path.empty()) {
        copy = new char[path.size() + 1];
        std::memcpy(copy, path.c_str(), path.size() + 1);
    }
    replacePath(copy);
}

InterruptsHeld::InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "join_progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tools {

namespace {

using Clock = std::chrono::steady_clock;

// A person reads a line that changes ten times a second; more only flickers.
constexpr std::chrono::milliseconds kRedrawPeriod(100);

std::string megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

JoinProgress::JoinProgress(int fd, std::FILE* terminal, std::chrono::milliseconds terminalDelay)
    : fd_(fd), terminal_(terminal), showFrom_(Clock::now() + terminalDelay) {
    // A reader that goes away must not end the join: the lines stop, the join goes on.
    if (fd_ >= 0) std::signal(SIGPIPE, SIG_IGN);
}

JoinProgress::~JoinProgress() { clearLine(); }

bool JoinProgress::canWriteTo(int fd) {
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

void JoinProgress::sendLine(const std::string& line) {
    if (fd_ < 0) return;
    const std::string whole = line + '\n';
    std::size_t sent = 0;
    while (sent < whole.size()) {
        const ssize_t n = ::write(fd_, whole.data() + sent, whole.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fd_ = -1;  // nobody reads any more
            return;
        }
        sent += std::size_t(n);
    }
}

void JoinProgress::drawLine(const std::string& text, bool newStep) {
    if (!terminal_) return;
    const Clock::time_point now = Clock::now();
    if (now < showFrom_ || (lineShown_ && !newStep && now - lastDrawn_ < kRedrawPeriod)) return;
    lastDrawn_ = now;
    lineShown_ = true;
    // Back to the line's start, the text, and the rest of an earlier, longer text cleared.
    std::fprintf(terminal_, "\rswfcombine: %s\033[K", text.c_str());
    std::fflush(terminal_);
}

void JoinProgress::clearLine() {
    if (!lineShown_) return;
    lineShown_ = false;
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
}

void JoinProgress::tell(const swf::Progress& progress) {
    const std::string done = std::to_string(progress.done), total = std::to_string(progress.total);
    if (progress.step == swf::Progress::Step::Read) {
        sendLine("read " + done + ' ' + total);
        // The last input read begins the join in memory, which tells nothing until it is done.
        if (progress.done == progress.total)
            drawLine("joining " + total + " inputs", true);
        else
            drawLine("reading inputs, " + done + " of " + total + " read");
    } else {
        sendLine("written " + done + ' ' + total);
        const unsigned percent = progress.total ? unsigned(progress.done * 100 / progress.total) : 100;
        drawLine("writing, " + std::to_string(percent) + "% of " + megabytes(progress.total), progress.done == 0);
    }
}

void JoinProgress::joined() { sendLine("joined"); }

void JoinProgress::done() {
    sendLine("done");
    clearLine();
}

}  // namespace tools

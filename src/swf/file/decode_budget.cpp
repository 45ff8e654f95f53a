// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/decode_budget.h"

#include <algorithm>

namespace swf {

// Shares one memory budget among decodes on several threads, with one mutex guarding the counts
// and one condition variable for all waits. A claim registers itself, grows through reserve and
// gives everything back on destruction. Finishing, stopping, asking for room and giving it back
// each wake all waiters, since these wait for different things.
DecodeBudget::DecodeBudget(std::uint64_t bytes, std::size_t files)
    : bytes_(bytes), finished_(files, false), lastNeeded_(files) {}

void DecodeBudget::finished(std::size_t file) {
    std::lock_guard lock(mutex_);
    // Files may finish out of order: with 0 and 2 done the earliest is 1, and finishing 1 moves it
    // to 3.
    finished_[file] = true;
    while (earliest_ < finished_.size() && finished_[earliest_]) ++earliest_;
    changed_.notify_all();
}

void DecodeBudget::stopAfter(std::size_t file) {
    std::lock_guard lock(mutex_);
    // The lowest stop wins, in whatever order the errors arrive.
    lastNeeded_ = std::min(lastNeeded_, file);
    changed_.notify_all();
}

bool DecodeBudget::waitForTurn(std::size_t file) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return earliest_ == file || !needed(file); });
    return needed(file);
}

std::uint64_t DecodeBudget::claimed() const {
    std::lock_guard lock(mutex_);
    return claimed_;
}

void DecodeBudget::makeRoomFor(const DecodeClaim& asking, std::uint64_t need) {
    // Room already asked back counts as free, so a repeated call does not ask more claims than
    // needed.
    std::uint64_t comingBack = 0;
    for (const DecodeClaim* c : claims_)
        if (c->asked_) comingBack += c->held_;
    // The latest files first: they are the ones whose turn would come last anyway.
    std::vector<DecodeClaim*> later;
    for (DecodeClaim* c : claims_)
        if (c->file_ > asking.file_ && !c->asked_ && c->held_ > 0) later.push_back(c);
    std::sort(later.begin(), later.end(),
              [](const DecodeClaim* a, const DecodeClaim* b) { return a->file_ > b->file_; });
    for (DecodeClaim* c : later) {
        const std::uint64_t left = claimed_ - comingBack;
        // Budget 100, all claimed, files 1 and 2 holding 40 each, need 30: file 2 is asked, 60 are
        // left, and file 1 keeps its claim. Testing left first keeps the unsigned subtraction from
        // wrapping.
        if (left <= bytes_ && need <= bytes_ - left) break;
        c->asked_ = true;
        comingBack += c->held_;
    }
    changed_.notify_all();
}

DecodeClaim::DecodeClaim(DecodeBudget& budget, std::size_t file) : budget_(budget), file_(file) {
    std::lock_guard lock(budget_.mutex_);
    budget_.claims_.push_back(this);
}

DecodeClaim::~DecodeClaim() {
    std::lock_guard lock(budget_.mutex_);
    budget_.claimed_ -= held_;
    // Otherwise later files would go on leaving room for a wait that has ended.
    if (file_ == budget_.earliest_) budget_.earliestWaitsFor_ = 0;
    std::erase(budget_.claims_, this);
    budget_.changed_.notify_all();
}

void DecodeClaim::reserve(std::uint64_t bytes) {
    std::unique_lock lock(budget_.mutex_);
    DecodeBudget& b = budget_;
    while (bytes > held_) {
        const bool earliest = file_ == b.earliest_;
        if (!b.needed(file_)) throw DecodeYielded();
        if (asked_) {
            // The earlier file that asked has finished since: its room is no longer wanted.
            if (!earliest) throw DecodeYielded();
            asked_ = false;
        }
        const std::uint64_t need = bytes - held_;
        // While the earliest file waits for room, later ones take none of what comes free.
        const std::uint64_t taken = b.claimed_ + (earliest ? 0 : b.earliestWaitsFor_);
        const bool fits = taken <= b.bytes_ && need <= b.bytes_ - taken;
        // The earliest may pass the budget once it is the sole holder; waiting longer could free
        // nothing.
        if (fits || (earliest && b.claimed_ == held_)) {
            b.claimed_ += need;
            held_ = bytes;
            if (earliest) b.earliestWaitsFor_ = 0;
            return;
        }
        if (earliest) {
            b.earliestWaitsFor_ = need;
            b.makeRoomFor(*this, need);
        }
        b.changed_.wait(lock);
    }
}

}  // namespace swf

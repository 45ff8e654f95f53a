// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the decodes of several files running at once may hold together. Each decode claims the
// memory its image (and its decoder's dictionary) may grow into before it grows, and the claims
// of all decodes in progress stay within one budget: a file whose compressed data inflates far
// past what its header declares costs the budget, not a size limit of its own, so N such files
// cost about one limit, not N. A decode that finished gives its claim back: what it made is then
// a loaded file, which the caller keeps.
//
// The earliest unfinished file in list order is never kept waiting for good: when it needs room
// that later decodes hold, they are asked to give it back (their next claim throws DecodeYielded,
// which frees their image), and each of them is decoded again once it is the earliest itself,
// then, when need be, alone. Later decodes wait while the budget is spent. So every file gets
// decoded to its end, and the first one in the list that fails is always met.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace swf {

// Thrown by a claim asked to give its room to an earlier file, or no longer needed; not an error
// of the file: the caller decodes it again when DecodeBudget::waitForTurn says so.
class DecodeYielded : public std::exception {
public:
    const char* what() const noexcept override { return "the decode gave its memory to an earlier file"; }
};

class DecodeClaim;

class DecodeBudget {
public:
    // bytes: what the claims together may hold, unless the earliest file's alone holds more.
    // files: how many files there are, numbered from 0 in list order.
    DecodeBudget(std::uint64_t bytes, std::size_t files);
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The file is loaded or has failed: it no longer counts as unfinished.
    void finished(std::size_t file);
    // The files after `file` are no longer needed (an error in `file` is the one to tell): their
    // claims stop at their next growth, and their waits for a turn end.
    void stopAfter(std::size_t file);
    // After a DecodeYielded: waits until `file` is the earliest unfinished file (true: decode it
    // again), or until it is no longer needed (false).
    bool waitForTurn(std::size_t file);

    std::uint64_t claimed() const;  // what the claims hold together now

private:
    friend class DecodeClaim;
    bool needed(std::size_t file) const { return file <= lastNeeded_; }
    // Asks the latest claims other than `asking` to give theirs back until `need` more would fit.
    void makeRoomFor(const DecodeClaim& asking, std::uint64_t need);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint64_t bytes_;
    std::uint64_t claimed_ = 0;
    std::vector<bool> finished_;
    std::size_t earliest_ = 0;            // the earliest unfinished file
    std::uint64_t earliestWaitsFor_ = 0;  // what its claim waits for, 0 while it waits for nothing
    std::size_t lastNeeded_;
    std::vector<DecodeClaim*> claims_;  // of the decodes in progress
};

// One decode's claim, given back in full when it is destroyed (after the image it covers is
// freed, or handed over to a loaded file).
class DecodeClaim {
public:
    DecodeClaim(DecodeBudget& budget, std::size_t file);
    ~DecodeClaim();
    DecodeClaim(const DecodeClaim&) = delete;
    DecodeClaim& operator=(const DecodeClaim&) = delete;

    // Makes the claim at least `bytes`. Waits while other decodes hold the budget; throws
    // DecodeYielded when an earlier file needs this claim's room or this file is no longer needed.
    void reserve(std::uint64_t bytes);
    std::uint64_t held() const { return held_; }

private:
    friend class DecodeBudget;
    DecodeBudget& budget_;
    const std::size_t file_;
    std::uint64_t held_ = 0;
    bool asked_ = false;  // to give its room back
};

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a compressed file is decompressed to: address space reserved up to the size limit once,
// filled front to back. Nothing is copied as it grows, and memory is used only as it is filled.
// With a claim on a shared budget (decode_budget.h), the room is claimed before it is handed out.
#include <cstdint>
#include <memory>
#include <span>

#include "base/read_stats.h"

namespace swf {

class DecodeClaim;

class ImageBuffer {
public:
    // cap: the most bytes the buffer may ever hold. Throws SwfError when no room can be had.
    // claim, when set, outlives the filling of the buffer (the bytes handed over no longer need it).
    ImageBuffer(std::uint64_t cap, ReadStats& stats, DecodeClaim* claim = nullptr);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ImageBuffer(ImageBuffer&&) = default;

    std::size_t size() const { return size_; }
    void append(std::span<const std::uint8_t> bytes);
    // Writable space after the data, up to `want` bytes; empty once the cap is reached. Under a
    // claim it may wait for the budget, or throw DecodeYielded.
    std::span<std::uint8_t> room(std::size_t want);
    // Memory the decoder holds beside the image while it fills it (a dictionary), claimed with
    // the image's room; `bytes` in all, never less than before.
    void holdBeside(std::uint64_t bytes);
    // Counts n bytes of the room as data.
    void commit(std::size_t n);

    // Hands the filled bytes over; the buffer is empty afterwards.
    std::shared_ptr<const void> release(std::span<const std::uint8_t>& bytes);

private:
    struct Region;
    std::shared_ptr<Region> region_;
    std::uint64_t cap_;
    std::size_t size_ = 0;
    std::size_t accounted_ = 0;  // bytes reported to stats, in whole pages
    ReadStats& stats_;
    DecodeClaim* claim_;
    std::uint64_t roomEnd_ = 0;  // the farthest end of a room handed out
    std::uint64_t beside_ = 0;
};

}  // namespace swf

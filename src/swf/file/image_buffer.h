// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a compressed file is decompressed to: address space reserved up to the size limit once,
// filled front to back. Nothing is copied as it grows, and memory is used only as it is filled.
#include <cstdint>
#include <memory>
#include <span>

#include "base/read_stats.h"

namespace swf {

class ImageBuffer {
public:
    // cap: the most bytes the buffer may ever hold. Throws SwfError when no room can be had.
    ImageBuffer(std::uint64_t cap, ReadStats& stats);
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ImageBuffer(ImageBuffer&&) = default;

    std::size_t size() const { return size_; }
    void append(std::span<const std::uint8_t> bytes);
    // Writable space after the data, up to `want` bytes; empty once the cap is reached.
    std::span<std::uint8_t> room(std::size_t want);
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
};

}  // namespace swf

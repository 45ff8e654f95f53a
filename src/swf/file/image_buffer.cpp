// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/image_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "file/decode_budget.h"

namespace swf {

namespace {
// Granularity of the memory accounting in commit(), which counts whole pages.
constexpr std::size_t kPage = 4096;
}

// Unmaps the whole reservation when its last holder lets go, so bytes handed over by release() can
// outlive the ImageBuffer.
struct ImageBuffer::Region {
    std::uint8_t* base = nullptr;
    std::size_t length = 0;
    ~Region() {
        if (base) munmap(base, length);
    }
};

ImageBuffer::ImageBuffer(std::uint64_t cap, ReadStats& stats, DecodeClaim* claim)
    : region_(std::make_shared<Region>()), cap_(cap), stats_(stats), claim_(claim) {
    // Reserved, not committed: pages become memory only when written.
    const std::size_t length = std::size_t(std::max<std::uint64_t>(cap, 1));
    // mmap refuses a length of zero, hence the minimum of 1 above.
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw SwfError("cannot reserve room for " + std::to_string(cap) + " bytes of uncompressed data");
    region_->base = static_cast<std::uint8_t*>(p);
    region_->length = length;
}

void ImageBuffer::append(std::span<const std::uint8_t> bytes) {
    auto space = room(bytes.size());
    // room() shortens its answer at the cap instead of throwing, so a short span here means the
    // data does not fit; nothing has been copied yet.
    if (space.size() < bytes.size())
        throw SwfError("the uncompressed data is larger than the limit of " + std::to_string(cap_) + " bytes");
    std::memcpy(space.data(), bytes.data(), bytes.size());
    commit(bytes.size());
}

std::span<std::uint8_t> ImageBuffer::room(std::size_t want) {
    const std::size_t left = std::size_t(cap_ - size_);
    const std::size_t size = std::min(want, left);
    // Claims only when the end moves past roomEnd_: with size_ 40 and roomEnd_ 100, asking for 50
    // ends at 90 and claims nothing new. A throw leaves roomEnd_ as it was.
    if (claim_ && size_ + size > roomEnd_) claim_->reserve(size_ + size + beside_);
    roomEnd_ = std::max<std::uint64_t>(roomEnd_, size_ + size);
    return {region_->base + size_, size};
}

void ImageBuffer::holdBeside(std::uint64_t bytes) {
    if (bytes <= beside_) return;
    // Passes the new total, not the increase; beside_ changes only once the claim has succeeded.
    if (claim_) claim_->reserve(roomEnd_ + bytes);
    beside_ = bytes;
}

void ImageBuffer::commit(std::size_t n) {
    size_ += n;
    stats_.dataBytes = size_;
    // Rounds up to whole pages: 5000 bytes give 8192, and if 4096 were already accounted, only
    // 4096 more are reported.
    const std::size_t touched = (size_ + kPage - 1) / kPage * kPage;
    if (touched > accounted_) {
        stats_.hold(touched - accounted_);
        accounted_ = touched;
    }
}

std::shared_ptr<const void> ImageBuffer::release(std::span<const std::uint8_t>& bytes) {
    // Must be set before region_ is moved from, since it reads the base address through it.
    bytes = {region_->base, size_};
    std::shared_ptr<const void> owner = std::move(region_);
    region_ = std::make_shared<Region>();
    size_ = 0;
    return owner;
}

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic because any thread may allocate. They are initialised as constants, so allocations made
// before main() are counted too.
std::atomic<std::size_t> live{0}, peak{0}, base{0}, largest{0};
constexpr std::size_t kHeader = 16;  // keeps the payload 16-byte aligned

// A failed exchange loads the current value into seen, so the loop ends as soon as another thread
// has stored something at least as large.
void raise(std::atomic<std::size_t>& slot, std::size_t value) {
    std::size_t seen = slot.load();
    while (value > seen && !slot.compare_exchange_weak(seen, value)) {
    }
}

// The size is kept in front of the payload for countedFree(). A request for 100 bytes takes 116
// from malloc but adds 100 to live.
void* countedAlloc(std::size_t n) {
    auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!p) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(p) = n;
    raise(peak, live += n);
    raise(largest, n);
    return p + kHeader;
}

void countedFree(void* q) noexcept {
    if (!q) return;
    auto* p = static_cast<unsigned char*>(q) - kHeader;
    live -= *reinterpret_cast<std::size_t*>(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
// The size argument is ignored, as the header already holds it.
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace allocation_counter {

std::size_t liveBytes() { return live.load(); }

// The peak restarts at the live total, not at 0: with 1000 bytes live here and 1500 later, the
// peak since reset is 500.
void reset() {
    base = live.load();
    peak = live.load();
    largest = 0;
}

std::size_t peakBytesSinceReset() { return peak.load() - base.load(); }
std::size_t largestSinceReset() { return largest.load(); }

}  // namespace allocation_counter

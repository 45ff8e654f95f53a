// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's own account of the memory it allocates for a file: what is held now and the
// most ever held at once. A hostile file must not be able to make these grow with a length it
// merely declares.
#include <algorithm>
#include <cstdint>

namespace swf {

struct ReadStats {
    std::uint64_t heldBytes = 0;
    std::uint64_t peakBytes = 0;
    std::uint64_t dataBytes = 0;  // uncompressed data actually present (made so far, on an error)

    void hold(std::uint64_t n) {
        heldBytes += n;
        peakBytes = std::max(peakBytes, heldBytes);
    }
    void release(std::uint64_t n) { heldBytes -= std::min(n, heldBytes); }

    // Accounts a container that may have reallocated: while it moves, old and new storage
    // are both alive.
    template <typename Container, typename Change>
    void grow(Container& c, Change&& change) {
        const std::uint64_t before = c.capacity() * sizeof(typename Container::value_type);
        change();
        const std::uint64_t after = c.capacity() * sizeof(typename Container::value_type);
        if (after != before) {
            hold(after);
            release(before);
        }
    }
};

}  // namespace swf

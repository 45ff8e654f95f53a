// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_stack.h"

#include <optional>

namespace swf::avm1 {

// Gathers the offsets where a scan must forget its stack, from branches and block edges alike.
// Branch offsets are signed and count from the record's end: a Jump ending at 10 with -4 gives 6.
std::set<std::size_t> stackResets(std::span<const Record> records) {
    std::set<std::size_t> resets;
    for (const Record& r : records) {
        ByteReader payload = payloadReader(r);
        if (r.action == If || r.action == Jump) {
            const std::int16_t jump = readBranch(payload).offset;
            resets.insert(std::size_t(std::int64_t(r.end()) + jump));
            continue;
        }
        const std::optional<Blocks> blocks = readOwnedBlocks(r.action, payload);
        if (blocks && blocks->count > 0) {
            std::size_t edge = r.end();
            resets.insert(edge);
            // Blocks follow one another, so the edge accumulates: a record ending at 20 with sizes
            // 5 and 3 gives 20, 25 and 28.
            for (int i = 0; i < blocks->count; ++i) resets.insert(edge += blocks->sizes[std::size_t(i)]);
        }
    }
    return resets;
}

}  // namespace swf::avm1

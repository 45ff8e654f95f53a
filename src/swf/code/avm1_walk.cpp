// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_walk.h"

#include <vector>

namespace swf::avm1 {

// The blocks lie inline, so they are walked in the same pass as the records around them; what is
// checked is that every record lies wholly inside the block that holds it.
bool walkRecordsStrictly(std::span<const std::uint8_t> code, const std::function<bool(const Record&)>& onRecord) {
    std::vector<std::size_t> blockEnds{code.size()};  // innermost last; the first is the whole code
    for (std::size_t pos = 0;;) {
        while (blockEnds.size() > 1 && pos == blockEnds.back()) blockEnds.pop_back();
        const std::size_t end = blockEnds.back();
        if (pos == end) return true;  // only the whole code is left
        const Record record = readRecord(code.first(end), pos);
        if (record.action == End && blockEnds.size() == 1) return true;  // what follows is not code
        if (!record.complete() || !onRecord(record)) return false;
        ByteReader payload = payloadReader(record);
        const std::optional<Blocks> blocks = readOwnedBlocks(record.action, payload);
        if (!blocks) return false;
        pos = record.end();
        std::size_t blocksEnd = pos + blocks->total();
        if (blocksEnd > end) return false;
        for (int i = blocks->count; i-- > 0;) {
            blockEnds.push_back(blocksEnd);
            blocksEnd -= blocks->sizes[std::size_t(i)];
        }
    }
}

}  // namespace swf::avm1

// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_uses.h"

#include <algorithm>
#include <set>
#include <vector>

#include "code/avm1_records.h"
#include "code/avm1_walk.h"

namespace swf {

namespace {

constexpr std::size_t kBranchOffsetSize = 2;  // a Jump's or an If's payload: a signed 16-bit offset

}  // namespace

bool avm1CodeHoldsAction(std::span<const std::uint8_t> code, std::uint8_t action) {
    bool holds = false;
    std::set<std::size_t> starts;
    std::vector<long long> targets;
    std::size_t walkedEnd = 0;  // where the last record ends: the code's End, or its last byte
    const bool walked = avm1::walkRecordsStrictly(code, [&](const avm1::Record& r) {
        holds |= r.action == action;
        starts.insert(r.offset);
        walkedEnd = std::max(walkedEnd, r.end());
        if (r.action == avm1::Jump || r.action == avm1::If) {
            if (r.payload.size() < kBranchOffsetSize) return false;
            const auto offset = static_cast<std::int16_t>(r.payload[0] | r.payload[1] << 8);
            targets.push_back(static_cast<long long>(r.end()) + offset);
        }
        return true;
    });
    if (!walked || holds) return true;
    return std::ranges::any_of(targets, [&](long long t) {
        return t < 0 || (!starts.count(std::size_t(t)) && std::size_t(t) != walkedEnd && std::size_t(t) != code.size());
    });
}

}  // namespace swf

// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/output_builder.h"

#include "base/error.h"
#include "tags/sprite.h"

namespace swf {

namespace {

// What the join adds at most besides one clip, placement, removal and frame an input.
constexpr std::size_t kMadeTags = 10, kMadeTagsPerInput = 4;

}  // namespace

OutputBuilder::OutputBuilder(const std::vector<CombineInput>& inputs) {
    std::size_t tags = 0, sites = 0;
    for (const CombineInput& in : inputs) {
        tags += in.movie->tags.size();
        sites += in.table->siteCount();
    }
    tags += kMadeTags + inputs.size() * kMadeTagsPerInput;
    out_.tags.reserve(tags);
    out_.sources.reserve(tags);
    // One entry more than there are tags, because the list opens with 0 and then gains an end
    // offset per tag.
    out_.firstSite.reserve(tags + 1);
    out_.sites.reserve(sites);
    out_.firstSite.push_back(0);
}

// Tag k owns the sites from firstSite[k] up to firstSite[k + 1]: emitting tags with 2, 0 and 3
// sites gives 0, 2, 2, 5, so the second has an empty range.
void OutputBuilder::emit(const Tag& tag, int input, std::size_t index, std::span<const IdSite> sites) {
    out_.tags.push_back(tag);
    out_.sources.push_back({input, index});
    out_.sites.insert(out_.sites.end(), sites.begin(), sites.end());
    out_.firstSite.push_back(std::uint32_t(out_.sites.size()));
}

void OutputBuilder::emitMade(std::uint16_t code, std::vector<std::uint8_t> body) {
    Tag t;
    t.code = code;
    // Growing a deque at its end leaves its elements where they are, so references to bodies
    // stored earlier stay valid.
    t.body = out_.storage.emplace_back(std::move(body));
    emit(t, kMadeByJoin, 0);
}

// Call this once and last, since it moves the built file out of the builder.
Combined OutputBuilder::finish(const JoinPlan& plan, IdSpace& ids) {
    out_.header = plan.header();
    const std::size_t frames = countFrames(out_.tags);
    // Checked before the narrowing below, where 65536 frames would wrap to 0.
    if (frames > kMaxTimelineFrames) throw SwfError("the joined file would have more than 65535 frames");
    out_.header.frameCount = std::uint16_t(frames);
    out_.idMaps = ids.takeMaps();
    out_.inherited = ids.takeInherited();
    for (std::size_t i = 0; i < plan.inputCount(); ++i) out_.carried.push_back(plan.carried(i));
    return std::move(out_);
}

}  // namespace swf

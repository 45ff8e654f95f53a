// SPDX-License-Identifier: GPL-3.0-or-later
// Every ordered pair of real files, and a few longer lists, joined in every mode. Skips (visibly)
// where the shared corpus is not beside the project.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/tag_codes.h"
#include "join_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VANTOREL_SHARED_DIR) / "corpus" / "tags";

std::vector<std::unique_ptr<joincheck::Loaded>> loadCorpus() {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(kCorpus))
        if (e.path().extension() == ".swf" && e.path().filename().string().find("length") == std::string::npos)
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::unique_ptr<joincheck::Loaded>> files;
    for (const fs::path& p : paths) {
        std::ifstream in(p, std::ios::binary);
        files.push_back(joincheck::load(p.filename().string(), {std::istreambuf_iterator<char>(in), {}}));
    }
    return files;
}

// The same loaded file may appear several times in a list; the list only borrows it.
struct Borrowed {
    std::vector<std::unique_ptr<joincheck::Loaded>> list;
    ~Borrowed() {
        for (auto& p : list) p.release();
    }
};

std::size_t frames(const joincheck::Loaded& l) { return l.movie.frameCountFromTags(); }

// The frames of all its clips together: no clip placed on a one-frame timeline, nested or not,
// ends later than that, so its concatenated turn, held for them, is no longer.
std::size_t spriteFrames(const joincheck::Loaded& l) {
    std::size_t sum = 0;
    for (const swf::Tag& t : l.movie.tags)
        if (t.code == swf::TagCode::DefineSprite && t.body.size() >= 4) sum += std::size_t(t.body[2] | t.body[3] << 8);
    return sum;
}

void joinAndCheck(const std::vector<joincheck::Loaded*>& picked) {
    Borrowed b;
    std::string names;
    std::size_t frameSum = 0;
    for (joincheck::Loaded* l : picked) {
        b.list.emplace_back(l);
        names += l->name + " ";
        frameSum += frames(*l);
    }
    SCOPED_TRACE(names);
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
        joincheck::Output out = joincheck::join(b.list, mode);
        joincheck::expectFaithful(b.list, out, mode);
        // An input of a lower rate may have its frames repeated in its clip (expectFaithful
        // holds each clip to its input); a clip of one frame is not repeated but, concatenated,
        // shown for as long as its one frame takes, or the clips it places: up to the rates' ratio
        // times their frames.
        std::size_t clipFrames = 0, longest = 0, input = 0;
        for (std::size_t k = 0; k < out.combined.tags.size(); ++k) {
            const swf::Tag& t = out.combined.tags[k];
            if (out.combined.sources[k].input >= 0 || t.code != swf::TagCode::DefineSprite || joincheck::heldRoot(t))
                continue;
            // A carried input's clip loads it: its frames are the carried movie's.
            const auto carried = joincheck::carriedMovie(out.movie, t, input);
            const std::size_t n = std::max<std::size_t>(
                1, carried ? swf::readMovie(*carried).frameCountFromTags() : std::size_t(t.body[2] | t.body[3] << 8));
            const joincheck::Loaded* from = input < picked.size() ? picked[input++] : nullptr;
            const std::uint16_t own = from ? from->movie.header.frameRate.raw() : 0;
            const double ratio = std::max(1.0, own > 0 ? double(out.movie.header.frameRate.raw()) / own : 1.0);
            clipFrames += n;
            const std::size_t held = std::max<std::size_t>(1, from ? spriteFrames(*from) : 0);
            longest += n > 1 ? n : std::max<std::size_t>(1, std::size_t(std::llround(ratio * double(held))));
        }
        EXPECT_GE(clipFrames, frameSum);
        if (mode == swf::JoinMode::Concatenate) {
            EXPECT_GE(out.movie.header.frameCount, clipFrames);
            EXPECT_LE(out.movie.header.frameCount, longest);
        } else {
            EXPECT_EQ(out.movie.header.frameCount, mode == swf::JoinMode::Stack ? picked.size() : 1u) << int(mode);
        }
        if (::testing::Test::HasFailure()) return;  // one report per list is enough
    }
}

TEST(CombineCorpus, EveryOrderedPairJoinsInEveryMode) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    auto files = loadCorpus();
    ASSERT_GE(files.size(), 50u);
    for (auto& a : files)
        for (auto& b : files) {
            joinAndCheck({a.get(), b.get()});
            if (HasFailure()) return;
        }
}

TEST(CombineCorpus, LongerListsJoin) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    auto files = loadCorpus();
    for (auto& f : files) joinAndCheck({f.get(), f.get(), f.get()});
    std::vector<joincheck::Loaded*> all;
    for (auto& f : files) all.push_back(f.get());
    joinAndCheck(all);
    std::reverse(all.begin(), all.end());
    joinAndCheck(all);
}

}  // namespace

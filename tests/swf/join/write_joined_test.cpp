// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a joined movie whole: the container chosen from the inputs' and the user's choice, the
// version that container needs, the new character IDs in place and the frames counted.
#include "join/write_joined.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/tag_codes.h"
#include "join/invariants.h"
#include "join_check.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
using swf::Compression;
using swf::Container;
namespace C = swf::TagCode;

// Two frames that define character 1, as every input does, so that a later input's is renumbered.
// The header says 9 frames, which the joined file must not keep.
Bytes input(Container container, std::uint8_t version) {
    fixtures::MovieSpec spec;
    spec.container = container;
    spec.version = version;
    spec.frameCount = 9;
    // The body is the 16-bit ID 1, four zero bytes and three bytes of data. The two ShowFrame tags
    // are what a count from the tags finds, against the 9 in the header.
    return fixtures::movie({fixtures::tag(C::DefineBinaryData, Body().u16(1).u32(0).raw({1, 2, 3})),
                            fixtures::tag(C::ShowFrame, {}), fixtures::tag(C::ShowFrame, {})},
                           spec);
}

TEST(WriteJoined, WritesTheContainerAndVersionChosenWithTheNewIdsAndTheFramesCounted) {
    struct Case {
        const char* what;
        std::vector<Bytes> inputs;
        Compression compression;
        // Empty leaves the version to the join: inputs of 5 and 7 give 7, while 5 and 4 with
        // compression forced give 6. A version asked for wins over the inputs', so 5 holds even
        // for two inputs of 10, and then the container gives way instead.
        std::optional<std::uint8_t> askedVersion;
        Container container;   // written
        std::uint8_t version;  // written
    };
    const Case cases[] = {
        {"uncompressed inputs stay uncompressed",
         {input(Container::Uncompressed, 5), input(Container::Uncompressed, 5)},
         Compression::LikeInputs,
         std::nullopt,
         Container::Uncompressed,
         5},
        {"one compressed input compresses the join",
         {input(Container::Uncompressed, 5), input(Container::Zlib, 7)},
         Compression::LikeInputs,
         std::nullopt,
         Container::Zlib,
         7},
        {"compressed always, an older version is raised to what zlib needs",
         {input(Container::Uncompressed, 5), input(Container::Uncompressed, 4)},
         Compression::Always,
         std::nullopt,
         Container::Zlib,
         6},
        {"never compressed",
         {input(Container::Zlib, 10), input(Container::Zlib, 10)},
         Compression::Never,
         std::nullopt,
         Container::Uncompressed,
         10},
        {"a version asked for below zlib's keeps compressed inputs' join uncompressed",
         {input(Container::Zlib, 10), input(Container::Zlib, 10)},
         Compression::LikeInputs,
         5,
         Container::Uncompressed,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = joincheck::loadAll(c.inputs);
        swf::CombineOptions options;
        options.version = c.askedVersion;
        swf::Combined joined = swf::combine(joincheck::inputsOf(loaded), options);
        const Bytes bytes = swf::writeJoinedToBytes(joined, c.compression);
        // The combine step is not told the compression, so in the forced case the rise from 5 to 6
        // has to come from the write, which stores it back in the joined header. Hence this check
        // must follow the write.
        EXPECT_EQ(joined.header.version, c.version) << "the joined header says what was written";

        const swf::LoadedMovie out = swf::loadMovie(Bytes(bytes), {"joined"});
        EXPECT_EQ(out.movie.header.container, c.container);
        EXPECT_EQ(out.movie.header.version, c.version);
        EXPECT_EQ(out.movie.header.frameCount, out.movie.frameCountFromTags());
        // Two inputs of two frames give 4. The check above only ties the header to the tags; this
        // one also catches a join that loses a frame and counts the rest correctly.
        EXPECT_EQ(out.movie.header.frameCount, 4u);
        std::set<std::uint16_t> defined;
        // The table runs parallel to the tags, so one index serves both.
        for (std::size_t k = 0; k < out.movie.tags.size(); ++k)
            if (out.movie.tags[k].code == C::DefineBinaryData)
                for (const swf::IdSite& s : out.table[k].defines) defined.insert(s.id);
        // The set drops duplicates: had both inputs kept ID 1, its size would be 1.
        EXPECT_EQ(defined.size(), 2u) << "each input's character keeps an ID of its own";
        for (const std::string& p : swf::checkInvariants(out.movie, out.table, joined.inherited)) ADD_FAILURE() << p;

        // Written nowhere, the same file is measured: its uncompressed length.
        const std::uint64_t length = swf::writeJoined(joined, c.compression, nullptr);
        // The length is compared with the uncompressed size, not with the bytes written above,
        // which are shorter or longer when zlib is used. This is a second write of the same joined
        // movie, so the first must leave it usable.
        EXPECT_EQ(length, out.movie.uncompressedSize);
    }
}

}  // namespace

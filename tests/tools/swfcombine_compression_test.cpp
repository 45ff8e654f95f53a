// SPDX-License-Identifier: GPL-3.0-or-later
// Whether swfcombine compresses what it writes: like its inputs unless told otherwise, and always
// in a version that players read compressed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/tag_codes.h"
#include "child_process.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"
#include "test_names.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using swf::Container;

// One input to build. The version is written as given even where it is too old for the container,
// so a zlib file of version 5 can be made.
struct InputSpec {
    Container container;
    std::uint8_t version;
};

// One run of the tool: files made from inputs, in that order, options put before them on the
// command line, and the header the joined file must have.
struct DecisionCase {
    const char* name;
    std::vector<InputSpec> inputs;
    std::vector<std::string> options;
    Container expectedContainer;
    std::uint8_t expectedVersion;
};

// Found by GoogleTest through the type's namespace, so a failure shows the case's name rather than
// its raw bytes.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class CompressionDecision : public fixtures::TempFolder<::testing::TestWithParam<DecisionCase>> {};

TEST_P(CompressionDecision, WritesTheExpectedContainerAndVersion) {
    const DecisionCase& c = GetParam();
    std::vector<std::string> args = {SWFCOMBINE_PATH, "-o", (dir_ / "joined.swf").string(), "-a"};
    // Order is kept, since the case with both -z and -u depends on which comes last.
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        fixtures::MovieSpec spec;
        spec.version = c.inputs[i].version;
        // Built uncompressed with a single frame, then packed below if the case asks for it.
        Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::ShowFrame, {})}, spec);
        if (c.inputs[i].container != Container::Uncompressed) file = fixtures::compress(file, c.inputs[i].container);
        const fs::path path = dir_ / ("in" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        args.push_back(path.string());
    }
    fixtures::ChildRun r = fixtures::runChild(args, dir_.string(), {});
    // Stops here on failure, as there may be no joined file to read back.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    swf::Movie joined = swf::readMovieFile((dir_ / "joined.swf").string());
    EXPECT_EQ(joined.header.container, c.expectedContainer);
    EXPECT_EQ(joined.header.version, c.expectedVersion);
    // Each input holds one ShowFrame, so two inputs must give 2 frames; a dropped input would show
    // here.
    EXPECT_EQ(joined.header.frameCount, c.inputs.size());
}

// The three-letter signatures that open an SWF file, used to keep the table rows short.
const Container FWS = Container::Uncompressed, CWS = Container::Zlib, ZWS = Container::Lzma;

// Without options the rows expect the highest input version: 10 and 8 give 10. Zlib output needs
// at least 6, so -z on 5 and 4 gives 6, while -F 5 alone gives up compression and stays 5. The
// case names hold spaces, which GoogleTest does not accept in test names, hence testName.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompressionDecision,
    ::testing::Values(DecisionCase{"all uncompressed stay uncompressed", {{FWS, 10}, {FWS, 8}}, {}, FWS, 10},
                      DecisionCase{"one zlib input compresses the output", {{FWS, 10}, {CWS, 9}}, {}, CWS, 10},
                      DecisionCase{
                          "an LZMA input compresses the output with zlib", {{ZWS, 13}, {FWS, 10}}, {}, CWS, 13},
                      DecisionCase{"u keeps a compressed join uncompressed", {{CWS, 10}, {CWS, 10}}, {"-u"}, FWS, 10},
                      DecisionCase{"z compresses uncompressed inputs", {{FWS, 10}}, {"-z"}, CWS, 10},
                      DecisionCase{"z raises version 5 to 6", {{FWS, 5}, {FWS, 4}}, {"-z"}, CWS, 6},
                      DecisionCase{"a version 5 zlib input comes out as version 6", {{CWS, 5}}, {}, CWS, 6},
                      DecisionCase{"F below 6 keeps the default uncompressed", {{CWS, 10}}, {"-F", "5"}, FWS, 5},
                      DecisionCase{"z wins over F below 6 and raises it", {{FWS, 10}}, {"-F", "5", "-z"}, CWS, 6},
                      DecisionCase{"the last of z and u counts", {{FWS, 10}}, {"-z", "-u"}, FWS, 10}),
    [](const auto& info) { return fixtures::testName(info.param.name); });

}  // namespace

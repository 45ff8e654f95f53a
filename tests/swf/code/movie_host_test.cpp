// SPDX-License-Identifier: GPL-3.0-or-later
// The bytecode the join writes to load a carried movie reads back as the two classes it names.
#include "code/movie_host.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "code/abc.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace {

// Checks the load code generated for a numbered input from three sides: the class names it
// defines, its exact bytes, and a parse and rewrite of its bytecode. The body from movieHostCode
// starts with four flag bytes and an empty, zero-terminated name, so the parsing tests drop five
// bytes to reach the bytecode. The inputs have from one to six digits, because the number becomes
// part of the class names and so changes their length.
TEST(MovieHost, TheCodeDefinesTheHostAndMovieClassesOfItsInput) {
    for (std::size_t input : {std::size_t(0), std::size_t(7), std::size_t(300)}) {
        SCOPED_TRACE(input);
        const std::vector<std::uint8_t> body = swf::movieHostCode(input);
        // Stops here on a short body, since the reads of bytes 0 and 4 and the subspan below need
        // at least five bytes.
        ASSERT_GT(body.size(), 5u);
        EXPECT_EQ(body[0], 1);  // lazy initialisation
        EXPECT_EQ(body[4], 0);  // no name
        const swf::AbcSummary abc = swf::summarizeAbc(std::span(body).subspan(5));
        EXPECT_EQ(abc.note, "");
        const swf::MovieHostClasses classes = swf::movieHostClasses(input);
        EXPECT_EQ(abc.classNames, (std::vector<std::string>{classes.host, classes.movie}));
        // Pins the host name to a literal, such as "vantorel.join.Host7" for input 7. The line
        // above only shows that the bytecode and movieHostClasses agree with each other.
        EXPECT_EQ(classes.host, "vantorel.join.Host" + std::to_string(input));
    }
}

// Turns each pair of digits into one byte, so "2e" gives 46. An odd last digit is dropped without
// notice, and std::stoi throws on a pair that does not start with a number.
std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// The bytes the host code had when it was written out by hand, field by field; building it from
// values must not change a byte of what joined files carry.
TEST(MovieHost, TheCodeKeepsTheBytesItHadWhenWrittenByHand) {
    const struct {
        std::size_t input;
        const char* hex;
    } cases[] = {
        {0,
         "010000000010002e000000000c000d666c6173682e646973706c6179094d6f766965436c69700b666c6173682e757469"
         "6c7309427974654172726179064c6f61646572086164644368696c64096c6f616442797465730d76616e746f72656c2e"
         "6a6f696e05486f737430064d6f76696530051601160216041609000807040a07020307040b0703050702060701070701"
         "080500000000000000000000000000000000000000000002010201000100030401000300020004000100020104010003"
         "04020105000201000111d030d0600258006801d060045801680347000001030200011ad030d049005d054a0500d5d0d1"
         "4f0601d15d034a03004f0701470000020101000103d030470000030101000106d030d04900470000040101000103d030"
         "470000"},
        {7,
         "010000000010002e000000000c000d666c6173682e646973706c6179094d6f766965436c69700b666c6173682e757469"
         "6c7309427974654172726179064c6f61646572086164644368696c64096c6f616442797465730d76616e746f72656c2e"
         "6a6f696e05486f737437064d6f76696537051601160216041609000807040a07020307040b0703050702060701070701"
         "080500000000000000000000000000000000000000000002010201000100030401000300020004000100020104010003"
         "04020105000201000111d030d0600258006801d060045801680347000001030200011ad030d049005d054a0500d5d0d1"
         "4f0601d15d034a03004f0701470000020101000103d030470000030101000106d030d04900470000040101000103d030"
         "470000"},
        {300,
         "010000000010002e000000000c000d666c6173682e646973706c6179094d6f766965436c69700b666c6173682e757469"
         "6c7309427974654172726179064c6f61646572086164644368696c64096c6f616442797465730d76616e746f72656c2e"
         "6a6f696e07486f7374333030084d6f766965333030051601160216041609000807040a07020307040b07030507020607"
         "010707010805000000000000000000000000000000000000000000020102010001000304010003000200040001000201"
         "0401000304020105000201000111d030d0600258006801d060045801680347000001030200011ad030d049005d054a05"
         "00d5d0d14f0601d15d034a03004f0701470000020101000103d030470000030101000106d030d0490047000004010100"
         "0103d030470000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(swf::movieHostCode(c.input), fromHex(c.hex));
    }
}

TEST(MovieHost, TheBytecodeReadsWholeAndWritesBackUnchanged) {
    for (std::size_t input : {std::size_t(0), std::size_t(42), std::size_t(123456)}) {
        SCOPED_TRACE(input);
        const std::vector<std::uint8_t> body = swf::movieHostCode(input);
        const std::span<const std::uint8_t> bytecode = std::span(body).subspan(5);
        const swf::abc::Block block = swf::abc::readBlock(bytecode);
        // A block that was read only in part would make the counts and the rewrite below
        // meaningless, so the test ends here and prints why reading stopped.
        ASSERT_TRUE(block.complete()) << block.stopReason;
        EXPECT_EQ(block.instances.size(), 2u);
        // Two classes with an instance and a static initialiser each, plus one script initialiser,
        // make 2 * 2 + 1 = 5.
        EXPECT_EQ(block.bodies.size(), 5u);
        const std::vector<std::uint8_t> written = swf::abc::writeBlock(block);
        EXPECT_EQ(written, std::vector<std::uint8_t>(bytecode.begin(), bytecode.end()));
        // Reads the writer's own output again, so a failure above still shows whether writing is
        // at least stable.
        EXPECT_EQ(swf::abc::writeBlock(swf::abc::readBlock(written)), written);
    }
}

}  // namespace

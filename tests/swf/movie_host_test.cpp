// The bytecode the join writes to load a carried movie reads back as the two classes it names.
#include <gtest/gtest.h>

#include "code/abc.h"
#include "code/movie_host.h"

namespace {

TEST(MovieHost, TheCodeDefinesTheHostAndMovieClassesOfItsInput) {
    for (std::size_t input : {std::size_t(0), std::size_t(7), std::size_t(300)}) {
        SCOPED_TRACE(input);
        const std::vector<std::uint8_t> body = swf::movieHostCode(input);
        ASSERT_GT(body.size(), 5u);
        EXPECT_EQ(body[0], 1);  // lazy initialisation
        EXPECT_EQ(body[4], 0);  // no name
        const swf::AbcSummary abc = swf::summarizeAbc(std::span(body).subspan(5));
        EXPECT_EQ(abc.note, "");
        const swf::MovieHostClasses classes = swf::movieHostClasses(input);
        EXPECT_EQ(abc.classNames, (std::vector<std::string>{classes.host, classes.movie}));
        EXPECT_EQ(classes.host, "vantorel.join.Host" + std::to_string(input));
    }
}

}  // namespace

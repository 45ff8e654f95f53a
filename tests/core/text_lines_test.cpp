// SPDX-License-Identifier: GPL-3.0-or-later
// Lines broken for a narrow column: at spaces, long paths after their separators, notes in a list
// going on under their own text.
#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "qt_print.h"

namespace vantorel {
namespace {

TEST(WrapLines, BreaksAtSpacesAndSeparatorsAndKeepsEveryCharacter) {
    // At width 10, "one two" has 7 characters and "three" would make 13, while "three four" fills
    // the line exactly. In the list the next lines are indented by 2, so "  three" and "four"
    // would need 12 and are parted. For the path at width 8, "/a/b/c/" has 7 and "d/" would make
    // 9.
    const struct {
        const char* what;
        QString text;
        int width;
        QString wrapped;
    } cases[] = {
        {"short lines stay", "Stage 1 x 1\nCode: none", 20, "Stage 1 x 1\nCode: none"},
        {"a line exactly as wide", "abcde fghij", 11, "abcde fghij"},
        {"at the last space that fits", "one two three four five", 10, "one two\nthree four\nfive"},
        {"a note in a list goes on under its text", "- one two three four", 10, "- one two\n  three\n  four"},
        {"a long path after its separators", "/home/someone/movies/clip.swf", 12,
         "/home/\nsomeone/\nmovies/\nclip.swf"},
        {"pieces of a path share a line where they fit", "/a/b/c/d/e/f/g/h", 8, "/a/b/c/\nd/e/f/g/\nh"},
        {"a long path in a sentence", "see /home/someone/x.swf now", 12, "see /home/\nsomeone/\nx.swf now"},
        {"a name longer than the width stays whole", "a verylongname b", 5, "a\nverylongname\nb"},
        {"empty lines stay", "a\n\nb", 5, "a\n\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString wrapped = wrapLines(c.text, c.width);
        EXPECT_EQ(wrapped, c.wrapped);
        QString rest = wrapped;
        // Breaking replaces spaces by line ends and list notes gain an indent, so both are taken
        // out before comparing. What remains must be the same characters in the same order.
        EXPECT_EQ(rest.remove(u'\n').remove(u' '), QString(c.text).remove(u'\n').remove(u' ')) << "a character lost";
    }
}

TEST(WrapLines, NoLineIsWiderThanAskedButForAnUnbreakableName) {
    const QString text = QStringLiteral(
        "- /tmp/some-folder/with-a-long-name/input.swf plays in a separate part of the joined movie, so that its "
        "code, made for SWF version 6, works as it did alone: in a version 9 movie like the joined one, players run "
        "such code differently");
    // Even 20 leaves room for the longest unbreakable piece: "with-a-long-name/" has 17 characters
    // and the indent adds 2.
    for (int width : {20, 40, 60}) {
        for (const QString& line : wrapLines(text, width).split(u'\n'))
            EXPECT_LE(line.size(), width) << line.toStdString();
    }
}

}  // namespace
}  // namespace vantorel

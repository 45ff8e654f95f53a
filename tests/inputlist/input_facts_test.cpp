// SPDX-License-Identifier: GPL-3.0-or-later
// Each input at a glance: the facts the dump tool reads, what the row's tooltip says of them, and
// the reading in the background (kept while the file stays the same, never waited for).
#include "inputlist/input_facts.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "base/tag_codes.h"
#include "input_list_fixture.h"
#include "swf_builder.h"
#include "wait_limits.h"

namespace vantorel {
namespace {

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;

QByteArray bytesOf(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

fixtures::MovieSpec versioned(std::uint8_t version) {
    fixtures::MovieSpec spec;
    spec.version = version;
    return spec;
}

const Bytes kFrame = fixtures::tag(C::ShowFrame, {});

Bytes as3Movie() {
    const Bytes abc = Body().u16(16).u16(46).raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return fixtures::compress(fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                               fixtures::tag(C::DoABC, Body().u32(1).str("f").raw(abc)), kFrame},
                                              versioned(10)),
                              swf::Container::Zlib);
}
Bytes olderMovie() {
    return fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0x00})), kFrame, kFrame}, versioned(6));
}
Bytes plainMovie() { return fixtures::movie({kFrame, kFrame, kFrame, kFrame}, versioned(8)); }

TEST(InputFacts, TheToolsLinesAndEndingBecomeTheTooltipsText) {
    const struct {
        const char* what;
        int exitCode;
        QByteArray out, err;
        QString text;
    } cases[] = {
        {"ActionScript 3, compressed", 0,
         "version 10\ncompression zlib\nstage 550 400\nrate 24.00\nframes 120\ncode as3\n", "",
         "Stage 550 x 400 pixels, 24 frames a second\nLength: 120 frames, 5.0 seconds\nSWF version 10, compressed "
         "(zlib)\n"
         "Code: ActionScript 3"},
        {"older code, odd figures, under a second", 0,
         "version 6\ncompression none\nstage 320 241.5\nrate 12.50\nframes 1\ncode older\n", "",
         "Stage 320 x 241.5 pixels, 12.5 frames a second\nLength: 1 frame, under a second\nSWF version 6, "
         "uncompressed\n"
         "Code: older ActionScript (1 and 2)"},
        {"a frame at a fast pace", 0, "version 8\ncompression none\nstage 10 10\nrate 120.00\nframes 1\ncode none\n",
         "",
         "Stage 10 x 10 pixels, 120 frames a second\nLength: 1 frame, under a second\nSWF version 8, "
         "uncompressed\nCode: none"},
        {"one second exactly", 0, "version 8\ncompression none\nstage 10 10\nrate 12.00\nframes 12\ncode none\n", "",
         "Stage 10 x 10 pixels, 12 frames a second\nLength: 12 frames, 1.0 seconds\nSWF version 8, uncompressed\nCode: "
         "none"},
        {"no code, LZMA, rate 0", 0, "version 13\ncompression lzma\nstage 1 1\nrate 0.00\nframes 3\ncode none\n", "",
         "Stage 1 x 1 pixels, 0 frames a second\nLength: 3 frames\nSWF version 13, compressed (LZMA)\nCode: none"},
        {"unreadable", 1, "", "swfdump: /m/x.swf: not a SWF file (unknown signature)\n",
         "Cannot be read: /m/x.swf: not a SWF file (unknown signature)"},
        {"unreadable, nothing said", 1, "", "", "Cannot be read: the file cannot be read"},
        {"lines missing", 0, "version 10\ncode as3\n", "", "Cannot be read: the dump tool gave no facts for the file"},
        {"a figure that is no number", 0,
         "version ten\ncompression zlib\nstage 550 400\nrate 24.00\nframes 120\ncode as3\n", "",
         "Cannot be read: the dump tool gave no facts for the file"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeFacts(factsFromDump(c.exitCode, c.out, c.err)), c.text) << c.what;
}

InputFacts failed(const char* why) {
    InputFacts facts;
    facts.error = QString::fromLatin1(why);
    return facts;
}

class InputFactsReading : public testing::InputListForm {
protected:
    // Asks until the facts are there; every answer but the last is "not yet".
    static InputFacts factsOf(InputFactsReader& reader, const QString& path) {
        QSignalSpy read(&reader, &InputFactsReader::factsRead);
        for (std::optional<InputFacts> facts; !(facts = reader.facts(path));)
            if (!read.wait(testing::kChildWaitMs)) return failed("no answer");
        return *reader.facts(path);
    }

    // The tooltip a row (0: below the rows) shows when hovered.
    QString hover(int position) {
        const QPoint point =
            position == 0 ? QPoint(5, list().viewport()->height() - 3) : list().rowRect(position).center();
        QHelpEvent event(QEvent::ToolTip, point, list().viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list().viewport(), &event);
        return QToolTip::text();
    }
    // The tooltip with the notes' wrapped lines joined again.
    static QString unwrapped(QString tip) { return tip.replace(QLatin1String("\n  "), QLatin1String(" ")); }
    // Hovers until the tooltip has `part` (or, with `present` false, until it has it no longer),
    // wherever its lines are broken.
    QString waitForTip(int position, const QString& part, bool present = true) {
        QElapsedTimer waited;
        waited.start();
        QString tip = unwrapped(hover(position));
        while (tip.contains(part) != present && waited.elapsed() < testing::kChildWaitMs) {
            QTest::qWait(20);
            tip = unwrapped(hover(position));
        }
        return tip;
    }
};

TEST_F(InputFactsReading, EachKindOfFileIsReadByTheToolAndKeptWhileItStaysTheSame) {
    InputFactsReader reader([] { return QStringLiteral(SWFDUMP_PATH); });
    const struct {
        const char* name;
        Bytes bytes;
        int version;
        QString compression, code;
        int frames;
    } cases[] = {
        {"as3.swf", as3Movie(), 10, "zlib", "as3", 1},
        {"older.swf", olderMovie(), 6, "none", "older", 2},
        {"plain.swf", plainMovie(), 8, "none", "none", 4},
        {"-dash.swf", plainMovie(), 8, "none", "none", 4},  // a file, not an option
    };
    for (const auto& c : cases) {
        const QString path = writeScratchFile(QString::fromLatin1(c.name), bytesOf(c.bytes));
        EXPECT_FALSE(reader.facts(path)) << c.name << ": the first answer is not yet";
        const InputFacts facts = factsOf(reader, path);
        EXPECT_TRUE(facts.readable()) << c.name << ": " << facts.error.toStdString();
        EXPECT_EQ(facts.version, c.version) << c.name;
        EXPECT_EQ(facts.compression, c.compression) << c.name;
        EXPECT_EQ(facts.code, c.code) << c.name;
        EXPECT_EQ(facts.frames, c.frames) << c.name;
        EXPECT_EQ(facts.width, 550);
        EXPECT_TRUE(reader.facts(path)) << c.name << ": kept";
    }

    // Another file under the same name is read again.
    const QString path = writeScratchFile(QStringLiteral("changing.swf"), bytesOf(plainMovie()));
    EXPECT_EQ(factsOf(reader, path).code, QStringLiteral("none"));
    writeScratchFile(QStringLiteral("changing.swf"), "not a movie at all");
    EXPECT_FALSE(reader.facts(path)) << "the file changed";
    const InputFacts now = factsOf(reader, path);
    EXPECT_FALSE(now.readable());
    EXPECT_TRUE(now.error.contains(QStringLiteral("changing.swf"))) << now.error.toStdString();

    const InputFacts missing = factsOf(reader, scratchFolder() + QStringLiteral("/absent.swf"));
    EXPECT_FALSE(missing.readable());
}

TEST_F(InputFactsReading, WithoutAWorkingToolEachFileSaysWhy) {
    const QString path = writeScratchFile(QStringLiteral("a.swf"), bytesOf(plainMovie()));
    const QString slow = writeScratchFile(QStringLiteral("slow-tool"), "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        const char* what;
        QString tool;
        QString error;
    } cases[] = {
        {"no tool", QString(), "the dump tool is missing"},
        {"a tool that cannot start", scratchFolder() + QStringLiteral("/absent-tool"),
         "the dump tool cannot be started"},
        {"a tool that never answers", slow, "the file takes too long to read"},
    };
    for (const auto& c : cases) {
        InputFactsReader reader([&] { return c.tool; });
        reader.timeLimitMs = 300;  // the slow tool sleeps far longer, however busy the machine
        const InputFacts facts = factsOf(reader, path);
        EXPECT_TRUE(facts.error.startsWith(c.error)) << c.what << ": " << facts.error.toStdString();
    }
}

// Hovering a row shows its path and facts (first "reading", then the facts once the embedded tool
// has read them); hovering the empty part of the list shows the list's own tooltip.
TEST_F(InputFactsReading, TheRowsTooltipShowsThePathAndTheFacts) {
    const QString as3 = writeScratchFile(QStringLiteral("as3.swf"), bytesOf(as3Movie()));
    const QString broken = writeScratchFile(QStringLiteral("broken.swf"), "FWS");
    load();
    window().show();
    fill({as3, broken});
    EXPECT_EQ(hover(1), as3 + QStringLiteral("\nReading the file..."));
    EXPECT_EQ(waitForTip(1, QStringLiteral("Code:")),
              as3 + QStringLiteral("\nStage 550 x 400 pixels, 24 frames a second\nLength: 1 frame, under a second\n"
                                   "SWF version 10, compressed (zlib)\nCode: ActionScript 3"));
    const QString brokenTip = waitForTip(2, QStringLiteral("Cannot be read"));
    EXPECT_TRUE(brokenTip.startsWith(broken + QStringLiteral("\nCannot be read: "))) << brokenTip.toStdString();
    EXPECT_EQ(brokenTip.count(QStringLiteral("broken.swf")), 1) << "the file named once: " << brokenTip.toStdString();
    QToolTip::hideText();
    EXPECT_EQ(hover(0), list().toolTip()) << "below the rows: the list's own tooltip";
}

// Three frames at `rate`; with counting, code that steps through them, so the input keeps its
// frames and the joined file takes the first input's rate.
Bytes movieAt(double rate, bool counting) {
    std::vector<Bytes> tags;
    for (int f = 0; f < 3; ++f) {
        if (counting) tags.push_back(fixtures::tag(C::DoAction, Body().u8(0x04).u8(0)));
        tags.push_back(kFrame);
    }
    fixtures::MovieSpec spec;
    spec.frameRate = std::uint16_t(rate * 256);
    return fixtures::movie(tags, spec);
}

// The tooltip also says what the join will do about the input, in the mode chosen, from a dry run
// of the list as it stands; an unreadable input is left out of it, as the join leaves it out.
TEST_F(InputFactsReading, TheRowsTooltipSaysWhatTheJoinWillDoInTheModeChosen) {
    const QString slow = writeScratchFile(QStringLiteral("slow.swf"), bytesOf(movieAt(12, true)));
    const QString fast = writeScratchFile(QStringLiteral("fast.swf"), bytesOf(movieAt(24, false)));
    const QString broken = writeScratchFile(QStringLiteral("broken.swf"), "FWS");
    load();
    window().show();
    fill({slow, broken, fast});
    window().Option1->click();  // Concatenate
    const QString inJoin = QStringLiteral("\nIn the join:\n");
    const QString slower = QStringLiteral("plays at 12 frames per second in the joined file, not at its own 24");
    // Hovering one row reads the facts of every row of a short list, so the unreadable one is
    // left out without being hovered.
    const QString fastTip = waitForTip(3, slower);
    EXPECT_TRUE(fastTip.startsWith(fast + QStringLiteral("\nStage "))) << fastTip.toStdString();
    EXPECT_TRUE(fastTip.contains(inJoin + QStringLiteral("- ") + slower)) << fastTip.toStdString();
    EXPECT_FALSE(waitForTip(1, QStringLiteral("Code:")).contains(inJoin)) << "nothing to say about the first input";
    const QString brokenTip = unwrapped(hover(2));
    EXPECT_TRUE(brokenTip.startsWith(broken + QStringLiteral("\nCannot be read"))) << brokenTip.toStdString();
    EXPECT_FALSE(brokenTip.contains(inJoin)) << "the unreadable input is not joined";

    // Another order and mode: the faster input first, stacked; now the slower one is told.
    inputs().setPath(1, fast);
    inputs().setPath(3, slow);
    window().Option2->click();  // Stack
    const QString faster = QStringLiteral("plays at 24 frames per second in the joined file, not at its own 12");
    EXPECT_TRUE(waitForTip(3, faster).contains(inJoin + QStringLiteral("- ") + faster));
    EXPECT_FALSE(waitForTip(1, inJoin, false).contains(inJoin));
}

// However long its notes and its path, the tooltip is a narrow column that a reader takes in at a
// glance: no line is wider than about 60 characters (480 pixels), the path is broken after its
// separators and every note goes on under its own text.
TEST_F(InputFactsReading, TheRowsTooltipIsWrappedToAReadableWidth) {
    const QString deep = QStringLiteral(
        "a-folder-with-a-rather-long-name/another-folder-with-a-long-name/"
        "and-a-third-folder-with-a-long-name/");
    const QString slow = writeScratchFile(deep + QStringLiteral("slow.swf"), bytesOf(movieAt(12, true)));
    const QString fast = writeScratchFile(deep + QStringLiteral("fast.swf"), bytesOf(movieAt(24, false)));
    load();
    window().show();
    fill({slow, fast});
    window().Option1->click();
    const QString note = QStringLiteral("plays at 12 frames per second in the joined file, not at its own 24");
    ASSERT_TRUE(waitForTip(2, note).contains(note)) << "no notes to wrap";
    const QString tip = hover(2);
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = tip.split(u'\n');
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 60) << line.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(line), 480) << line.toStdString();
    }
    // The path comes first, whole once its pieces are put together again.
    QString path;
    qsizetype line = 0;
    while (line < lines.size() && !lines[line].startsWith(QLatin1String("Stage "))) path += lines[line++];
    EXPECT_EQ(path, fast);
    EXPECT_GT(line, 1) << "the path is broken at its separators";
    EXPECT_TRUE(unwrapped(tip).contains(QStringLiteral("\n- ") + note)) << tip.toStdString();
}

}  // namespace
}  // namespace vantorel

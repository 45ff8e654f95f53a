// SPDX-License-Identifier: GPL-3.0-or-later
// What the join will do about each input: the program's own combine tool joins the list in memory
// in the background, and each of its notes lands on the input it is about.
#include "join_job/join_preview.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/tag_codes.h"
#include "join_job/work_folder.h"
#include "swf_builder.h"
#include "wait_limits.h"

namespace vantorel {
namespace {

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;
using Join::JoinFlag;

TEST(JoinNotes, TheTooltipLeavesOutThePathItShowsAlready) {
    const QString path = QStringLiteral("/m/b.swf");
    const struct {
        const char* what;
        QStringList notes;
        QString text;
    } cases[] = {
        {"no notes", {}, QString()},
        {"notes that start with the path, with or without a colon",
         {"/m/b.swf plays at 12 frames per second",
          "/m/b.swf: renamed what an earlier input already names: class T as T_2"},
         "In the join:\n- plays at 12 frames per second\n- renamed what an earlier input already names: class T as "
         "T_2"},
        {"the path elsewhere, or a longer path that starts with it",
         {"the inputs mix ActionScript 3 (/m/b.swf) with older ActionScript (/m/a.swf)",
          "/m/b.swf2 was made for SWF version 7"},
         "In the join:\n- the inputs mix ActionScript 3 (/m/b.swf) with older ActionScript (/m/a.swf)\n"
         "- /m/b.swf2 was made for SWF version 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeJoinNotes(path, c.notes), c.text) << c.what;
}

QByteArray bytesOf(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// Three frames at `rate`; with counting, code that steps through them (nextFrame()), so the input
// keeps its frames and plays at the joined rate instead of its own.
Bytes movieAt(double rate, bool counting) {
    std::vector<Bytes> tags;
    for (int f = 0; f < 3; ++f) {
        if (counting) tags.push_back(fixtures::tag(C::DoAction, Body().u8(0x04).u8(0)));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
    }
    fixtures::MovieSpec spec;
    spec.frameRate = std::uint16_t(rate * 256);
    return fixtures::movie(tags, spec);
}

class JoinPreviewRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        tool_ = writeFile(QStringLiteral("swfcombine"), Join::LoadEmbeddedTool(Join::kCombineToolResource), true);
        slow_ = writeFile(QStringLiteral("slow.swf"), bytesOf(movieAt(12, true)));
        fast_ = writeFile(QStringLiteral("fast.swf"), bytesOf(movieAt(24, false)));
    }

    QString writeFile(const QString& name, const QByteArray& bytes, bool program = false) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << name.toStdString();
        file.close();
        if (program) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Asks for a preview and waits for it.
    static bool previewOf(JoinPreview& preview, const QStringList& paths, JoinFlag mode) {
        QSignalSpy changed(&preview, &JoinPreview::previewChanged);
        preview.request(paths, mode);
        return changed.wait(testing::kChildWaitMs);
    }

    QTemporaryDir folder_;
    QString tool_, slow_, fast_;
};

// The joined file takes the first input's rate when an input's code counts frames: concatenated
// or stacked, the input at another rate is told so, at every place it holds in the list.
TEST_F(JoinPreviewRun, EachNoteLandsOnTheInputItIsAbout) {
    JoinPreview preview([this] { return tool_; });
    preview.delayMs = 0;
    const struct {
        const char* what;
        QStringList paths;
        JoinFlag mode;
        QStringList slowNotes, fastNotes;  // a part of each, in order
    } cases[] = {
        {"concatenated: the faster one plays slower",
         {slow_, fast_},
         JoinFlag::Concatenate,
         {},
         {" plays at 12 frames"}},
        {"stacked the other way: the slower one keeps its frames",
         {fast_, slow_},
         JoinFlag::Stack,
         {" plays at 24 frames"},
         {}},
        {"a file twice",
         {slow_, fast_, fast_},
         JoinFlag::Concatenate,
         {},
         {" plays at 12 frames", " plays at 12 frames"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(previewOf(preview, c.paths, c.mode));
        for (const auto& [path, parts] : {std::pair{slow_, c.slowNotes}, std::pair{fast_, c.fastNotes}}) {
            const QStringList notes = preview.notesFor(path);
            ASSERT_EQ(notes.size(), parts.size()) << notes.join(u'\n').toStdString();
            for (qsizetype n = 0; n < notes.size(); ++n)
                EXPECT_TRUE(notes[n].startsWith(path + parts[n])) << notes[n].toStdString();
        }
        EXPECT_TRUE(preview.joinNotes().isEmpty());
    }
}

// A newer list replaces the one being previewed: the run in progress ends, and the first preview
// to come is the newer list's.
TEST_F(JoinPreviewRun, ANewerRequestEndsTheRunningOne) {
    // Holds its first run (as a long join would be) and runs the tool for the others.
    const QString held = folder_.filePath(QStringLiteral("held"));
    const QString wrapper =
        writeFile(QStringLiteral("holding-tool"),
                  QStringLiteral(
                      "#!/bin/sh\nif [ ! -e '%1' ]; then echo $$ > '%1.part' && mv '%1.part' '%1'; exec sleep 600; fi\n"
                      "exec '%2' \"$@\"\n")
                      .arg(held, tool_)
                      .toUtf8(),
                  true);
    JoinPreview preview([&] { return wrapper; });
    preview.delayMs = 0;
    QSignalSpy changed(&preview, &JoinPreview::previewChanged);
    preview.request({slow_, fast_}, JoinFlag::Concatenate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(held); }, testing::kChildWaitMs));
    QFile pidFile(held);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t heldRun = pid_t(pidFile.readAll().trimmed().toLongLong());
    ASSERT_GT(heldRun, 0);

    preview.request({fast_, slow_}, JoinFlag::Concatenate);
    ASSERT_TRUE(changed.wait(testing::kChildWaitMs));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(preview.notesFor(fast_).isEmpty());
    EXPECT_EQ(preview.notesFor(slow_).size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(heldRun, 0) != 0; }, testing::kChildWaitMs))
        << "the held run goes on";
}

TEST_F(JoinPreviewRun, WhateverFailsTheListGetsNoNotes) {
    const QString sleeper = writeFile(QStringLiteral("slow-tool"), "#!/bin/sh\nexec sleep 600\n", true);
    const QString broken = writeFile(QStringLiteral("broken.swf"), "FWS");
    QStringList overTheCap{slow_};
    while (overTheCap.size() <= JoinPreview::kMaxInputs) overTheCap << fast_;
    const struct {
        const char* what;
        QString tool;
        QStringList paths;
        JoinFlag mode;
    } cases[] = {
        {"no tool", QString(), {slow_, fast_}, JoinFlag::Concatenate},
        {"a tool that cannot start",
         folder_.filePath(QStringLiteral("absent-tool")),
         {slow_, fast_},
         JoinFlag::Concatenate},
        {"a tool that never answers", sleeper, {slow_, fast_}, JoinFlag::Concatenate},
        {"an input that cannot be read", tool_, {slow_, fast_, broken}, JoinFlag::Stack},
        {"more inputs than are previewed", tool_, overTheCap, JoinFlag::Concatenate},
        {"no mode", tool_, {slow_, fast_}, JoinFlag::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JoinPreview preview([&] { return c.tool; });
        preview.delayMs = 0;
        if (c.tool == sleeper) preview.timeLimitMs = 300;  // it sleeps far longer, however busy the machine
        ASSERT_TRUE(previewOf(preview, c.paths, c.mode));
        for (const QString& path : c.paths) EXPECT_TRUE(preview.notesFor(path).isEmpty());
        EXPECT_TRUE(preview.joinNotes().isEmpty());
    }
}

}  // namespace
}  // namespace vantorel

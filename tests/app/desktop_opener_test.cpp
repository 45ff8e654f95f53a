// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's opener over a stand-in xdg-open on PATH: what each of its ends means, and that one
// still running (the browser it ran) counts as opened and is neither waited for nor heard later.
#include "app/desktop_opener.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "wait_limits.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + savedPath_);
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An xdg-open that notes its argument beside itself, then does what body says.
    void writeOpener(const QByteArray& body) {
        QFile script(bin_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.argument\"\n" + body + '\n');
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray noted(const char* what) const {
        QFile file(bin_.filePath(QStringLiteral("xdg-open.") + QLatin1String(what)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    struct Heard {
        int times = 0;
        QString failure;
    };
    // Asks for url and turns the event loop until the outcome comes.
    void open(const QUrl& url, std::chrono::milliseconds openingTime) {
        openOnDesktop(
            url,
            [this](const QString& failure) {
                ++heard_.times;
                heard_.failure = failure;
            },
            openingTime);
        turnUntil([this] { return heard_.times > 0; });
    }
    template <typename Done>
    static void turnUntil(Done done) {
        const QDeadlineTimer deadline(testing::kChildWaitMs);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir bin_;
    QByteArray savedPath_;
    Heard heard_;
};

const QUrl kPage(QStringLiteral("http://127.0.0.1:9/0123456789abcdef/1/"));

TEST_F(DesktopOpener, EachEndOfTheOpenerTellsWhetherTheAddressOpened) {
    struct Case {
        const char* name;
        QByteArray opener;  // empty: no xdg-open at all
        QString failure;    // empty: opened; ending in "(": only the beginning is known
    };
    const Case cases[] = {
        {"opened", "exit 0", {}},
        {"no program found", "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
         QStringLiteral("No program was found that could open it (xdg-open, status 3).")},
        {"the program it chose failed", "exit 4",
         QStringLiteral("The program chosen to open it failed (xdg-open, status 4).")},
        {"another status", "exit 9", QStringLiteral("xdg-open ended with status 9.")},
        {"killed", "kill -KILL $$", QStringLiteral("xdg-open ended without finishing (it crashed or was killed).")},
        {"no xdg-open on this computer", {}, QStringLiteral("No program was found that could open it (")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin_.filePath(QStringLiteral("xdg-open")));
        QFile::remove(bin_.filePath(QStringLiteral("xdg-open.argument")));
        if (!c.opener.isEmpty()) writeOpener(c.opener);
        if (c.opener.isEmpty()) qputenv("PATH", QFile::encodeName(bin_.path()));
        heard_ = {};
        open(kPage, std::chrono::milliseconds(testing::kChildWaitMs));  // only a fault waits this long
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + savedPath_);
        EXPECT_EQ(heard_.times, 1);
        if (c.failure.endsWith(u'(')) {
            EXPECT_TRUE(heard_.failure.startsWith(c.failure)) << heard_.failure.toStdString();
        } else {
            EXPECT_EQ(heard_.failure, c.failure);
        }
        if (!c.opener.isEmpty()) {
            EXPECT_EQ(noted("argument"), kPage.toEncoded());
        }
    }
}

TEST_F(DesktopOpener, AFolderIsHandedOverAsItsPath) {
    writeOpener("exit 0");
    const QString folder = bin_.filePath(QStringLiteral("Sample files \u00e9/"));
    QDir().mkpath(folder);
    open(QUrl::fromLocalFile(folder), 60s);
    EXPECT_EQ(heard_.failure, QString());
    EXPECT_EQ(QFile::decodeName(noted("argument")), folder);
}

// Without a desktop opener of its own, xdg-open runs the browser and lasts as long as it does.
TEST_F(DesktopOpener, AnOpenerStillRunningCountsAsOpenedAndItsLaterEndIsNotHeard) {
    writeOpener("trap 'kill $child; exit 4' TERM\nsleep 300 & child=$!\necho $$ > \"$0.pid\"\nwait $child");
    const auto openingTime = 300ms;
    QElapsedTimer clock;
    clock.start();
    open(kPage, openingTime);
    EXPECT_GE(clock.elapsed(), openingTime.count() * 9 / 10);  // a coarse timer may end 5% early
    EXPECT_EQ(heard_.times, 1);
    EXPECT_EQ(heard_.failure, QString());

    // The browser is closed, and xdg-open ends with a failure's status: nothing more is said.
    turnUntil([this] { return noted("pid").endsWith('\n'); });
    const pid_t pid = noted("pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    turnUntil([pid] { return ::kill(pid, 0) == -1 && errno == ESRCH; });  // ended and collected
    EXPECT_EQ(::kill(pid, 0), -1) << "xdg-open was not collected";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard_.times, 1);
    EXPECT_EQ(heard_.failure, QString());
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// `vantorel --play FILE` when the desktop cannot open the browser: stderr says why and gives the
// address, and the page is still served for a browser opened by hand.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "wait_limits.h"

namespace vantorel {
namespace {

TEST(PlayCommand, WhenTheBrowserCannotBeOpenedStderrGivesTheAddressToOpenByHand) {
    const QString program = QStringLiteral(VANTOREL_PROGRAM_PATH);
    if (!QFileInfo::exists(QFileInfo(program).path() + QStringLiteral("/player/ruffle.js")))
        GTEST_SKIP() << "the program was built without the player's files";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString movie = dir.filePath(QStringLiteral("movie.swf"));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("FWS\x0a");
    }
    struct Case {
        const char* name;
        QByteArray opener;
        QString failure;  // empty: opened, nothing said
    };
    const Case cases[] = {
        {"no program found", "exit 3", QStringLiteral("No program was found that could open it (xdg-open, status 3).")},
        {"opened", "exit 0", {}},
        // As without a desktop of its own: xdg-open runs the browser, and outlives the program.
        {"opened, the opener still running", "exec sleep 5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile opener(dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write("#!/bin/sh\n" + c.opener + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess play;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), dir.path() + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        play.setProcessEnvironment(environment);
        play.start(program, {QStringLiteral("--play"), movie});
        ASSERT_TRUE(play.waitForStarted(testing::kChildWaitMs));

        // The address, then (when the opener fails) the two lines about it.
        QByteArray out, err;
        const QRegularExpression address(QStringLiteral(" at (http://127\\.0\\.0\\.1:\\d+/[0-9a-f]{32}/1/)\n"));
        QString page;
        const QDeadlineTimer deadline(testing::kChildWaitMs);
        while (!deadline.hasExpired() && play.state() == QProcess::Running) {
            play.waitForReadyRead(50);
            out += play.readAllStandardOutput();
            err += play.readAllStandardError();
            if (page.isEmpty()) page = address.match(QString::fromUtf8(out)).captured(1);
            if (!page.isEmpty() && (c.failure.isEmpty() || err.contains("by hand: " + page.toUtf8() + '\n'))) break;
        }
        ASSERT_FALSE(page.isEmpty()) << out.constData() << err.constData();
        if (!c.failure.isEmpty()) {
            EXPECT_TRUE(err.contains("vantorel: could not open the player in the browser: " + c.failure.toUtf8() +
                                     "\nvantorel: open this address by hand: " + page.toUtf8() + '\n'))
                << err.constData();
        }

        // Opened by hand: the page takes the movie and tells the program, which ends.
        QNetworkAccessManager network;
        QNetworkReply* loaded = network.get(QNetworkRequest(QUrl(page + QStringLiteral("loaded"))));
        QSignalSpy finished(loaded, &QNetworkReply::finished);
        if (!loaded->isFinished()) finished.wait(testing::kChildWaitMs);
        loaded->deleteLater();
        ASSERT_TRUE(play.waitForFinished(testing::kChildWaitMs));
        err += play.readAllStandardError();
        EXPECT_EQ(play.exitCode(), 0);
        if (c.failure.isEmpty()) {
            EXPECT_FALSE(err.contains("vantorel:")) << err.constData();
        }
    }
}

}  // namespace
}  // namespace vantorel

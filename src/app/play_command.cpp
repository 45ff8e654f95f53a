// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/play_command.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "app/desktop_opener.h"
#include "play/play_server.h"

namespace vantorel {

int playFromCommandLine(int argc, char** argv, const QString& path, int timeLimitMs) {
    // In a terminal without a display the address is still printed and served, for a browser
    // started by hand.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgumentCount = argc > 0 ? 1 : 0;
    QGuiApplication application(qtArgumentCount, argv);

    PlayServer server(QCoreApplication::applicationDirPath() + QStringLiteral("/player"));
    QString error;
    const QUrl page = server.offer(path, &error);
    if (page.isEmpty()) {
        std::fprintf(stderr, "vantorel: cannot play %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    std::printf("Playing %s at %s\n", qPrintable(path), page.toString().toUtf8().constData());
    std::fflush(stdout);
    // The page is still served when the browser cannot be opened: the address can be opened by
    // hand, and the program ends as it would otherwise.
    openOnDesktop(page, [page](const QString& failure) {
        if (failure.isEmpty()) return;
        std::fprintf(
            stderr, "vantorel: could not open the player in the browser: %s\nvantorel: open this address by hand: %s\n",
            failure.toUtf8().constData(), page.toString().toUtf8().constData());
    });

    int exitCode = 0;
    QObject::connect(&server, &PlayServer::movieLoaded, &application, [&] {
        // The page's notice is answered on the next turn of the event loop; end after it.
        QTimer::singleShot(0, &application, [&] { application.exit(0); });
    });
    QTimer::singleShot(timeLimitMs, &application, [&] {
        std::fprintf(stderr, "vantorel: the page did not load the movie within %d seconds\n", timeLimitMs / 1000);
        exitCode = 1;
        application.exit(1);
    });
    const int loopCode = application.exec();
    return exitCode ? exitCode : loopCode;
}

}  // namespace vantorel

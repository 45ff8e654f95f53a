// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_opener.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <set>
#include <utility>

namespace vantorel {

namespace {

// What xdg-open's exit statuses mean, as its manual gives them.
QString openerFailure(QProcess::ExitStatus exitStatus, int status) {
    if (exitStatus != QProcess::NormalExit)
        return QStringLiteral("xdg-open ended without finishing (it crashed or was killed).");
    switch (status) {
        case 1:
            return QStringLiteral("xdg-open did not understand the request (status 1).");
        case 2:
            return QStringLiteral("It is not there (xdg-open, status 2).");
        case 3:
            return QStringLiteral("No program was found that could open it (xdg-open, status 3).");
        case 4:
            return QStringLiteral("The program chosen to open it failed (xdg-open, status 4).");
        default:
            return QStringLiteral("xdg-open ended with status %1.").arg(status);
    }
}

// One run of xdg-open. It lasts as long as the process, and no longer: ending the QProcess while
// the process runs would kill it, and with it a browser it runs. Left running when the program
// ends, it is never destroyed; the runs are listed so that they are known to be kept on purpose.
class OpenerRun : public QObject {
public:
    OpenerRun(const QUrl& url, OpenOutcome outcome, std::chrono::milliseconds openingTime)
        : url_(url), outcome_(std::move(outcome)) {
        running().insert(this);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);  // its messages go where the program's go
        process_.setStandardInputFile(QProcess::nullDevice());
        // Its own session: an interrupt from the program's terminal does not reach a browser it ran.
        process_.setChildProcessModifier([] { ::setsid(); });
        connect(&process_, &QProcess::finished, this, [this](int status, QProcess::ExitStatus exitStatus) {
            tell(exitStatus == QProcess::NormalExit && status == 0 ? QString() : openerFailure(exitStatus, status));
            deleteLater();
        });
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;  // the end comes through finished
            const QString why = process_.errorString();
            tell(QDesktopServices::openUrl(url_)
                     ? QString()
                     : QStringLiteral("No program was found that could open it (xdg-open could not be started: %1).")
                           .arg(why));
            deleteLater();
        });
        openingTime_.setSingleShot(true);
        connect(&openingTime_, &QTimer::timeout, this, [this] { tell(QString()); });
        openingTime_.start(openingTime);
        process_.start(QStringLiteral("xdg-open"),
                       {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    }

    ~OpenerRun() override { running().erase(this); }

private:
    static std::set<OpenerRun*>& running() {
        static auto* runs = new std::set<OpenerRun*>;
        return *runs;
    }

    // The first word is the outcome; it comes on a later turn of the event loop, as the caller
    // was promised, even when the process could not be started at all.
    void tell(const QString& failure) {
        openingTime_.stop();
        if (!outcome_) return;
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [outcome = std::exchange(outcome_, {}), failure] { outcome(failure); });
    }

    QUrl url_;
    OpenOutcome outcome_;
    QTimer openingTime_;
    QProcess process_;
};

}  // namespace

void openOnDesktop(const QUrl& url, OpenOutcome outcome, std::chrono::milliseconds openingTime) {
    new OpenerRun(url, std::move(outcome), openingTime);
}

}  // namespace vantorel

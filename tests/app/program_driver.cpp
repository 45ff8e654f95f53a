// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the built program (LD_PRELOAD) by program_exit_test.cpp: acts out what a user does
// in the real window, offscreen, so the test can end the program at a chosen moment. Read only by
// this library, never by the program:
//   DRIVE_STEPS   comma-separated, in order: tooltip (the first row's tooltip, whose facts are
//                 read with the program's tools), join (Start Joining into DRIVE_OUTPUT), hold
//                 (at once, or during the join when it follows join)
//   DRIVE_MARKER  written when holding, with the ids of the program's child processes; once the
//                 test removes it, the window is closed as its close button closes it
//   DRIVE_OUTPUT  the output folder for the join
#include <dirent.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>

namespace {

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible()) return widget;
    return nullptr;
}

// The program's own children, from /proc.
QByteArray childIds() {
    QByteArray ids;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return ids;
    while (const dirent* entry = ::readdir(proc)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(entry->d_name)));
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9' || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == ::getpid()) ids += QByteArray(entry->d_name) + '\n';
    }
    ::closedir(proc);
    return ids;
}

class Driver : public QObject {
public:
    Driver() : steps_(qEnvironmentVariable("DRIVE_STEPS").split(u',', Qt::SkipEmptyParts)) {
        connect(&tick_, &QTimer::timeout, this, &Driver::step);
        tick_.start(10);
        // Nothing the driver waits for takes long; a fault must not leave the program running.
        QTimer::singleShot(300'000, this, [] { std::_Exit(99); });
    }

private:
    void step() {
        QWidget* window = mainWindow();
        if (window == nullptr || steps_.isEmpty()) return;
        auto* list = window->findChild<QTreeView*>(QStringLiteral("ListView1"));
        if (list == nullptr || list->model()->rowCount() == 0) return;  // the command line's input comes first
        const QString next = steps_.first();
        if (next == QLatin1String("tooltip")) {
            steps_.removeFirst();
            const QRect row = list->visualRect(list->model()->index(0, 0));
            QHelpEvent help(QEvent::ToolTip, row.center(), list->viewport()->mapToGlobal(row.center()));
            QCoreApplication::sendEvent(list->viewport(), &help);
        } else if (next == QLatin1String("join")) {
            steps_.removeFirst();
            window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(qEnvironmentVariable("DRIVE_OUTPUT"));
            // From the event loop, so this timer goes on ticking during the join.
            QTimer::singleShot(0, window, [this, window] {
                joining_ = true;
                window->findChild<QPushButton*>(QStringLiteral("PushButton11"))->click();
                joining_ = false;
            });
            holdDuringJoin_ = true;
        } else if (next == QLatin1String("hold")) {
            if (holdDuringJoin_ && !joining_) return;
            steps_.removeFirst();
            hold(window);
        }
    }

    void hold(QWidget* window) {
        const QString marker = qEnvironmentVariable("DRIVE_MARKER");
        QFile file(marker);
        if (!file.open(QIODevice::WriteOnly) || file.write(childIds()) < 0) std::_Exit(98);
        file.close();
        QEventLoop loop;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!QFile::exists(marker)) loop.quit();
        });
        watch.start(10);
        loop.exec();
        window->close();
    }

    QStringList steps_;
    QTimer tick_;
    bool joining_ = false;
    bool holdDuringJoin_ = false;
};

void startDriver() {
    if (qEnvironmentVariableIsEmpty("DRIVE_STEPS")) return;
    // Once the application is whole: this runs inside its constructor.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { new Driver(); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

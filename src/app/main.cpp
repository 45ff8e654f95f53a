// Vantorel: joins SWF files into one.
#include <QApplication>

#include "form1.h"
#include "vantorel_version.h"
#include "widgets/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vantorel"));

    vantorel::QtDialogs dialogs;
    vantorel::Form1 window(vantorel::AppServices::platform(dialogs));
    window.Form_Load();
    window.show();
    return QApplication::exec();
}

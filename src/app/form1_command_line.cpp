// Files and folders named on the program's command line.
#include "form1_command_line.h"

#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/form1.h"
#include "inputlist/command_line.h"

namespace vantorel {

void Form1::openCommandLineInputs(const QStringList& inputs, const QStringList& missing) {
    // Handed over as a drop of those paths, so the list gets exactly the rows a drop of them
    // gives: files as named, folders through the drop's scan.
    if (!inputs.isEmpty()) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : inputs) urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        ListView1_OLEDragDrop(&data);
    }
    // One box for all of them: a shell pattern that matched nothing must not mean a box per name.
    if (!missing.isEmpty())
        dialogs().showMessage(this, applicationTitle(), missingInputsMessage(missing), MessageIcon::Warning,
                              MessageButtons::Ok);
}

void startMainWindow(Form1& window, const CommandLineRequest& request) {
    window.Form_Load();
    window.show();
    if (request.inputs.isEmpty() && request.missing.isEmpty()) return;
    // Queued, so the window is on screen before a long folder scan or the message box.
    QTimer::singleShot(0, &window, [&window, inputs = request.inputs, missing = request.missing] {
        window.openCommandLineInputs(inputs, missing);
    });
}

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders named on the program's command line.
#include "form1_command_line.h"

#include <QTimer>

#include "app/form1.h"
#include "inputlist/command_line.h"

namespace vantorel {

void Form1::openCommandLineInputs(const QStringList& inputs, const QStringList& missing) {
    // Added as a drop adds its paths, so the list gets exactly the rows a drop of them gives.
    appendDroppedPaths(inputs);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_samples.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

#include "core/error_report.h"
#include "core/main_files.h"
#include "form1.h"
#include "inputlist/samples.h"
#include "widgets/input_list_view.h"

namespace vantorel::Main {

bool ListContains(const InputListModel& list, const QString& path) { return list.contains(path); }

void LoadSampleFiles(Form1& form, InputListModel& list) {
    for (const QString& path : RecordedSampleList())
        if (PathExists(path) && !ListContains(list, path)) list.append(path);

    const MessageAnswer answer = form.dialogs().showMessage(
        &form, form.applicationTitle(),
        QStringLiteral("Would you like this software to open the folder where these sample files are stored (so that "
                       "you can view them before working with them)?"),
        MessageIcon::None, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes || !form.services().openUrl) return;
    const QString folder = samplesFolder(form.services().programFolder) + u'/';
    const QPointer<Form1> window(&form);
    form.services().openUrl(QUrl::fromLocalFile(folder), [window, folder](const QString& failure) {
        if (!window || failure.isEmpty()) return;
        tell(window->dialogs(), window, window->applicationTitle(),
             QStringLiteral("Could not open the folder %1.\r\n\r\n%2").arg(QDir::toNativeSeparators(folder), failure));
    });
}

}  // namespace vantorel::Main

namespace vantorel {

void Form1::PushButton10_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")), this);
    trap.step(100, [&] { Main::LoadSampleFiles(*this, *inputList); });
}

}  // namespace vantorel

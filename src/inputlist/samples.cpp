#include "samples.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/error_report.h"
#include "app/form1.h"
#include "app/settings_store.h"
#include "folder_scan.h"
#include "input_list_view.h"
#include "join/main_files.h"
#include "scramble.h"

namespace vantorel::Main {
namespace {

const QString kSnapshotKey = QStringLiteral("Snapshot");

void letMessagesRun() { QCoreApplication::processEvents(); }

}  // namespace

QString samplesFolder(const QString& programFolder) { return programFolder + QStringLiteral("/Samples"); }

void RecordSampleList(const QString& programFolder) {
    // Every file counts, whatever its extension or name.
    const QStringList names = AddFolder::GetFolderFiles(samplesFolder(programFolder), QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names) paths.append(samplesFolder(programFolder) + u'/' + name);
    const QByteArray plain = paths.join(u'|').toUtf8();
    SettingsStore::putBytes(kSnapshotKey, ScrambleText(plain, QByteArrayLiteral("tilbrace")));
}

bool ListContains(const InputListView& list, const QString& path) {
    for (int i = 1; i <= list.count(); ++i)
        if (list.text(i) == path) return true;
    return false;
}

void LoadSampleFiles(Form1& form, InputListView& list) {
    // An absent value reads as the text "False", which names no file.
    const QByteArray stored = SettingsStore::getBytes(kSnapshotKey, QByteArrayLiteral("False"));
    const QString plain = QString::fromUtf8(UnscrambleText(stored, QByteArrayLiteral("tilbrace"), letMessagesRun));
    const QStringList paths = plain.isEmpty() ? QStringList() : plain.split(u'|');
    for (const QString& path : paths)
        if (PathExists(path) && !ListContains(list, path)) list.append(path);

    const MessageAnswer answer = form.dialogs().showMessage(
        &form, form.applicationTitle(),
        QStringLiteral("Would you like this software to open the folder where these sample files are stored (so that "
                       "you can view them before working with them)?"),
        MessageIcon::None, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes && form.services().openUrl)
        form.services().openUrl(QUrl::fromLocalFile(samplesFolder(form.services().programFolder) + u'/'));
}

}  // namespace vantorel::Main

namespace vantorel {

void Form1::PushButton10_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")), this);
    trap.step(100, [&] { Main::LoadSampleFiles(*this, *ListView1); });
}

}  // namespace vantorel

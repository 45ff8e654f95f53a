// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace vantorel::testing {

void FormFixture::SetUp() {
    ASSERT_TRUE(configDir_.isValid() && programDir_.isValid() && desktopDir_.isValid() && scratchDir_.isValid());
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir_.path()));

    services.dialogs = &dialogs;
    services.openUrl = [this](const QUrl& url, OpenOutcome outcome) {
        openedUrls.push_back(url);
        if (outcome) outcome(openFailure);
    };
    services.drawPercent = [this] { return percentDrawn; };
    services.desktopFolder = [this] { return desktopFails ? QString() : desktopDir_.path(); };
    services.endProgram = [this] { ++endProgramCalls; };
    services.programFolder = programDir_.path();
}

void FormFixture::TearDown() {
    // The window goes first, while the private settings folder is still in force.
    form.reset();
    if (hadConfigHome_)
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// A second call destroys the earlier window, and references to it end there.
Form1& FormFixture::create() {
    form = std::make_unique<Form1>(services);
    return *form;
}

Form1& FormFixture::load() {
    create();
    form->Form_Load();
    return *form;
}

QString FormFixture::writeScratchFile(const QString& relativePath, const QByteArray& bytes) {
    const QString path = scratchDir_.filePath(relativePath);
    // Opening a file does not create its folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

}  // namespace vantorel::testing

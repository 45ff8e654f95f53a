// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/form1.h"
#include "fake_dialogs.h"

namespace vantorel::testing {

// A main window over private folders: its own settings file (XDG_CONFIG_HOME), program
// folder, desktop folder; scripted dialogs; nothing opens in a browser, closing ends nothing.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window; load() also runs the start-up sequence.
    Form1& create();
    Form1& load();

    QString programFolder() const { return programDir_.path(); }
    QString desktopFolder() const { return desktopDir_.path(); }
    QString scratchFolder() const { return scratchDir_.path(); }
    // Writes a file under the scratch folder (creating its folders) and returns its path.
    QString writeScratchFile(const QString& relativePath, const QByteArray& bytes = {});

    FakeDialogs dialogs;
    AppServices services;
    std::vector<QUrl> openedUrls;
    QString openFailure;  // what the desktop says of every address it is asked to open; empty: opened
    int percentDrawn = 50;
    bool desktopFails = false;
    int endProgramCalls = 0;
    std::unique_ptr<Form1> form;

private:
    QTemporaryDir configDir_;
    QTemporaryDir programDir_;
    QTemporaryDir desktopDir_;
    QTemporaryDir scratchDir_;
    QByteArray savedConfigHome_;
    bool hadConfigHome_ = false;
};

}  // namespace vantorel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// When the desktop cannot open what the window asked it to (the samples folder, the play page in
// the browser), a box says what could not be opened, and for a page its address, to open by hand.
#include <QLineEdit>
#include <QPushButton>

#include "form_fixture.h"
#include "widgets/input_list_view.h"

namespace vantorel {
namespace {

class OpenFailure : public testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // The player's web build as the program finds it beside itself.
        QDir().mkpath(programFolder() + QStringLiteral("/player"));
        // One byte each is enough here, but both are written because without the player's files
        // playInput() reports them as not installed and opens no page.
        for (const char* name : {"ruffle.js", "core.wasm"}) {
            QFile file(programFolder() + QStringLiteral("/player/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
};

TEST_F(OpenFailure, TheBoxNamesWhatCouldNotBeOpenedAndThePagesAddress) {
    const QString why = QStringLiteral("No program was found that could open it (xdg-open, status 3).");
    const QString samples = programFolder() + QStringLiteral("/Samples/");
    const auto playPage = [](const QUrl& page, const QString& failure) {
        return QStringLiteral("Could not open the player in the browser. Open this address by hand:\r\n\r\n") +
               page.toString() + QStringLiteral("\r\n\r\n") + failure;
    };
    struct Case {
        const char* name;
        std::function<void(Form1&)> act;
        // Takes the opened address as an argument because a play page's address is known only once
        // the action has run.
        std::function<QString(const QUrl& opened, const QString& failure)> box;
    };
    const Case cases[] = {
        {"Yes to opening the samples folder",
         [this](Form1& form) {
             dialogs.messageAnswers = {MessageAnswer::Yes};
             form.PushButton10->click();
         },
         [&](const QUrl&, const QString& failure) {
             return QStringLiteral("Could not open the folder ") + samples + QStringLiteral(".\r\n\r\n") + failure;
         }},
        {"Play", [](Form1& form) { form.playInput(1); }, playPage},
        {"Play the joined file", [](Form1& form) { form.playJoinedFile(); }, playPage},
    };
    for (const Case& c : cases) {
        // An empty failure means the desktop opened it, so three actions with two outcomes give
        // six rounds.
        for (const QString& failure : {why, QString()}) {
            SCOPED_TRACE(std::string(c.name) + (failure.isEmpty() ? ", opened" : ", not opened"));
            load();
            form->inputList->append(writeScratchFile(QStringLiteral("input.swf"), "FWS"));
            writeScratchFile(QStringLiteral("out/joined.swf"), "FWS");
            form->Text2->setText(scratchFolder() + QStringLiteral("/out"));
            // Cleared after the setup, so the counts below cover the action alone.
            dialogs.messages.clear();
            openedUrls.clear();
            openFailure = failure;
            c.act(*form);
            ASSERT_EQ(openedUrls.size(), 1u);
            std::vector<testing::FakeDialogs::Shown> boxes;
            // The samples button first asks a question, answered Yes above; keeping only boxes
            // with a lone Ok button leaves that question out of the count.
            for (const auto& shown : dialogs.messages)
                if (shown.buttons == MessageButtons::Ok) boxes.push_back(shown);
            if (failure.isEmpty()) {
                EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box(openedUrls[0], failure));
            EXPECT_EQ(boxes[0].title, form->applicationTitle());
            EXPECT_EQ(boxes[0].icon, MessageIcon::None);
        }
    }
}

// The desktop may answer after the window is gone; nothing is shown then.
TEST_F(OpenFailure, AnAnswerAfterTheWindowClosedShowsNothing) {
    OpenOutcome late;
    // Keeps the callback instead of answering, and so leaves the open pending.
    services.openUrl = [&](const QUrl&, OpenOutcome outcome) { late = std::move(outcome); };
    load();
    form->inputList->append(writeScratchFile(QStringLiteral("input.swf"), "FWS"));
    form->playInput(1);
    ASSERT_TRUE(late);
    dialogs.messages.clear();
    form.reset();
    // The text is not empty, so it reports a failure, which would call for a box if the window
    // still existed.
    late(QStringLiteral("too late"));
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

#include "app_services.h"
#include "inputlist/input_list_model.h"
#include "inputlist/input_list_state.h"
#include "join_job/join_state.h"
#include "widgets/skin_framework.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QRadioButton;

namespace vantorel {

class InputFactsReader;
class JoinPreview;
class PlayServer;
class InputListView;
class ProgressBar;
struct ControlPlace;

// Values of the window's mouse pointer property.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;  // also the busy signal
inline constexpr int kPointerCustom = 99;     // the hand cursor loaded at start-up

inline constexpr char kProductTitle[] = "Vantorel";
// The maker's home page, opened on one start in a hundred.
inline constexpr char kHomePageAddress[] = "https://www.harnwick.com/vantorel/";

// The main window. It owns all state of the program: the input list, the output folder, the
// join mode, the busy pointer. Handlers are named after their control and event; those of each
// subsystem live beside this file in form1_<subsystem>.cpp, over the subsystem's logic in the
// core layer (src/inputlist, src/join_job, src/panel).
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(AppServices services, QWidget* parent = nullptr);
    ~Form1() override;

    // Controls. Their names are the ones settings, error reports and tests use for them.
    QPushButton* PushButton3 = nullptr;  // "Help"
    InputListView* ListView1 = nullptr;
    QPushButton* PushButton5 = nullptr;   // "Move Up"
    QPushButton* PushButton6 = nullptr;   // "Move Down"
    QPushButton* PushButton7 = nullptr;   // "Add SWF File(s)"
    QPushButton* PushButton8 = nullptr;   // "Add All SWF Files In Folder"
    QPushButton* PushButton9 = nullptr;   // "Clear List"
    QPushButton* PushButton10 = nullptr;  // "Load Sample/Example Files"
    QGroupBox* Frame3 = nullptr;          // "Join Option"
    QRadioButton* Option1 = nullptr;      // Concatenate
    QRadioButton* Option2 = nullptr;      // Stack
    QPushButton* PushButton4 = nullptr;   // "?"
    QGroupBox* Frame4 = nullptr;          // "Save Results To This Folder"
    QLineEdit* Text2 = nullptr;
    QPushButton* PushButton1 = nullptr;   // "..."
    QPushButton* PushButton11 = nullptr;  // "Start Joining"
    ProgressBar* ProgressBar1 = nullptr;
    SkinFramework SkinFramework1;

    // The window's mouse pointer property (0, 11 or 99). 11 means busy.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int value);
    bool isBusy() const { return mousePointer_ == kPointerHourglass; }
    // The custom pointer (the hand), when start-up loaded one.
    const std::optional<QCursor>& MouseIcon() const { return mouseIcon_; }

    // The title of message boxes that name none of their own; set at start-up.
    const QString& applicationTitle() const { return applicationTitle_; }
    AppServices& services() { return services_; }
    Dialogs& dialogs() { return *services_.dialogs; }

    // Application shell (form1.cpp, form1_startup.cpp, form1_pointer.cpp).
    void Form_Load();
    void Form_Unload();
    void Form_MouseMove();
    void Frame3_MouseMove();
    void Frame4_MouseMove();
    void PushButton_MouseMove();  // shared by the ten push buttons

    // Input list (form1_inputlist.cpp, form1_reorder.cpp, form1_drop.cpp, form1_samples.cpp). The
    // paths to join, in order; ListView1 shows them.
    InputListModel* inputList = nullptr;
    void ListView1_DblClick();
    // True when the key is used up, so the list does not act on it as well.
    bool ListView1_KeyDown(int keyCode, int shift);
    void ListView1_ItemClick();
    void ListView1_MouseDown(int button, int shift, int x, int y);
    void ListView1_MouseMove(int button, int shift, int x, int y);
    void ListView1_MouseUp(int button, int shift, int x, int y);
    bool ListView1_OLEDragOver(const QMimeData* data);
    void ListView1_OLEDragDrop(const QMimeData* data);
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    // Playing in the browser (src/app/form1_play.cpp): the list's context menu plays the input
    // under the pointer, or the joined file of the output folder.
    QMenu* ListView1Menu = nullptr;
    void ListView1_ContextMenu(int position, QPoint globalPoint);
    void playInput(int position);
    void playJoinedFile();

    // Files and folders named on the command line (src/app/form1_command_line.cpp): the
    // existing ones are added as a drop of them would add them, the missing ones named in one box.
    void openCommandLineInputs(const QStringList& inputs, const QStringList& missing);

private:
    void removeSelectedInputItem();
    // Files as named, folders through the drop's scan, in the order given.
    void appendDroppedPaths(const QStringList& paths);
    void appendDroppedFolder(const QString& folder);

public:
    // Join (form1_join.cpp, running the job of src/join_job).
    void PushButton11_Click();

    // Job settings panel (form1_panel.cpp).
    void PushButton1_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void Option1_Click();
    void Option2_Click();
    void Text2_Change();
    void Text2_GotFocus();

    // Keyboard and assistive names (form1_keyboard.cpp). True when the key is used up.
    bool Text2_KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    QWidget* makeControl(const ControlPlace& place);
    void connectInputListHandlers();
    // Row tooltips with each input's facts (src/app/form1_input_facts.cpp).
    void connectInputFacts();
    QString rowToolTip(int position);
    void previewJoin();
    QString prepareTool(const char* name, int resource);
    // Stops reading facts and previews for the tooltips and removes the tools' folder.
    void endInputFacts();
    void connectPlay();
    void play(const QString& path);
    void connectJoinHandlers();
    void connectPanelHandlers();
    void setUpKeyboardAndNames();
    void keepJoinModeTabStopAtSelected();
    void applySkin();
    // The skinned colours of the window, its frames and radio buttons, from the desktop's palette.
    void paintSkinColours();
    void loadHandPointer();
    void abandonJoinOnUnload();

    AppServices services_;
    QPalette skinnedPalette_;  // the desktop's palette the skin's colours were last taken from
    InputFactsReader* inputFacts_ = nullptr;
    QString toolFolder_;  // the private folder of the tools the tooltips are read with; empty until needed
    JoinPreview* joinPreview_ = nullptr;
    PlayServer* playServer_ = nullptr;
    int mousePointer_ = kPointerDefault;
    std::optional<QCursor> mouseIcon_;
    QString applicationTitle_ = QString::fromLatin1(kProductTitle);
    bool centred_ = false;

public:
    // State of the subsystems; the window owns it because it lives as long as the window.
    InputListState inputListState;
    JoinState joinState;
};

// The product title cut before its last space while longer than 40 characters.
QString shortenedTitle(QString title);

}  // namespace vantorel

// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard and for assistive technology: the tab order, the join mode's one
// tab stop, Enter in the output folder's field and the names screen readers speak.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/control_layout.h"
#include "app/form1.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel {
namespace {

// What a screen reader says of a control whose caption does not say it, or says too little.
// A control left out, or given no name here, is named by its caption.
struct SpokenControl {
    const char* control;
    const char* name;  // nullptr: the caption
    const char* description;
};

constexpr SpokenControl kSpokenControls[] = {
    {"ListView1", "SWF Files",
     "The files to join, in the order they are joined. Delete or a double-click removes the selected file; "
     "Ctrl+Up and Ctrl+Down move it."},
    {"PushButton5", nullptr, "Moves the selected file one place up (Ctrl+Up in the list)."},
    {"PushButton6", nullptr, "Moves the selected file one place down (Ctrl+Down in the list)."},
    {"PushButton4", "Join mode help", "Explains the two ways of joining."},
    // The field's visible label is the caption of the frame around it.
    {"Text2", "Save Results To This Folder", "The folder the joined file joined.swf is written to."},
    {"PushButton1", "Browse for the output folder", "Opens a folder dialog to pick the output folder."},
    {"ProgressBar1", "Progress", "How far the join has come."},
};

QString captionOf(const ControlPlace& place) { return QString::fromLatin1(place.caption); }

}  // namespace

void Form1::setUpKeyboardAndNames() {
    // The list first, then the work from adding to joining, the panel's help and options last.
    const QList<QWidget*> tabOrder{ListView1,   PushButton5,  PushButton6, PushButton7, PushButton8,
                                   PushButton9, PushButton10, Text2,       PushButton1, PushButton11,
                                   PushButton3, Option2,      Option1,     PushButton4};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // The two join modes are one stop of the tab order, at the selected one; the arrow keys move
    // between them. Left to itself the toolkit stops at both until one has had the focus, and
    // then at whichever had it last, selected or not.
    for (QRadioButton* option : {Option1, Option2})
        connect(option, &QRadioButton::toggled, this, &Form1::keepJoinModeTabStopAtSelected);
    keepJoinModeTabStopAtSelected();

    for (const ControlPlace& place : kControls) {
        QWidget* control = findChild<QWidget*>(QString::fromLatin1(place.name));
        control->setAccessibleName(captionOf(place));
        for (const SpokenControl& spoken : kSpokenControls) {
            if (QLatin1String(spoken.control) != QLatin1String(place.name)) continue;
            if (spoken.name != nullptr) control->setAccessibleName(QString::fromLatin1(spoken.name));
            control->setAccessibleDescription(QString::fromLatin1(spoken.description));
        }
    }
}

void Form1::keepJoinModeTabStopAtSelected() {
    for (QRadioButton* option : {Option1, Option2})
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool Form1::Text2_KeyDown(int keyCode, int shift) {
    // Enter ends the entry as leaving the field does; the text is stored as it is typed.
    if (keyCode != kKeyReturn || (shift & (kCtrlMask | kAltMask)) != 0) return false;
    focusNextPrevChild(true);
    return true;
}

}  // namespace vantorel

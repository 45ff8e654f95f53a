// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace vantorel {

// Control places are kept in twips, the unit of the window's layout table; 15 twips make
// one pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
inline constexpr QRect twipRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The client area: 8040 x 7290 twips.
inline constexpr int kClientWidth = 536;
inline constexpr int kClientHeight = 486;

enum class ControlKind {
    PushButton,
    UpArrowButton,    // an IconPushButton with an arrow pointing up
    DownArrowButton,  // the same, pointing down
    ListView,         // the input list; its caption is the column header, set at start-up
    Frame,            // a group box
    OptionButton,     // a radio button
    TextBox,          // a one-line text field
    ProgressBar,
};

// One control of the window: its name, what it is, its caption, the control that holds it
// ("Form1" for the window itself) and its place in twips within that container.
struct ControlPlace {
    const char* name;
    ControlKind kind;
    const char* caption;
    const char* container;
    int left, top, width, height;
};

// Every control of the window, containers before what they hold. The window is built from this
// table.
inline constexpr ControlPlace kControls[] = {
    {"PushButton3", ControlKind::PushButton, "Help", "Form1", 120, 120, 7800, 405},
    {"ListView1", ControlKind::ListView, "SWF Files", "Form1", 120, 630, 6840, 2535},
    {"PushButton5", ControlKind::UpArrowButton, "Move Up", "Form1", 7080, 630, 840, 1200},
    {"PushButton6", ControlKind::DownArrowButton, "Move Down", "Form1", 7080, 1950, 840, 1200},
    {"PushButton7", ControlKind::PushButton, "Add SWF File(s)", "Form1", 120, 3250, 3840, 405},
    {"PushButton8", ControlKind::PushButton, "Add All SWF Files In Folder", "Form1", 4080, 3250, 3840, 405},
    {"PushButton9", ControlKind::PushButton, "Clear List", "Form1", 120, 3760, 3840, 405},
    {"PushButton10", ControlKind::PushButton, "Load Sample/Example Files", "Form1", 4080, 3760, 3840, 405},
    {"Frame3", ControlKind::Frame, "Join Option", "Form1", 120, 4220, 7800, 1065},
    {"Option1", ControlKind::OptionButton, "Join SWF videos together (Concatenate)", "Frame3", 240, 300, 3780, 225},
    {"Option2", ControlKind::OptionButton, "Join SWF pictures together (Stack)", "Frame3", 240, 650, 3300, 225},
    {"PushButton4", ControlKind::PushButton, "?", "Frame3", 4560, 420, 600, 345},
    {"Frame4", ControlKind::Frame, "Save Results To This Folder", "Form1", 120, 5340, 7800, 810},
    {"Text2", ControlKind::TextBox, "", "Frame4", 240, 300, 6630, 345},
    {"PushButton1", ControlKind::PushButton, "...", "Frame4", 6960, 300, 600, 345},
    {"PushButton11", ControlKind::PushButton, "Start Joining", "Form1", 120, 6260, 7800, 405},
    {"ProgressBar1", ControlKind::ProgressBar, "Progress Bar", "Form1", 120, 6780, 7800, 405},
};

}  // namespace vantorel

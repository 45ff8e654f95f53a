/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The program's skin: a calm, flat look over the system palette. It is drawn for a light desktop,
   dark ink #142a45 on the pale surface #eef1f5; under a dark or high-contrast palette the program
   moves each #rrggbb colour here to the same place between the palette's window and window text
   (src/widgets/skin_colours.h), so colours are written as #rrggbb, and every text is given with
   the background it stands on. */
QWidget#Form1 { background-color: #eef1f5; }
QGroupBox {
    border: 1px solid #b8c2cf;
    border-radius: 4px;
    margin-top: 8px;
    background-color: #eef1f5;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #1f3a5f; }
QPushButton {
    border: 1px solid #8a9bb1;
    border-radius: 3px;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe5ee);
    color: #142a45;
}
QPushButton:hover { border-color: #2f7dc4; }
QPushButton:pressed { background-color: #cdd8e6; }
QPushButton:focus { border-color: #2f7dc4; }
QProgressBar { border: 1px solid #8a9bb1; border-radius: 3px; background: #ffffff; text-align: center; color: #142a45; }
QProgressBar::chunk { background-color: #7fb6e6; }
QLineEdit, vantorel--InputListView { border: 1px solid #8a9bb1; background: #ffffff; color: palette(text); }

/* Focus. The control the keyboard works on wears a frame in the palette's highlight colour, two
   pixels wide where it has room, so it shows on a light palette and a dark one alike. Left-aligned
   contents keep their place: the pixel the wider frame takes is padding when not focused.
   Radio buttons keep a clear border to colour, so they do not move either. */
QLineEdit, vantorel--InputListView { padding: 1px; }
QLineEdit:focus, vantorel--InputListView:focus { border: 2px solid palette(highlight); padding: 0px; }
QPushButton:focus { border: 2px solid palette(highlight); }
QRadioButton { border: 1px solid transparent; border-radius: 2px; }
QRadioButton:focus { border-color: palette(highlight); }

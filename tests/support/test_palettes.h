// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

namespace vantorel::testing {

// A dark desktop palette, as qt6ct's "darker" scheme sets it: grey surfaces, white text.
inline QPalette darkPalette() {
    // The nine colours go by position: WindowText, Button, Light, Dark, Mid, Text, BrightText,
    // Base and Window. Swapping two still compiles. Base (0x2e) is a little darker than Window
    // (0x3a), so text fields look sunken.
    QPalette palette(QColor(0xff, 0xff, 0xff), QColor(0x42, 0x42, 0x45), QColor(0x6a, 0x6a, 0x6e),
                     QColor(0x1e, 0x1e, 0x20), QColor(0x35, 0x35, 0x38), QColor(0xff, 0xff, 0xff),
                     QColor(0xff, 0xff, 0xff), QColor(0x2e, 0x2e, 0x30), QColor(0x3a, 0x3a, 0x3d));
    // Roles the constructor does not take. Without a group argument, setColor sets the role for
    // the active, inactive and disabled groups alike.
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3d));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    // These change the disabled group alone, and must follow any call that sets the same role for
    // all groups, which would overwrite them.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

// A high-contrast palette: white and yellow on black, cyan selection.
inline QPalette highContrastPalette() {
    // Light, Dark and Mid are white as well, so edges drawn with them show against the black
    // Button, Base and Window.
    QPalette palette(Qt::white, Qt::black, Qt::white, Qt::white, Qt::white, Qt::white, Qt::yellow, Qt::black,
                     Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, Qt::black);
    palette.setColor(QPalette::ToolTipText, Qt::yellow);
    palette.setColor(QPalette::Link, Qt::yellow);
    palette.setColor(QPalette::PlaceholderText, Qt::white);
    // Disabled text is told apart by hue, green instead of white, not by being dimmed.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x3f, 0xf2, 0x3f));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x3f, 0xf2, 0x3f));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x3f, 0xf2, 0x3f));
    return palette;
}

}  // namespace vantorel::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {
class Form1;
class InputListModel;
}  // namespace vantorel

namespace vantorel::Main {

// True when some item's text equals the path exactly (letter case counts).
bool ListContains(const InputListModel& list, const QString& path);

// Appends the recorded samples that still exist and are not in the list yet, then offers to
// open the samples folder in the file manager.
void LoadSampleFiles(Form1& form, InputListModel& list);

}  // namespace vantorel::Main

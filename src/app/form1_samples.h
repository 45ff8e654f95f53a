// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel {
class Form1;
class InputListView;
}  // namespace vantorel

namespace vantorel::Main {

// True when some item's text equals the path exactly (letter case counts).
bool ListContains(const InputListView& list, const QString& path);

// Appends the recorded samples that still exist and are not in the list yet, then offers to
// open the samples folder in the file manager.
void LoadSampleFiles(Form1& form, InputListView& list);

}  // namespace vantorel::Main

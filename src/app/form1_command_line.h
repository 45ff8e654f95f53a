// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantorel {

class Form1;
struct CommandLineRequest;

// Starts the main window as the program does: the start-up sequence, the window shown, then,
// once the event loop turns, the command line's files and folders put in the list.
void startMainWindow(Form1& window, const CommandLineRequest& request);

}  // namespace vantorel

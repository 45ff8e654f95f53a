// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "command_line.h"
#include "file/mapped_file_guard.h"
#include "swfdump.h"

int main(int argc, char** argv) {
    // Inputs are mapped; one cut short by another program meanwhile ends this run with a message.
    swf::guardMappedFiles(tools::invokedName(argc, argv, "swfdump"));
    return tools::runSwfdump(argc, argv, stdout, stderr);
}

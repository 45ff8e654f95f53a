// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "file/mapped_file_guard.h"
#include "swfdump.h"

int main(int argc, char** argv) {
    // Inputs are mapped; one cut short by another program meanwhile ends this run with a message.
    swf::guardMappedFiles("swfdump");
    return tools::runSwfdump(argc, argv, stdout, stderr);
}

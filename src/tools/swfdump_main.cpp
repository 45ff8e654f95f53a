#include <cstdio>

#include "swfdump.h"

int main(int argc, char** argv) { return tools::runSwfdump(argc, argv, stdout, stderr); }

/*
 * Hands the process's arguments and standard streams to runSwfcombine, whose result is the exit
 * code.
 */
#include <cstdio>

#include "swfcombine.h"

int main(int argc, char** argv) { return tools::runSwfcombine(argc, argv, stdout, stderr); }

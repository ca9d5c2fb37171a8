/*
 * Runs the command line on the standard streams and returns runCli's code.
 */
#include "CliApp.h"

#include <iostream>

int main(int argc, char** argv) { return zvit::runCli(argc, argv, std::cout, std::cerr); }

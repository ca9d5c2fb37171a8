/*
 * Hands the command line to the GUI runner and returns its exit code.
 */
#include "app/GuiApp.h"

int main(int argc, char** argv) { return zvit::runGui(argc, argv); }

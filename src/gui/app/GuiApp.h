#pragma once

namespace zvit {

// zvit1df [--home DIR]: checks the program folder, builds the main window, runs.
int runGui(int argc, char** argv);

}  // namespace zvit

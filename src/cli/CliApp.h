#pragma once

#include <ostream>

namespace zvit {

// zvit1df-cli [--home DIR] [--yes] COMMAND ...; returns the exit code.
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zvit

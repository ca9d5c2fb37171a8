#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zvit {

class FormPages;
class Prompter;

// Where the command line's PDF of the printed form comes from. Drawing it needs Qt, which
// the other commands do without, so the command line proper carries no Qt: it hands a
// `doc print` over whole to a program of its own that is the command line with the drawing
// layer (installed beside it in the private program folder). That program draws the PDF
// itself.
namespace pdf_output {

// Before a command starts: runs the drawing program in this process's place for `doc print`
// (its exit code is the command's), or nothing when this program draws itself or the
// command is another. Comes back with the exit code only when the drawing program cannot run.
std::optional<int> handOver(const std::vector<std::string>& words, char** argv, std::ostream& err);

// Whether this program draws the PDF itself.
bool drawsHere();

// The PDF of the prepared pages, in the program that draws.
Status write(const FormPages& pages, const fs::path& file, Prompter& prompter);

}  // namespace pdf_output

}  // namespace zvit

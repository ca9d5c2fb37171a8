// The command line without Qt: `doc print` runs in the drawing program, found beside this
// executable (the build tree) or in the program's private folder of executables (installed).
#include "pdf/PdfOutput.h"

#include "store/ProgramFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace zvit::pdf_output {

#ifdef ZVIT_PDF_PROGRAM_BUILT
namespace {

constexpr const char* kDrawingProgram = "zvit1df-pdf";

bool printsPdf(const std::vector<std::string>& words)
{
    return words.size() >= 2 && words[0] == "doc" && words[1] == "print";
}

fs::path drawingProgram()
{
    const fs::path here = ProgramFolder::executableFolder();
    const fs::path beside = here / kDrawingProgram;
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return (here / ZVIT_PDF_PROGRAM_FROM_BIN / kDrawingProgram).lexically_normal();
}

}  // namespace
#endif

std::optional<int> handOver(const std::vector<std::string>& words, char** argv, std::ostream& err)
{
#ifndef ZVIT_PDF_PROGRAM_BUILT
    // Built without Qt: `doc print` checks its words and then says the PDF is not there.
    (void)words;
    (void)argv;
    (void)err;
    return std::nullopt;
#else
    if (!printsPdf(words))
        return std::nullopt;
    const fs::path program = drawingProgram();
    // What was written so far comes first; the drawing program writes after it.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::execv(program.c_str(), argv);
    err << "zvit1df-cli: друк у PDF недоступний: не вдалося запустити " << program.string() << ": "
        << systemErrorText(errno) << "\n";
    return 1;
#endif
}

bool drawsHere() { return false; }

Status write(const FormPages& /*pages*/, const fs::path& file, Prompter& /*prompter*/)
{
    // Not reached: `doc print` was handed over before it started, or refused (drawsHere).
    return makeError(ErrorCode::Unsupported, "друк у PDF недоступний у цій програмі: " + file.string());
}

}  // namespace zvit::pdf_output

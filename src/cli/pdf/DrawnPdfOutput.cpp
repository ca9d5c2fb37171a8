// The command line that draws the PDF itself, with Qt's drawing layer.
#include "pdf/PdfOutput.h"

#include "render/FormPdf.h"

namespace zvit::pdf_output {

std::optional<int> handOver(const std::vector<std::string>& /*words*/, char** /*argv*/, std::ostream& /*err*/)
{
    return std::nullopt;
}

bool drawsHere() { return true; }

Status write(const FormPages& pages, const fs::path& file, Prompter& prompter)
{
    return writeFormPdf(pages, file, prompter);
}

}  // namespace zvit::pdf_output

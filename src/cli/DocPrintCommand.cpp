// The printed form from the command line: a document as a PDF, or as Rich Text for a word
// processor, after the same preparation the windows run; a date given is stored as the
// submission date, as the date dialog would.
#include "CliCommands.h"

#include "FieldArgs.h"
#include "documents/DocumentSession.h"
#include "print/PrintPreparation.h"
#include "pdf/PdfOutput.h"
#include "print/RtfExport.h"

#include <optional>

namespace zvit {

namespace {

const char* const kUsage =
    "usage: doc print DOCID --pdf FILE [--date DD.MM.YYYY] | doc rtf DOCID FILE [--date DD.MM.YYYY]";

struct PrintArgs {
    int docId = 0;
    fs::path file;
    std::optional<Date> date;
};

// "print DOCID --pdf FILE [--date D]" or "rtf DOCID FILE [--date D]".
std::optional<PrintArgs> parseArgs(const CliArgs& args, std::string& problem)
{
    const bool pdf = args[0] == "print";
    const std::size_t fileAt = pdf ? 3 : 2;
    if (args.size() < fileAt + 1 || (pdf && args[2] != "--pdf"))
        return std::nullopt;
    const auto docId = parseWholeNumber(args[1], kDocIdArg);
    if (!docId) {
        problem = docId.error().message;
        return std::nullopt;
    }
    PrintArgs parsed{static_cast<int>(*docId), fs::absolute(args[fileAt]), std::nullopt};
    const std::size_t rest = fileAt + 1;
    if (args.size() == rest + 2 && args[rest] == "--date") {
        parsed.date = parseShortDate(args[rest + 1]);
        if (!parsed.date || !parsed.date->valid()) {
            problem = "«" + args[rest + 1] + "» не є правильною датою.";
            return std::nullopt;
        }
    } else if (args.size() != rest) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

bool isDocPrintCommand(std::string_view word)
{
    return word == "print" || word == "rtf";
}

int runDocPrint(CliContext& context, const CliArgs& args)
{
    std::string problem;
    const auto parsed = parseArgs(args, problem);
    if (!parsed)
        return context.fail(problem.empty() ? kUsage : problem);
    const bool pdf = args[0] == "print";
    if (pdf && !pdf_output::drawsHere())
        return context.fail("друк у PDF недоступний: цю програму зібрано без Qt.");

    DocumentSession doc = context.documentSession();
    if (auto s = doc.open(parsed->docId, DocumentSession::Use::Read); !s)
        return context.fail(s.error().message);
    PrintPreparationRequest request;
    request.docId = parsed->docId;
    request.dataFolder = context.folder.dataFolder();
    request.rowsTable = doc.rows().sharedTable();
    request.templateFile = context.folder.reportTemplate();
    DbfCursor printRows;
    auto layout = openPrintSources(context.database, printRows, request, nullptr, context.prompter);
    if (!layout)
        return 1;
    if (parsed->date) {
        if (auto s = storeSubmissionDate(doc.registry(), parsed->docId, *parsed->date); !s)
            return context.fail(s.error().message);
    }
    const auto fields =
        printFieldsContext(context.settings, doc.header().reportType.value_or(ReportType::Regular), '.');
    // Nothing changes the rows from here on: the pages read the rows' table instead of a copy.
    auto pages = prepareFormPages(std::move(*layout), doc.registry(), parsed->docId, printRows, fields,
                                  RowsPrintSource::Rows::Shared);
    if (!pages)
        return context.fail(pages.error().message);

    const Status written = pdf ? pdf_output::write(*pages, parsed->file, context.prompter)
                               : writeRtf(*pages, parsed->file, context.prompter);
    if (!written)
        return context.fail(written.error().message);
    context.out << parsed->file.string() << "\n";
    return 0;
}

}  // namespace zvit

// The tax-authority file from the command line: a document exported into a folder, a
// file imported as a new document; and the reporting package of a document.
#include "CliCommands.h"

#include "FieldArgs.h"
#include "documents/DocumentSession.h"
#include "documents/OrganisationSnapshot.h"
#include "exchange/ReportingPackage.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileExport.h"
#include "exchange/TaxFileImport.h"
#include "org/TaxInspTexts.h"

namespace zvit {

namespace {

// Printed when the word or the word count does not fit, or when the import's options are wrong.
const char* const kUsage =
    "використання: doc export DOCID --to DIR | doc import FILE --year Y --quarter Q | doc package DOCID --to DIR";

// "DOCID --to DIR" of the export and the package: the document's number and a folder that is there.
struct DocumentAndFolder {
    int docId;
    fs::path folder;
};

// Called only with exactly four words. It checks the --to word before the number, so "export 5
// --out D" gives the usage.
Result<DocumentAndFolder> documentAndFolder(const CliArgs& args)
{
    if (args[2] != "--to")
        return makeError(ErrorCode::Invalid, kUsage);
    const auto docId = parseWholeNumber(args[1], kDocIdArg);
    if (!docId)
        return docId.error();
    const fs::path folder = args[3];
    std::error_code ec;
    // The error_code overload does not throw. A filesystem error and a path that is not a
    // directory both give NotFound.
    if (!fs::is_directory(folder, ec))
        return makeError(ErrorCode::NotFound, "теки " + folder.string() + " немає");
    // parseWholeNumber's result is narrowed to int here.
    return DocumentAndFolder{static_cast<int>(*docId), folder};
}

int exportDocument(CliContext& context, const CliArgs& args)
{
    const auto target = documentAndFolder(args);
    if (!target)
        return context.fail(target.error().message);
    DocumentSession doc = context.documentSession();
    if (auto s = doc.open(target->docId, DocumentSession::Use::Read); !s)
        return context.fail(s.error().message);
    // Declared before texts, so it outlives it.
    DbfCursor inspections;
    TaxInspTexts texts(context.database, context.folder.dataFolder(), inspections);
    const auto inspection = organisationInspectionNumber(doc.organisation(), texts);
    if (!inspection)
        return context.fail(inspection.error().message);
    // An inspection number of 0 is refused with the missing-inspection message.
    if (*inspection == 0)
        return context.fail(missingInspectionMessage().text);
    // The header's portion is text, and it must parse as a whole number for the request.
    const auto portion = tax_file::wholeNumber(doc.header().portion);
    if (!portion)
        return context.fail(portion.error().message);

    TaxFileExportRequest request;
    request.templateFile = context.folder.exportTemplate();
    request.folder = fs::absolute(target->folder);
    request.docId = doc.docId();
    // The quarter and the year come from the registry's PERIOD and CARDYEAR fields, not from the
    // command line.
    request.quarter = static_cast<int>(doc.registry().integer("PERIOD"));
    request.year = static_cast<int>(doc.registry().integer("CARDYEAR"));
    request.portion = *portion;
    request.inspection = *inspection;
    request.reportType = doc.reactions().context().reportType;
    // footerSumsActive follows the document's automatic calculation.
    request.footerSumsActive = doc.reactions().autoCalc();
    const auto file =
        exportTaxFile(context.database, doc.rows(), doc.registry(), doc.organisation(), request, context.prompter);
    if (!file)
        return context.fail(file.error().message);
    // exportTaxFile chooses the file's name, so its full path is printed for scripts.
    context.out << file->string() << "\n";
    return 0;
}

// The package goes straight into DIR: the command line chooses a folder, not a volume.
int writeDocumentPackage(CliContext& context, const CliArgs& args)
{
    const auto target = documentAndFolder(args);
    if (!target)
        return context.fail(target.error().message);
    DocumentSession doc = context.documentSession();
    if (auto s = doc.open(target->docId, DocumentSession::Use::Read); !s)
        return context.fail(s.error().message);
    // The package is dated with today's date from the context's clock.
    const PackageRequest request{target->docId, fs::absolute(target->folder), context.clock.now().date};
    const auto file = writePackage(doc.organisation(), doc.registry(), doc.rows(), request, context.prompter);
    if (!file)
        return context.fail(file.error().message);
    context.out << file->string() << "\n";
    return 0;
}

// FILE is at index 1, followed by two option pairs in either order; runDocExchange has already
// checked that there are six words.
int importFile(CliContext& context, const CliArgs& args)
{
    std::optional<int> year, quarter;
    // The i + 1 bound stops before an option with no value. A repeated option overwrites the
    // earlier one: "--year 2020 --year 2021" leaves year 2021 and no quarter, which gives the
    // usage.
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] != "--year" && args[i] != "--quarter")
            return context.fail(kUsage);
        const bool isYear = args[i] == "--year";
        const auto number = parseWholeNumber(args[i + 1], isYear ? kYearArg : kQuarterArg);
        if (!number)
            return context.fail(number.error().message);
        (isYear ? year : quarter) = *number;
    }
    if (!year || !quarter)
        return context.fail(kUsage);

    const fs::path data = context.folder.dataFolder();
    DbfCursor organisation, inspections;
    // The organisation is read first because its EDRPOU is passed to openTaxFileForImport.
    const auto org = OrganisationSnapshot::read(context.database, data, organisation, inspections);
    if (!org)
        return context.fail(org.error().message);
    auto file = openTaxFileForImport(context.database, args[1], org->edrpou);
    if (!file)
        return context.fail(file.error().message);
    // Card.dbf is opened from the data folder and given to the import.
    auto card = DbfCursor::open(context.database, data, "Card.dbf");
    if (!card)
        return context.fail(card.error().message);
    RowsFiles files(data, context.settings, context.clock, context.prompter);
    // The new document is stamped with today's date from the clock.
    const TaxFileImportRequest request{*year, *quarter, context.clock.now().date};
    const auto docId = importTaxFile(context.database, *file, *card, files, *org, request, context.prompter);
    if (!docId)
        return context.fail(docId.error().message);
    context.out << *docId << "\n";
    return 0;
}

}  // namespace

bool isDocExchangeCommand(std::string_view word)
{
    return word == "export" || word == "import" || word == "package";
}

// Only exact word counts are dispatched, so the handlers index args without further checks.
// "export 5 --to" with three words gives the usage.
int runDocExchange(CliContext& context, const CliArgs& args)
{
    if (args.size() == 4 && args[0] == "export")
        return exportDocument(context, args);
    if (args.size() == 6 && args[0] == "import")
        return importFile(context, args);
    if (args.size() == 4 && args[0] == "package")
        return writeDocumentPackage(context, args);
    return context.fail(kUsage);
}

}  // namespace zvit

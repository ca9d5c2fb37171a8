/*
 * Runs the `persons` command on PhysPersons.dbf. It can list the table as CSV or add a record from
 * FIELD=VALUE words. It can delete a record or set its SHARED mark by record number. It can export
 * to a file, or import from the program's own file or from a foreign DBF through a field mapping.
 * runPersons picks the subcommand by its first word and word count, opens the table once and
 * passes the cursor to one helper. Errors go through context.fail. A failed card check in add, or
 * an abandoned import, returns 1 without context.fail.
 */
#include "CliCommands.h"

#include "FieldArgs.h"
#include "common/DateTime.h"
#include "org/CardEditSession.h"
#include "org/ForeignPersonsImport.h"
#include "org/ImportMapping.h"
#include "org/PersonCard.h"
#include "org/PersonsFileExport.h"
#include "org/PersonsFileImport.h"
#include "org/PersonsRegistry.h"
#include "store/AutomaticBackup.h"
#include "store/DbfCursor.h"


namespace zvit {

namespace {

// Shown for any word pattern that matches no subcommand, for bad import options, and for a mark
// value other than 0 or 1.
const char* const kUsage = "використання: persons list | persons add FIELD=VALUE ... | persons delete RECNO | "
                           "persons mark RECNO 0|1 | persons export FILE | persons import FILE [--clear yes|no] | "
                           "persons import-dbf FILE [--map FILE] [--clear yes|no]";

// The options after "persons import FILE" and "persons import-dbf FILE".
struct ImportOptions {
    std::optional<Button> clear;  // the answer to the clearing question
    // Taken only for import-dbf; without it the program folder's mapping file is read.
    std::optional<fs::path> map;
};

// Skips args[0] and args[1] (subcommand and FILE) and reads the rest as option/value pairs. It
// returns nullopt for an option without a value, an unknown option, --map where it is not allowed,
// or a --clear value other than yes or no. A repeated option keeps its last value. Example:
// `import x.txt --clear no` gives clear = No and no map.
std::optional<ImportOptions> parseImportOptions(const CliArgs& args, bool mapAllowed)
{
    ImportOptions options;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return std::nullopt;
        if (args[i] == "--clear" && (args[i + 1] == "yes" || args[i + 1] == "no"))
            options.clear = args[i + 1] == "yes" ? Button::Yes : Button::No;
        else if (args[i] == "--map" && mapAllowed)
            options.map = fs::path(args[i + 1]);
        else
            return std::nullopt;
    }
    return options;
}

int exportFile(CliContext& context, DbfCursor& persons, const fs::path& file)
{
    if (auto s = exportPersonsFile(persons, fs::absolute(file), context.prompter); !s)
        return context.fail(s.error().message);
    context.prompter.inform(personsExportDoneMessage());
    return 0;
}

// Both imports: read and check everything, then the clearing question, then append.
int importFile(CliContext& context, DbfCursor& persons, const CliArgs& args)
{
    // Only the DBF import may take --map.
    const bool foreign = args[0] == "import-dbf";
    const auto options = parseImportOptions(args, foreign);
    if (!options)
        return context.fail(kUsage);
    // Starts as an empty success so that both branches can assign into one Result.
    Result<std::vector<NewPerson>> people = std::vector<NewPerson>{};
    if (foreign) {
        const auto mapping = ImportMapping::read(options->map.value_or(context.folder.importMapping()));
        if (!mapping)
            return context.fail(mapping.error().message);
        people = readForeignPersons(context.database, fs::absolute(args[1]), *mapping, persons.fields());
    } else {
        people = readPersonsFile(args[1], persons.fields());
    }
    if (!people)
        return context.fail(people.error().message);

    // --clear answers the clearing question; without it the question takes --yes or its default.
    std::optional<ConsolePrompter> answering;
    // The local prompter, built on the error stream with the given answer, is used only when
    // --clear was given.
    if (options->clear)
        answering.emplace(context.err, options->clear);
    Prompter& prompter = answering ? static_cast<Prompter&>(*answering) : context.prompter;
    // A registry the import may clear is kept first.
    if (options->clear != Button::No && persons.active() && !persons.isEmpty()) {
        if (auto kept = AutomaticBackup::make(context.folder.root(), context.settings, context.clock); !kept)
            return context.fail(kept.error().message);
    }
    PersonsRegistry registry(context.database, context.folder.dataFolder(), persons);
    const auto outcome = importPersons(registry, persons, *people, prompter);
    if (!outcome)
        return context.fail(outcome.error().message);
    // An abandoned import returns 1 and prints no count.
    if (outcome->abandoned)
        return 1;
    // Only the own-format import shows the done message; both print the number of appended
    // records.
    if (!foreign)
        prompter.inform(personsImportDoneMessage());
    context.out << outcome->appended << "\n";
    return 0;
}

// The record is appended before any value is written. The CardEditSession abandons it on card
// problems and accepts it once every check passes.
int add(CliContext& context, DbfCursor& persons, const CliArgs& words)
{
    auto args = parseFieldArgs(words);
    if (!args)
        return context.fail(args.error().message);
    persons.append();
    CardEditSession session(persons);
    // New persons go into new documents unless told otherwise.
    persons.setInteger("SHARED", 1);
    for (FieldArg arg : *args) {
        // The field is matched by the position findField returns, not by comparing the typed name.
        // An empty value skips the date parsing.
        if (persons.findField(arg.field) == persons.findField("BIRTHDATE") && !arg.value.empty()) {
            // Stored as the birth-date picker writes it.
            const auto date = parseShortDate(arg.value);
            if (!date || !date->valid())
                return context.fail("BIRTHDATE: \"" + arg.value + "\" не є датою дд.мм.рррр");
            // The value is replaced by the short-date form of the parsed date before it is
            // written.
            arg.value = formatShortDate(*date);
        }
        if (auto name = writeFieldArg(persons, arg, personCardLimits()); !name)
            return context.fail(name.error().message);
    }
    // Checked after all values are written, so the stored integers are judged.
    for (const char* field : {"CODE", "DOCCODE"}) {
        if (auto refusal = personNumberRefusal(field, persons.integer(field)))
            return context.fail(*refusal);
    }
    if (persons.integer("SHARED") != 0 && persons.integer("SHARED") != 1)
        return context.fail("SHARED: 1 — додавати в нові документи, 0 — ні");
    const auto problems = checkPersonCard(PersonCard::fromRecord(persons));
    if (!problems.empty()) {
        (void)session.abandon();
        for (const FieldProblem& problem : problems)
            context.err << "zvit1df-cli: " << problem.message << "\n";
        return 1;
    }
    if (auto s = session.accept(); !s)
        return context.fail(s.error().message);
    // Prints the new record's number on success.
    context.out << persons.recNo() << "\n";
    return 0;
}

int change(CliContext& context, DbfCursor& persons, const CliArgs& args)
{
    // args[1] is the record number for both delete and mark.
    const auto recNo = parseWholeNumber(args[1], kRecNoArg);
    if (!recNo)
        return context.fail(recNo.error().message);
    if (!persons.moveToRecNo(static_cast<std::uint32_t>(*recNo)))
        return context.fail("у реєстрі співробітників немає запису " + args[1]);
    if (args[0] == "delete") {
        // As the registry window asks; --yes answers.
        if (context.prompter.ask(CardEditSession::deleteQuestion()) != Button::Yes)
            return context.fail("запис " + args[1] + " не видалено");
        if (auto s = persons.deleteRecord(); !s)
            return context.fail(s.error().message);
        return 0;
    }
    // mark takes only 0 or 1; anything else shows the usage.
    if (args[2] != "0" && args[2] != "1")
        return context.fail(kUsage);
    if (auto s = persons.edit(); !s)
        return context.fail(s.error().message);
    persons.setInteger("SHARED", args[2] == "1" ? 1 : 0);
    if (auto s = persons.post(); !s)
        return context.fail(s.error().message);
    return 0;
}

}  // namespace

int runPersons(CliContext& context, const CliArgs& args)
{
    // Each subcommand is told apart by its first word and its exact or minimum word count.
    const bool isList = args.size() == 1 && args[0] == "list";
    const bool isAdd = args.size() >= 2 && args[0] == "add";
    const bool isDelete = args.size() == 2 && args[0] == "delete";
    const bool isMark = args.size() == 3 && args[0] == "mark";
    const bool isExport = args.size() == 2 && args[0] == "export";
    const bool isImport = args.size() >= 2 && (args[0] == "import" || args[0] == "import-dbf");
    if (!isList && !isAdd && !isDelete && !isMark && !isExport && !isImport)
        return context.fail(kUsage);
    auto persons = DbfCursor::open(context.database, context.folder.dataFolder(), "PhysPersons.dbf");
    if (!persons)
        return context.fail(persons.error().message);
    if (isList) {
        printCsv(context.out, *persons);
        return 0;
    }
    if (isAdd)
        return add(context, *persons, CliArgs(args.begin() + 1, args.end()));
    if (isExport)
        return exportFile(context, *persons, args[1]);
    if (isImport)
        return importFile(context, *persons, args);
    // Only delete and mark reach this point.
    return change(context, *persons, args);
}

}  // namespace zvit

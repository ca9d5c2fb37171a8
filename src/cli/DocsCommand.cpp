/*
 * Runs the "docs list" and "doc ..." commands against the document registry table Card.dbf.
 * runDocRegistry first passes words that belong to the row, exchange, edit and print command
 * groups to their own runners. For the remaining registry words it checks the argument count,
 * builds a Registry, opens Card.dbf and dispatches to create, copy, remove, info, versions or
 * makeCurrent. Each of these prints its result to the context's output and returns 0, or returns
 * what context.fail gives for the first error met. Registry holds the card cursor that locate
 * positions and the DocumentRegistry calls then act on, so openCard must run before locate or any
 * registry call.
 */
#include "CliCommands.h"

#include "FieldArgs.h"
#include "documents/DocumentRegistry.h"
#include "documents/RowsFiles.h"
#include "store/DbfCursor.h"

#include <iterator>
#include <limits>
#include <optional>

namespace zvit {

namespace {

const char* const kDocsUsage = "usage: docs list [--quarter Q]";
// parsePeriod also returns this text for any word it does not know and for a missing year or
// quarter.
const char* const kDocUsage =
    "usage: doc create --year Y --quarter Q [--persons] [--passport] | doc copy DOCID --year Y --quarter Q | "
    "doc delete DOCID | doc info DOCID | doc versions DOCID | doc make-current DOCID VERSION";

// The registry's operations over the program folder, with the registry table open.
struct Registry {
    // Members are built in declaration order, so files exists before it is handed to registry's
    // constructor; moving registry above files would pass it an unbuilt object.
    explicit Registry(CliContext& c)
        : context(c), files(c.folder.dataFolder(), c.settings, c.clock, c.prompter),
          registry(c.database, files, c.settings, c.clock, c.prompter)
    {
    }

    // On failure the error is passed up and card keeps its default state, so callers must stop at
    // a failed openCard.
    Status openCard()
    {
        auto opened = DbfCursor::open(context.database, context.folder.dataFolder(), "Card.dbf");
        if (!opened)
            return opened.error();
        card = std::move(*opened);
        return {};
    }

    // Puts the registry on the document; the message names it when it is not there.
    Status locate(const std::string& word)
    {
        // A word that is no number, or that overflows long long, gives nothing here, and zero or a
        // negative id is refused before the lookup. So "12a", "0" and "-3" all get the same
        // NotFound message as an id that is not in the table.
        const auto docId = parseWholeNumber(word);
        if (docId && *docId > 0 && card.locate("DOCID", FieldValue(*docId)))
            return {};
        return makeError(ErrorCode::NotFound, "у реєстрі документів немає документа " + word);
    }

    Result<OrganisationSnapshot> organisation()
    {
        // Both cursors are locals that only live for the read; only the returned snapshot outlives
        // this call.
        DbfCursor org, inspections;
        return OrganisationSnapshot::read(context.database, context.folder.dataFolder(), org, inspections);
    }

    CliContext& context;
    RowsFiles files;
    DocumentRegistry registry;
    DbfCursor card;
};

// "--year Y --quarter Q [--persons] [--passport]" after the words already taken.
struct PeriodArgs {
    // Both are optional so that a value never given can be told apart from one that was given; if
    // either is missing, parsePeriod returns the usage text.
    std::optional<int> year, quarter;
    bool persons = false, passport = false;
};

// The usage text, or the range message naming the argument.
Result<PeriodArgs> parsePeriod(const CliArgs& args, std::size_t from, bool personsAllowed)
{
    PeriodArgs p;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The i + 1 check makes a trailing "--year" with no value fall through to the usage error
        // instead of reading past the end.
        if ((a == "--year" || a == "--quarter") && i + 1 < args.size()) {
            // The bounds here are the whole int range, so this step refuses only non-numbers and
            // values too large for int; it does not hold year or quarter to any calendar range.
            const auto n =
                parseIntArgument(a, args[++i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!n)
                return n.error();
            (a == "--year" ? p.year : p.quarter) = *n;
        } else if (personsAllowed && a == "--persons") {
            p.persons = true;
        } else if (personsAllowed && a == "--passport") {
            p.passport = true;
        } else {
            return makeError(ErrorCode::Invalid, kDocUsage);
        }
    }
    if (!p.year || !p.quarter)
        return makeError(ErrorCode::Invalid, kDocUsage);
    return p;
}

// args[0] is "create", so the period words start at 1. The registry may make more than one
// document, and each new DOCID is printed on its own line.
int create(Registry& r, const CliArgs& args)
{
    const auto period = parsePeriod(args, 1, true);
    if (!period)
        return r.context.fail(period.error().message);
    auto org = r.organisation();
    if (!org)
        return r.context.fail(org.error().message);
    // The registry is handed an unopened cursor; whatever it ends up holding is dropped when this
    // function returns.
    DbfCursor persons;
    const PeriodChoice choice{*period->year, *period->quarter, period->persons, period->passport};
    const auto created = r.registry.create(r.card, persons, *org, choice);
    if (!created)
        return r.context.fail(created.error().message);
    for (int docId : *created)
        r.context.out << docId << "\n";
    return 0;
}

// args[1] is DOCID, so the period words start at 2. The card must be positioned on the source
// document by locate before registry.copy runs, because copy takes the card rather than an id.
int copy(Registry& r, const CliArgs& args)
{
    const auto period = parsePeriod(args, 2, false);
    if (!period)
        return r.context.fail(period.error().message);
    if (auto s = r.locate(args[1]); !s)
        return r.context.fail(s.error().message);
    auto org = r.organisation();
    if (!org)
        return r.context.fail(org.error().message);
    const auto copied = r.registry.copy(r.card, *org, *period->year, *period->quarter);
    if (!copied)
        return r.context.fail(copied.error().message);
    r.context.out << *copied << "\n";
    return 0;
}

// remove acts on the located record. A successful call that yields false is still reported as a
// failure, naming the DOCID.
int remove(Registry& r, const CliArgs& args)
{
    if (auto s = r.locate(args[1]); !s)
        return r.context.fail(s.error().message);
    const auto removed = r.registry.remove(r.card);
    if (!removed)
        return r.context.fail(removed.error().message);
    if (!*removed)
        return r.context.fail("документ " + args[1] + " не видалено");
    return 0;
}

// Prints each Card field of the located record as NAME=value, then the archive entry's properties
// under fixed keys, one per line.
int info(Registry& r, const CliArgs& args)
{
    if (auto s = r.locate(args[1]); !s)
        return r.context.fail(s.error().message);
    const auto properties = r.registry.properties(r.card);
    if (!properties)
        return r.context.fail(properties.error().message);
    const RecordView record = r.card.current();
    const auto& fields = r.card.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        r.context.out << fields[i].name << "=" << record.display(static_cast<int>(i)) << "\n";
    const DocumentProperties& p = *properties;
    // The pairs hold references into p, which stays alive until the loop below ends.
    const std::pair<const char*, const std::string&> archive[] = {
        {"ARCHIVE_NAME", p.fileName},           {"ARCHIVE_SIZE", p.size},          {"ARCHIVE_PACKED", p.compressedSize},
        {"ARCHIVE_COMPRESSION", p.compression}, {"ARCHIVE_DATE", p.entryModified}, {"ARCHIVE_CRC", p.checksum},
        {"IDENTIFICATION", p.identification},
    };
    for (const auto& [key, value] : archive)
        r.context.out << key << "=" << value << "\n";
    return 0;
}

// Unlike delete and info, this command checks DOCID against 1..INT_MAX and does not look it up in
// Card. Each version is printed as one tab-separated line, with the sizes given in bytes and the
// compression given as a percent.
int versions(Registry& r, const CliArgs& args)
{
    const auto docId = parseIntArgument("DOCID", args[1], 1, std::numeric_limits<int>::max());
    if (!docId)
        return r.context.fail(docId.error().message);
    const auto listing = r.registry.versions(*docId);
    if (!listing)
        return r.context.fail(listing.error().message);
    for (const auto& row : listing->rows) {
        r.context.out << row.caption << "\t" << row.name << "\t" << formatDateTime(row.modified) << "\t" << row.size
                      << " б.\t" << row.compressedSize << " б.\t" << row.compressionPercent << "%\t" << row.crc32
                      << "\n";
    }
    return 0;
}

// The VERSION word is first resolved to an archive entry, and makeCurrent runs only if that
// succeeds.
int makeCurrent(Registry& r, const CliArgs& args)
{
    const auto docId = parseIntArgument("DOCID", args[1], 1, std::numeric_limits<int>::max());
    if (!docId)
        return r.context.fail(docId.error().message);
    const auto entry = r.registry.versionEntry(*docId, args[2]);
    if (!entry)
        return r.context.fail(entry.error().message);
    if (auto s = r.registry.makeCurrent(*docId, *entry); !s)
        return r.context.fail(s.error().message);
    return 0;
}

}  // namespace

// Accepts only "list" or "list --quarter N". For example, "list --quarter x" leaves quarter empty
// while the size is 3, so the usage text is returned.
int runDocs(CliContext& context, const CliArgs& args)
{
    std::optional<long long> quarter;
    if (args.size() == 3 && args[0] == "list" && args[1] == "--quarter")
        quarter = parseWholeNumber(args[2]);
    if (args.empty() || args[0] != "list" || (args.size() != 1 && !quarter))
        return context.fail(kDocsUsage);
    Registry r(context);
    if (auto s = r.openCard(); !s)
        return context.fail(s.error().message);
    // The PERIOD filter is set and then switched on; if either step fails, nothing is printed.
    if (quarter) {
        if (auto s = r.card.setFilter(DbfFilter().where("PERIOD", CompareOp::Equal, *quarter)); !s)
            return context.fail(s.error().message);
        if (auto s = r.card.setFiltered(true); !s)
            return context.fail(s.error().message);
    }
    // This order fixes the columns of both the header line and each record line.
    const char* const columns[] = {"DOCID", "CARDYEAR", "PERIOD", "DOCNP", "COMMENT", "MODDATE", "CRTDATE", "STATUS"};
    // printLine takes a callable that maps a column name to its text and joins the results with
    // tabs, with no tab before the first.
    auto printLine = [&context, &columns](const auto& valueOf) {
        for (std::size_t i = 0; i < std::size(columns); ++i)
            context.out << (i == 0 ? "" : "\t") << valueOf(columns[i]);
        context.out << "\n";
    };
    // The header line is made by printing the column names themselves.
    printLine([](const char* column) { return std::string(column); });
    for (r.card.first(); !r.card.eof(); r.card.next())
        printLine([&r](const char* column) { return r.card.text(column); });
    return 0;
}

bool isDocRegistryCommand(std::string_view word)
{
    for (std::string_view w : {"create", "copy", "delete", "info", "versions", "make-current"}) {
        if (word == w)
            return true;
    }
    return false;
}

int runDocRegistry(CliContext& context, const CliArgs& args)
{
    // An empty argument list gives an empty word, which is checked against each group like any
    // other word.
    const std::string word = args.empty() ? std::string() : args[0];
    if (isDocRowsCommand(word))
        return runDocRows(context, args);
    if (isDocExchangeCommand(word))
        return runDocExchange(context, args);
    if (isDocEditCommand(word))
        return runDocEdit(context, args);
    if (isDocPrintCommand(word))
        return runDocPrint(context, args);
    // create needs at least five words ("create --year Y --quarter Q"), copy needs six (DOCID
    // included), delete, info and versions need exactly two, and make-current needs exactly three.
    const bool oneNumber = args.size() == 2;
    if (!isDocRegistryCommand(word) || (word == "create" && args.size() < 5) || (word == "copy" && args.size() < 6) ||
        ((word == "delete" || word == "info" || word == "versions") && !oneNumber) ||
        (word == "make-current" && args.size() != 3))
        return context.fail(kDocUsage);
    Registry r(context);
    if (auto s = r.openCard(); !s)
        return context.fail(s.error().message);
    if (word == "create")
        return create(r, args);
    if (word == "copy")
        return copy(r, args);
    if (word == "delete")
        return remove(r, args);
    if (word == "info")
        return info(r, args);
    if (word == "versions")
        return versions(r, args);
    // Only "make-current" can reach this line, because the check above refused every other word.
    return makeCurrent(r, args);
}

}  // namespace zvit

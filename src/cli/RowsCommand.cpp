/*
 * Runs the `rows` command on a document's DBF file named by path. `show` prints the table as CSV
 * with the file opened read-only. `set` changes one numbered row, or a new one, from FIELD=TEXT
 * words. To do so it parses the options and checks every field is editable for the report type. It
 * then settles the row's year and quarter, edits or inserts the row through RowReactions, feeds
 * each value through setFieldText and posts. The first refused or restored value cancels the row.
 * Benefit pairs are loaded lazily, at most once, only when the reactions ask for them.
 */
#include "CliCommands.h"

#include "FieldArgs.h"
#include "editing/BenefitPairs.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"
#include "store/TableCsv.h"

#include <optional>

namespace zvit {

namespace {

// Splits the path into folder and file name. For example, "a/b.dbf" opens "b.dbf" in "a", and a
// bare "b.dbf" opens it in ".". The first open flag is always false here; the second is readOnly.
Result<DbfCursor> openRows(CliContext& context, const std::string& file, bool readOnly)
{
    const fs::path path(file);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return DbfCursor::open(context.database, folder, path.filename().string(), {false, readOnly});
}

int show(CliContext& context, const std::string& file)
{
    auto rows = openRows(context, file, true);
    if (!rows)
        return context.fail(rows.error().message);
    writeTableCsv(*rows, context.out);
    return 0;
}

// An empty year or quarter means the edited row's own value is used.
struct SetOptions {
    std::optional<int> year;
    std::optional<int> quarter;
    ReportType type = ReportType::Regular;
    bool byPassport = false;
    int docId = 0;
    std::string organisationCode;
    CliArgs values;  // FIELD=TEXT words, in order
};

// A word starting with "--" is an option that takes the next word as its value, except --passport,
// which takes none. Any other word is a FIELD=TEXT value, kept in order. Numeric options are
// range-checked by their WholeArg bounds. Example: `--quarter 3 A=1 --passport` gives quarter 3,
// values {A=1} and byPassport true.
Result<SetOptions> parseSetOptions(const CliArgs& words)
{
    SetOptions o;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--passport") {
            o.byPassport = true;
            continue;
        }
        // rfind at position 0 tests whether the word starts with "--".
        if (w.rfind("--", 0) != 0) {
            o.values.push_back(w);
            continue;
        }
        if (i + 1 >= words.size())
            return makeError(ErrorCode::Invalid, w + " потребує значення");
        const std::string& v = words[++i];
        if (w == "--kod") {
            o.organisationCode = v;
            continue;
        }
        static constexpr WholeArg kTypeArg{"--type", 0, 2};
        // Shares kDocIdArg's upper bound but allows 0. --type allows 0 to 2, cast to ReportType.
        static constexpr WholeArg kDocIdOption{"--docid", 0, kDocIdArg.high};
        const WholeArg* bounds = w == "--year"      ? &kYearArg
                                 : w == "--quarter" ? &kQuarterArg
                                 : w == "--type"    ? &kTypeArg
                                 : w == "--docid"   ? &kDocIdOption
                                                    : nullptr;
        if (!bounds)
            return makeError(ErrorCode::Invalid, "невідомий параметр " + w);
        const auto n = parseWholeNumber(v, *bounds);
        if (!n)
            return n.error();
        if (w == "--year")
            o.year = static_cast<int>(*n);
        else if (w == "--quarter")
            o.quarter = static_cast<int>(*n);
        else if (w == "--type")
            o.type = static_cast<ReportType>(*n);
        else
            o.docId = static_cast<int>(*n);
    }
    return o;
}

// The row is written only when every value is taken; a refused or restored one leaves the
// file as it was.
int set(CliContext& context, const std::string& file, const std::string& rowWord, const CliArgs& words)
{
    auto options = parseSetOptions(words);
    if (!options)
        return context.fail(options.error().message);
    auto args = parseFieldArgs(options->values);
    if (!args)
        return context.fail(args.error().message);
    if (args->empty())
        return context.fail("немає значень FIELD=TEXT");
    // Every field is checked before the file is opened, so a non-editable field leaves the file
    // untouched.
    for (const FieldArg& arg : *args) {
        if (!RowReactions::editable(arg.field, options->type))
            return context.fail("поле " + arg.field + " не редагується в документі цього виду");
    }
    const bool isNew = rowWord == "new";
    long long rowNumber = 0;
    if (!isNew) {
        // Row numbers are 1-based; the code subtracts 1 wherever it indexes records.
        const auto row = parseWholeNumber(rowWord, kRowArg);
        if (!row)
            return context.fail(row.error().message + " (або new)");
        rowNumber = *row;
    }

    auto rows = openRows(context, file, false);
    if (!rows)
        return context.fail(rows.error().message);
    // Refuses numbers beyond the record count; the lower limit is left to kRowArg.
    if (!isNew && rowNumber > rows->recordCount())
        return context.fail("рядка " + rowWord + " немає у файлі");

    RowContext rowContext;
    rowContext.reportType = options->type;
    rowContext.byPassport = options->byPassport;
    if (!isNew) {
        // The row's own period where none is given.
        const RecordView current = rows->recordAt(static_cast<int>(rowNumber - 1));
        rowContext.year = static_cast<int>(current.integer(rows->field("RIK")));
        rowContext.quarter = static_cast<int>(current.integer(rows->field("PERIOD")));
    }
    // Given options override the row's own period. A new row has none, so it needs both options.
    // Example: --quarter 3 on a stored row keeps that row's year with quarter 3.
    rowContext.year = options->year.value_or(rowContext.year);
    rowContext.quarter = options->quarter.value_or(rowContext.quarter);
    // The year must be positive and the quarter 1 to 4.
    if (rowContext.year <= 0 || rowContext.quarter < 1 || rowContext.quarter > 4)
        return context.fail("потрібні --year і --quarter");

    PersonNames names;
    RowReactions reactions(*rows, names);
    reactions.setDocument(options->docId, options->organisationCode, rowContext);
    std::optional<BenefitPairs> pairs;
    bool pairsTried = false;
    // The first call loads the pairs, and only if the folder check passes. Later calls return the
    // same result, which is nullptr when loading failed or was skipped.
    reactions.setBenefitPairs([&]() -> const BenefitPairs* {
        if (!pairsTried) {
            pairsTried = true;
            if (context.folder.check()) {
                if (auto loaded = BenefitPairs::load(context.database, context.folder.dataFolder()))
                    pairs = std::move(*loaded);
            }
        }
        return pairs ? &*pairs : nullptr;
    });

    if (isNew) {
        reactions.insertRow();
    } else if (auto s = reactions.editRow(static_cast<int>(rowNumber - 1)); !s) {
        return context.fail(s.error().message);
    }
    for (const FieldArg& arg : *args) {
        const ValueOutcome outcome = reactions.setFieldText(arg.field, arg.value, context.prompter);
        // A refused or restored value cancels the whole row, so values accepted earlier are
        // discarded too.
        if (outcome == ValueOutcome::Refused || outcome == ValueOutcome::Restored) {
            reactions.cancelRow();
            return context.fail(arg.field + "=" + arg.value + " не прийнято; файл не змінено");
        }
    }
    // A failed post also cancels the row.
    if (auto s = reactions.postRow(); !s) {
        reactions.cancelRow();
        return context.fail(s.error().message);
    }
    // For a new row, prints its 1-based position.
    if (isNew)
        context.out << rows->position() + 1 << "\n";
    return 0;
}

}  // namespace

int runRows(CliContext& context, const CliArgs& args)
{
    if (args.size() == 2 && args[0] == "show")
        return show(context, args[1]);
    if (args.size() >= 4 && args[0] == "set")
        return set(context, args[1], args[2], CliArgs(args.begin() + 3, args.end()));
    return context.fail("використання: rows show FILE | rows set FILE ROW|new [--year Y] [--quarter Q] [--type 0|1|2] "
                        "[--passport] [--docid N] [--kod CODE] FIELD=TEXT ...");
}

}  // namespace zvit

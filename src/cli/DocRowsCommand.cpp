// The document-level row and header commands: each opens the document as the window
// does, changes it through the same handlers and saves it as a save without a question.
#include "CliCommands.h"

#include "FieldArgs.h"
#include "documents/DocumentSession.h"
#include "store/TableCsv.h"

#include <map>

namespace zvit {

namespace {

// The document is opened for reading only, and nothing is saved.
int printRows(CliContext& context, DocumentSession& doc)
{
    writeTableCsv(doc.rows(), context.out);
    return 0;
}

// A new row (position < 0) or the row at a position, field by field in the order given.
int writeRow(CliContext& context, DocumentSession& doc, int position, const CliArgs& words)
{
    auto args = parseFieldArgs(words);
    if (!args)
        return context.fail(args.error().message);
    // "doc set 7 2" with no FIELD=TEXT words reaches here and fails.
    if (args->empty())
        return context.fail("немає значень FIELD=TEXT");
    RowReactions& reactions = doc.reactions();
    // Every field is checked before the row is touched, so a field this report type cannot edit
    // fails with the document unchanged.
    for (const FieldArg& arg : *args) {
        if (!RowReactions::editable(arg.field, reactions.context().reportType))
            return context.fail("поле " + arg.field + " не редагується в документі цього виду");
    }
    // A negative position inserts a row. Otherwise the position must be below the row count: with
    // 3 rows, "set 7 3 ..." is position 2 and is accepted, while ROW 4 is refused as "row 4".
    if (position < 0) {
        reactions.insertRow();
    } else if (position >= doc.rows().recordCount()) {
        return context.fail("рядка " + std::to_string(position + 1) + " немає в документі");
    } else if (auto s = reactions.editRow(position); !s) {
        return context.fail(s.error().message);
    }
    for (const FieldArg& arg : *args) {
        const ValueOutcome outcome = reactions.setFieldText(arg.field, arg.value, context.prompter);
        // Refused or Restored on any field cancels the whole row, fields already set included, and
        // nothing is saved.
        if (outcome == ValueOutcome::Refused || outcome == ValueOutcome::Restored) {
            reactions.cancelRow();
            return context.fail(arg.field + "=" + arg.value + " не прийнято; документ не змінено");
        }
    }
    if (auto s = reactions.postRow(); !s)
        return context.fail(s.error().message);
    // Taken after posting; with 4 rows before an add it prints 5.
    const int count = doc.rows().recordCount();
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    if (position < 0)
        context.out << count << "\n";
    return 0;
}

int writeHeaderValues(CliContext& context, DocumentSession& doc, const CliArgs& words)
{
    auto args = parseFieldArgs(words);
    if (!args)
        return context.fail(args.error().message);
    HeaderValues& h = doc.header();
    // Each key maps to a header text field, written in without checks. The keys are in capitals to
    // match the uppercasing below, so "rukfio=..." works too.
    const std::map<std::string, std::string*> boxes = {
        {"WORKSH", &h.staffCount},        {"WORKSUM", &h.contractCount},  {"DOCNP", &h.portion},
        {"N9", &h.debt},                  {"KA", &h.sheetCount},          {"RUKINN", &h.headTin},
        {"RUKFIO", &h.headName},          {"RUKTEL", &h.headPhone},       {"GBINN", &h.accountantTin},
        {"GBFIO", &h.accountantName},     {"GBTEL", &h.accountantPhone},  {"FIZINN", &h.individualTin},
        {"FIZFIO", &h.individualName},    {"FIZTEL", &h.individualPhone},
    };
    for (const FieldArg& arg : *args) {
        std::string key = arg.field;
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // TYPE is not a text field: it goes through changeReportType, which can fail. The digit
        // becomes the ReportType by value, so '2' gives 2.
        if (key == "TYPE") {
            if (arg.value != "0" && arg.value != "1" && arg.value != "2")
                return context.fail("TYPE: 0, 1 або 2");
            // A regular report carries no correction marks.
            if (auto s = doc.changeReportType(static_cast<ReportType>(arg.value[0] - '0')); !s)
                return context.fail(s.error().message);
            continue;
        }
        // An unknown key fails before the save below, so header values set before it are not
        // saved.
        const auto box = boxes.find(key);
        if (box == boxes.end())
            return context.fail("невідомий ключ заголовка " + arg.field);
        *box->second = arg.value;
    }
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    return 0;
}

int recalc(CliContext& context, DocumentSession& doc)
{
    // Only the error of refreshHeader's result is used.
    if (auto people = doc.refreshHeader(); !people)
        return context.fail(people.error().message);
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    return 0;
}

}  // namespace

bool isDocRowsCommand(std::string_view word)
{
    return word == "rows" || word == "add" || word == "set" || word == "header" || word == "recalc";
}

int runDocRows(CliContext& context, const CliArgs& args)
{
    const std::string word = args.empty() ? std::string() : args[0];
    // rows and recalc take exactly DOCID; add and header need at least one value; set needs ROW
    // and at least one value.
    const bool fits = (word == "rows" && args.size() == 2) || (word == "recalc" && args.size() == 2) ||
                      (word == "add" && args.size() >= 3) || (word == "header" && args.size() >= 3) ||
                      (word == "set" && args.size() >= 4);
    if (!isDocRowsCommand(word) || !fits)
        return context.fail("використання: doc rows DOCID | doc add DOCID FIELD=TEXT ... | doc set DOCID ROW FIELD=TEXT ... "
                            "| doc header DOCID KEY=VALUE ... | doc recalc DOCID");
    const auto docId = parseWholeNumber(args[1], kDocIdArg);
    if (!docId)
        return context.fail(docId.error().message);
    // ROW is parsed before the document is opened, so a bad number fails without opening it. It
    // counts from 1 and becomes a position by subtracting 1.
    std::optional<long long> row;
    if (word == "set") {
        auto number = parseWholeNumber(args[2], kRowArg);
        if (!number)
            return context.fail(number.error().message);
        row = *number;
    }
    DocumentSession doc = context.documentSession();
    // Only rows opens for reading; every other form opens for changing.
    if (auto s = doc.open(static_cast<int>(*docId),
                          word == "rows" ? DocumentSession::Use::Read : DocumentSession::Use::Change);
        !s)
        return context.fail(s.error().message);
    if (word == "rows")
        return printRows(context, doc);
    if (word == "add")
        return writeRow(context, doc, -1, CliArgs(args.begin() + 2, args.end()));
    if (word == "set")
        return writeRow(context, doc, static_cast<int>(*row - 1), CliArgs(args.begin() + 3, args.end()));
    if (word == "header")
        return writeHeaderValues(context, doc, CliArgs(args.begin() + 2, args.end()));
    // Only recalc is left after the returns above.
    return recalc(context, doc);
}

}  // namespace zvit

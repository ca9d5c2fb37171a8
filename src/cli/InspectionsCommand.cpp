/*
 * Runs "inspections list", which prints the HBTaxInsp.dbf table as CSV, and "inspections add
 * FIELD=VALUE ...". The add path appends a record, writes each value through writeFieldArg under
 * the inspection card's limits, and has acceptInspection accept it within a CardEditSession. On
 * success it prints the new record's number.
 */
#include "CliCommands.h"

#include "FieldArgs.h"
#include "org/CardEditSession.h"
#include "org/InspectionCard.h"
#include "store/DbfCursor.h"

namespace zvit {

namespace {

int add(CliContext& context, DbfCursor& inspections, const CliArgs& words)
{
    auto args = parseFieldArgs(words);
    if (!args)
        return context.fail(args.error().message);
    inspections.append();
    CardEditSession session(inspections);
    for (const FieldArg& arg : *args) {
        // Comparing field indexes rather than the words catches CODE in whatever spelling
        // findField resolves to it.
        if (inspections.findField(arg.field) == inspections.findField("CODE"))
            return context.fail("CODE не задається: ключем інспекції стає її номер NUM");
        if (auto name = writeFieldArg(inspections, arg, inspectionCardLimits()); !name)
            return context.fail(name.error().message);
    }
    // When acceptance fails, the session is abandoned with its result ignored, and the message is
    // reported under NUM.
    if (auto s = acceptInspection(inspections, session); !s) {
        (void)session.abandon();
        return context.fail("NUM: " + s.error().message);
    }
    context.out << inspections.recNo() << "\n";
    return 0;
}

}  // namespace

int runInspections(CliContext& context, const CliArgs& args)
{
    const bool isList = args.size() == 1 && args[0] == "list";
    const bool isAdd = args.size() >= 2 && args[0] == "add";
    if (!isList && !isAdd)
        return context.fail("використання: inspections list | inspections add NUM=... C_STI=... NAME=...");
    auto inspections = DbfCursor::open(context.database, context.folder.dataFolder(), "HBTaxInsp.dbf");
    if (!inspections)
        return context.fail(inspections.error().message);
    if (isList) {
        printCsv(context.out, *inspections);
        return 0;
    }
    return add(context, *inspections, CliArgs(args.begin() + 1, args.end()));
}

}  // namespace zvit

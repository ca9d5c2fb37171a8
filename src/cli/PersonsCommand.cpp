#include "CliCommands.h"

#include "FieldArgs.h"
#include "common/DateTime.h"
#include "org/CardEditSession.h"
#include "org/PersonCard.h"
#include "store/DbfCursor.h"

namespace zvit {

namespace {

const char* const kUsage = "використання: persons list | persons add FIELD=VALUE ... | persons delete RECNO | "
                           "persons mark RECNO 0|1";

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
        if (persons.findField(arg.field) == persons.findField("BIRTHDATE") && !arg.value.empty()) {
            // Stored as the birth-date picker writes it.
            const auto date = parseShortDate(arg.value);
            if (!date || !date->valid())
                return context.fail("BIRTHDATE: \"" + arg.value + "\" не є датою дд.мм.рррр");
            arg.value = formatShortDate(*date);
        }
        if (auto name = writeFieldArg(persons, arg, personCardLimits()); !name)
            return context.fail(name.error().message);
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
    context.out << persons.recNo() << "\n";
    return 0;
}

int change(CliContext& context, DbfCursor& persons, const CliArgs& args)
{
    const auto recNo = parseWholeNumber(args[1], kRecNoArg);
    if (!recNo)
        return context.fail(recNo.error().message);
    if (!persons.moveToRecNo(static_cast<std::uint32_t>(*recNo)))
        return context.fail("у реєстрі співробітників немає запису " + args[1]);
    if (args[0] == "delete") {
        if (auto s = persons.deleteRecord(); !s)
            return context.fail(s.error().message);
        return 0;
    }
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
    const bool isList = args.size() == 1 && args[0] == "list";
    const bool isAdd = args.size() >= 2 && args[0] == "add";
    const bool isDelete = args.size() == 2 && args[0] == "delete";
    const bool isMark = args.size() == 3 && args[0] == "mark";
    if (!isList && !isAdd && !isDelete && !isMark)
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
    return change(context, *persons, args);
}

}  // namespace zvit

/*
 * Runs the `org` command on the organisation record in Org.dbf. `show` prints every field as
 * NAME=value, followed by three tax-inspection texts looked up from the record's TAXINSP. `set`
 * writes FIELD=VALUE words into the first record, and appends one first when the table is empty.
 * runOrg checks the words, opens the table and passes the cursor to one of the two helpers. In
 * `set`, the individual's copies, the inspection lookup and the card check all run before post, so
 * a refused record is cancelled instead of written.
 */
#include "CliCommands.h"

#include "FieldArgs.h"
#include "org/OrgCard.h"
#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"

#include <algorithm>

namespace zvit {

namespace {

// Prints the fields by position. With no record every value is empty, and the inspection texts are
// asked for code 0.
int show(CliContext& context, DbfCursor& org)
{
    org.first();
    const bool none = org.isEmpty();
    const auto& fields = org.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        context.out << fields[i].name << "=" << (none ? std::string() : org.current().display(static_cast<int>(i)))
                    << "\n";
    DbfCursor inspections;
    TaxInspTexts texts(context.database, context.folder.dataFolder(), inspections);
    const long long taxInsp = none ? 0 : org.integer("TAXINSP");
    // All three texts are computed before printing starts. The loop stops at the first failed
    // lookup, so the lines before it have already been printed.
    const std::pair<const char*, Result<std::string>> calculated[] = {
        {"TaxInspName", texts.name(taxInsp)},
        {"TaxInspNum", texts.number(taxInsp)},
        {"TaxInspEdr", texts.code(taxInsp)},
    };
    for (const auto& [name, text] : calculated) {
        if (!text)
            return context.fail(text.error().message);
        context.out << name << "=" << *text << "\n";
    }
    return 0;
}

// The record as it would stand after the values, with an individual's copies into the
// fields not given, must pass the card's checks; otherwise nothing is written.
int set(CliContext& context, DbfCursor& org, const CliArgs& words)
{
    auto args = parseFieldArgs(words);
    if (!args)
        return context.fail(args.error().message);
    org.first();
    if (org.isEmpty()) {
        org.append();
    } else if (auto s = org.edit(); !s) {
        return context.fail(s.error().message);
    }
    std::vector<std::string> given;
    for (const FieldArg& arg : *args) {
        auto name = writeFieldArg(org, arg, orgCardLimits());
        if (!name)
            return context.fail(name.error().message);
        given.push_back(*name);
    }
    // Checked after every given value is written, so JUR is judged by its final value. A null JUR
    // passes.
    if (!org.isNull("JUR") && org.integer("JUR") != 0 && org.integer("JUR") != 1)
        return context.fail("JUR: 1 — юридична особа, 0 — фізична особа");
    // The card is rebuilt from the record for each field the user gave. Its copies go only into
    // fields the user did not name, so a value given explicitly always wins over a copy.
    for (const std::string& changed : given) {
        for (const FieldAssignment& copy : individualCopies(changed, OrgCard::fromRecord(org, {}))) {
            if (std::find(given.begin(), given.end(), copy.field) == given.end())
                org.setText(copy.field, copy.value);
        }
    }
    DbfCursor inspections;
    TaxInspTexts texts(context.database, context.folder.dataFolder(), inspections);
    // The card check needs the inspection's code, so a failed lookup stops before the check.
    auto inspectionCode = texts.code(org.integer("TAXINSP"));
    if (!inspectionCode)
        return context.fail(inspectionCode.error().message);
    // A card problem cancels the edit, so nothing is posted.
    if (auto problem = checkOrgCard(OrgCard::fromRecord(org, *inspectionCode))) {
        org.cancel();
        return context.fail(problem->message);
    }
    if (auto s = org.post(); !s)
        return context.fail(s.error().message);
    return 0;
}

}  // namespace

int runOrg(CliContext& context, const CliArgs& args)
{
    // `show` takes no further words; `set` needs at least one FIELD=VALUE after it.
    const bool isShow = args.size() == 1 && args[0] == "show";
    const bool isSet = args.size() >= 2 && args[0] == "set";
    if (!isShow && !isSet)
        return context.fail("використання: org show | org set FIELD=VALUE ...");
    auto org = DbfCursor::open(context.database, context.folder.dataFolder(), "Org.dbf");
    if (!org)
        return context.fail(org.error().message);
    if (isShow)
        return show(context, *org);
    return set(context, *org, CliArgs(args.begin() + 1, args.end()));
}

}  // namespace zvit

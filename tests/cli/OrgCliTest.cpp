/*
 * Checks the organisation, inspections and persons commands of the command line: what "org set"
 * requires and writes, how an individual's head and accountant values are filled in, and which
 * values "org set", "inspections add" and "persons add" refuse. Stored data is read back two ways:
 * through "org show", parsed by orgShown into a field-to-value map, and through Python's dbfread
 * reading the table file itself via the python helper. kOrg holds one complete legal entity. words
 * turns it into quoted FIELD=VALUE arguments and can leave one field out, which is how each
 * required field is tested for its own message.
 */
#include "CliFolderTest.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::runCommand;
using test::shellQuote;

using test::CliRun;

class OrgCli : public test::CliFolderTest {
protected:
    // The organisation as "org show" prints it.
    std::map<std::string, std::string> orgShown()
    {
        // Each line is split at its first "=". A line without one maps the whole line to itself,
        // since npos + 1 wraps to 0. A repeated name keeps its last value.
        const CliRun r = cli("org show");
        EXPECT_EQ(r.code, 0) << r.err;
        std::map<std::string, std::string> values;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            const auto eq = line.find('=');
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    // Records of a table as an independent reader sees them, one "F=V|F=V" line each.
    std::string python(const std::string& script, const std::string& table)
    {
        std::string out;
        // The table path is given to the script as sys.argv[1]. A nonzero exit fails the check and
        // shows whatever the script printed.
        const int code = runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                                        shellQuote((home / "DB" / table).string()),
                                    &out);
        EXPECT_EQ(code, 0) << out;
        return out;
    }
};

std::string q(const std::string& word)
{
    return shellQuote(word);
}

// A complete legal entity, field by field, as FIELD=VALUE words.
const std::vector<std::pair<std::string, std::string>> kOrg = {
    {"JUR", "1"},
    {"EDRPOU", "12345678"},
    {"ShortName", "ТОВ \"Їжак\""},
    {"Name", "Товариство з обмеженою відповідальністю \"Їжак\""},
    {"TAXINSP", "2650"},
    {"LeadIndTax", "1234567890"},
    {"LeadFIO", "Петренко П.П."},
    {"LeadTelW", "2345678"},
    {"CHIEFACCIN", "0987654321"},
    {"ChiefAccFI", "Ґудзь Є.І."},
    {"CHIEFACCTE", "3456789"},
    {"ADRESS", "м. Київ, вул. Хрещатик, 1"},
};

// Each pair becomes one shell-quoted FIELD=VALUE word with a leading space, so "org set" +
// words(...) forms a whole command. The pair whose field equals without, compared
// case-sensitively, is skipped.
std::string words(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& without = {})
{
    std::string s;
    for (const auto& [field, value] : pairs) {
        if (field != without)
            s += " " + q(field + "=" + value);
    }
    return s;
}

TEST_F(OrgCli, AnEmptyOrganisationShowsEmptyFieldsAndInspectionNumberZero)
{
    const auto shown = orgShown();
    // 13 organisation fields plus three TaxInsp values taken from the inspection. With no
    // inspection set, the number reads 0 and the other two are empty.
    EXPECT_EQ(shown.size(), 13u + 3u);
    EXPECT_EQ(shown.at("EDRPOU"), "");
    EXPECT_EQ(shown.at("TaxInspName"), "");
    EXPECT_EQ(shown.at("TaxInspNum"), "0");
    EXPECT_EQ(shown.at("TaxInspEdr"), "");
}

TEST_F(OrgCli, EachMissingValueIsRefusedWithTheCardsMessageAndNothingChanges)
{
    // Inspection 2650 exists, so the TAXINSP case fails only because that field is left out.
    ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 " + q("NAME=ДПІ у Печерському районі")).code, 0);
    struct Case {
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"EDRPOU", "Заповніть поле 'ЕДРПОУ'"},
        {"ShortName", "Заповніть поле 'найменування'"},
        {"Name", "Заповніть поле 'повне найменування'"},
        {"TAXINSP", "Заповніть поле 'інспекція'"},
        {"LeadIndTax", "Заповніть поле 'код керівника'"},
        {"LeadFIO", "Заповніть поле 'ФІО керівника'"},
        {"LeadTelW", "Заповніть поле 'телефон керівника'"},
        {"CHIEFACCIN", "Заповніть поле 'код бухгалтера'"},
        {"ChiefAccFI", "Заповніть поле 'ФІО бухгалтера'"},
        {"CHIEFACCTE", "Заповніть поле 'телефон бухгалтера'"},
        {"ADRESS", "Заповніть поле 'Адреса'"},
    };
    // Each command omits one field of kOrg. It must fail with exactly that field's message on a
    // single line and print nothing on stdout.
    for (const Case& c : cases) {
        const CliRun r = cli("org set" + words(kOrg, c.field));
        EXPECT_NE(r.code, 0) << c.field;
        EXPECT_EQ(r.err, "zvit1df-cli: " + std::string(c.message) + "\n") << c.field;
        EXPECT_EQ(r.out, "");
    }
    // Org.dbf still has no record after all eleven attempts.
    EXPECT_EQ(python("import dbfread,sys\nprint(len(list(dbfread.DBF(sys.argv[1]))))", "Org.dbf"), "0\n");

    // An inspection code no inspection has reads as no inspection.
    auto unknown = kOrg;
    // Index 4 is TAXINSP, and 7777 matches no inspection.
    unknown[4].second = "7777";
    const CliRun r = cli("org set" + words(unknown));
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err, "zvit1df-cli: Заповніть поле 'інспекція'\n");
}

TEST_F(OrgCli, ACompleteOrganisationIsWrittenWithTheInspectionsTexts)
{
    const CliRun added = cli("inspections add NUM=2650 C_STI=39411253 " + q("NAME=ДПІ у Печерському районі"));
    ASSERT_EQ(added.code, 0) << added.err;
    // The first inspection gets record number 1.
    EXPECT_EQ(added.out, "1\n");
    const CliRun set = cli("org set" + words(kOrg));
    ASSERT_EQ(set.code, 0) << set.err;

    const auto shown = orgShown();
    // org show prints field names in capitals whatever case they were set with. The inspection's
    // name, number and C_STI appear under the TaxInsp names.
    EXPECT_EQ(shown.at("SHORTNAME"), "ТОВ \"Їжак\"");
    EXPECT_EQ(shown.at("CHIEFACCFI"), "Ґудзь Є.І.");
    EXPECT_EQ(shown.at("TAXINSP"), "2650");
    EXPECT_EQ(shown.at("TaxInspName"), "ДПІ у Печерському районі");
    EXPECT_EQ(shown.at("TaxInspNum"), "2650");
    EXPECT_EQ(shown.at("TaxInspEdr"), "39411253");
    // dbfread with cp1251 reads the same values from the file, with JUR as 1.
    EXPECT_EQ(python("import dbfread,sys\nr=list(dbfread.DBF(sys.argv[1],encoding='cp1251'))\n"
                     "print(len(r), r[0]['EDRPOU'], r[0]['TAXINSP'], r[0]['CHIEFACCFI'], r[0]['JUR'])",
                     "Org.dbf"),
              "1 12345678 2650 Ґудзь Є.І. 1\n");

    // A later change is checked on the record as it would stand, and only then written.
    EXPECT_EQ(cli("org set ADRESS= " + q("NAME=Нова")).err, "zvit1df-cli: Заповніть поле 'Адреса'\n");
    // The refused change left the name as it was.
    EXPECT_EQ(orgShown().at("NAME"), "Товариство з обмеженою відповідальністю \"Їжак\"");
    // Field names are accepted in any case, so "name" sets NAME.
    ASSERT_EQ(cli("org set " + q("name=Нова назва")).code, 0);
    EXPECT_EQ(orgShown().at("NAME"), "Нова назва");
    // Still one record: a change rewrites it rather than adding another.
    EXPECT_EQ(python("import dbfread,sys\nprint(len(list(dbfread.DBF(sys.argv[1]))))", "Org.dbf"), "1\n");
}

TEST_F(OrgCli, AnIndividualsCodeNameAndTelephoneAreCopiedUnlessGiven)
{
    ASSERT_EQ(cli("inspections add NUM=1 C_STI=11 NAME=Перша").code, 0);
    // An individual, JUR=0, with no head's code, no names and no accountant's telephone given.
    const std::vector<std::pair<std::string, std::string>> individual = {
        {"JUR", "0"},           {"EDRPOU", "2233445566"}, {"SHORTNAME", "Коваль Іван Петрович"},
        {"NAME", "ФОП Коваль"}, {"TAXINSP", "1"},         {"LEADTELW", "445566"},
        {"ADRESS", "Львів"},
    };
    // A legal entity gets no copies, so the same values lack the head's tax number.
    auto legal = individual;
    legal[0].second = "1";
    EXPECT_EQ(cli("org set" + words(legal)).err, "zvit1df-cli: Заповніть поле 'код керівника'\n");

    // For JUR=0, EDRPOU is copied into LEADINDTAX and CHIEFACCIN, SHORTNAME into LEADFIO and
    // CHIEFACCFI, and LEADTELW into CHIEFACCTE.
    const CliRun r = cli("org set" + words(individual));
    ASSERT_EQ(r.code, 0) << r.err;
    auto shown = orgShown();
    EXPECT_EQ(shown.at("LEADINDTAX"), "2233445566");
    EXPECT_EQ(shown.at("CHIEFACCIN"), "2233445566");
    EXPECT_EQ(shown.at("LEADFIO"), "Коваль Іван Петрович");
    EXPECT_EQ(shown.at("CHIEFACCFI"), "Коваль Іван Петрович");
    EXPECT_EQ(shown.at("CHIEFACCTE"), "445566");

    // The accountant's number given beside the code stays as given.
    ASSERT_EQ(cli("org set EDRPOU=9988776655 CHIEFACCIN=1212121212").code, 0);
    // The new EDRPOU again updates LEADINDTAX, while the CHIEFACCIN given alongside it is kept.
    shown = orgShown();
    EXPECT_EQ(shown.at("LEADINDTAX"), "9988776655");
    EXPECT_EQ(shown.at("CHIEFACCIN"), "1212121212");

    // Turned into a legal entity, a change of the code copies nothing more.
    ASSERT_EQ(cli("org set JUR=1 EDRPOU=5566778899").code, 0);
    // JUR=1 in the same command already stops the copy, so LEADINDTAX keeps 9988776655.
    EXPECT_EQ(orgShown().at("LEADINDTAX"), "9988776655");
}

TEST_F(OrgCli, ValuesTheCardsBoxesWouldNotTakeAreRefused)
{
    ASSERT_EQ(cli("inspections add NUM=1 C_STI=11 NAME=Перша").code, 0);
    // Each command breaks one rule. Afterwards there must be no person, no second inspection and
    // no organisation code.
    const char* refused[] = {
        "org set LEADTELW=1234567890",  // ten digits
        "org set LEADTELW=12-34",       // not a digit
        "org set CHIEFACCTE=abc",
        "org set LEADINDTAX=12345678901",  // eleven characters
        "org set JUR=2",
        "org set TAXINSP=one",
        "org set NOSUCH=1",
        "org set EDRPOU",                       // no value
        "inspections add NUM=12345678 NAME=x",  // eight digits
        "inspections add NUM=12a NAME=x",
        "inspections add NAME=x",               // no number, so no key
        "inspections add CODE=5 NUM=5 NAME=x",  // the key is the number
        "inspections add NUM=01 NAME=x",        // the key of the first inspection again
        "persons add NUM=12345678901",
        "persons add NUM=12345abcde",
        "persons add SERDOC=АБВ NUMDOC=123456",
        "persons add SERDOC=АБ NUMDOC=1234567",
        "persons add SERDOC=АБ NUMDOC=12345a",
        "persons add NUM=1234567890 BIRTHDATE=31.02.1980",
        "persons add NUM=1234567890 SHARED=2",
    };
    for (const char* command : refused) {
        const CliRun r = cli(command);
        EXPECT_NE(r.code, 0) << command;
        EXPECT_NE(r.err, "") << command;
    }
    const CliRun persons = cli("persons list");
    // One newline: just the title line of the CSV.
    EXPECT_EQ(std::count(persons.out.begin(), persons.out.end(), '\n'), 1) << persons.out;
    const CliRun inspections = cli("inspections list");
    // Only the inspection added above remains, with RECNO and CODE both equal to its number, 1.
    EXPECT_EQ(inspections.out, "RECNO,CODE,NUM,C_STI,NAME\n1,1,1,11,Перша\n");
    EXPECT_EQ(orgShown().at("EDRPOU"), "");
}

TEST_F(OrgCli, PersonsAreAddedByTheCardsChecksMarkedAndDeleted)
{
    struct Case {
        std::string args;
        std::string err;  // empty: accepted
    };
    // An accepted add prints the next record number. A refused add prints each failed check on its
    // own stderr line and nothing on stdout, as the last case shows with both series and number
    // wrong. With a passport given, NUM=123 is accepted and kept.
    const Case cases[] = {
        {"NUM=1234567890 " + q("NAME=Петренко Петро") + " BIRTHDATE=1.2.1980", ""},
        {"NUM=123456789 " + q("NAME=Короткий"), "zvit1df-cli: Введено невірний код ІНН!\n"},
        {"NUM=123 SERDOC=АБ NUMDOC=123456 " + q("NAME=Паспортний, \"Павло\""), ""},
        {"SERDOC=аб NUMDOC=123456", "zvit1df-cli: Невірно введено серію паспорта.\n"},
        {"SERDOC=ЫЫ NUMDOC=123456", "zvit1df-cli: Невірно введено серію паспорта.\n"},
        {"SERDOC=ҐА NUMDOC=123456", "zvit1df-cli: Невірно введено серію паспорта.\n"},
        {"SERDOC=ІЇ NUMDOC=654321 NAME=Їжачок SHARED=0", ""},
        {"NUM=2222222222 NAME=Видалений", ""},
        {"SERDOC=А NUMDOC=12345",
         "zvit1df-cli: Невірно введено серію паспорта.\nzvit1df-cli: Невірно введено номер паспорта.\n"},
    };
    // Only accepted adds take a record number, so recNo counts only those.
    int recNo = 0;
    for (const Case& c : cases) {
        const CliRun r = cli("persons add " + c.args);
        EXPECT_EQ(r.err, c.err) << c.args;
        if (c.err.empty()) {
            EXPECT_EQ(r.code, 0) << c.args;
            EXPECT_EQ(r.out, std::to_string(++recNo) + "\n") << c.args;
        } else {
            EXPECT_NE(r.code, 0) << c.args;
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
    // Person 1 is unmarked and person 3, added with SHARED=0, is marked; the CSV shows SHARED 0, 1
    // and 1 accordingly.
    ASSERT_EQ(cli("persons mark 1 0").code, 0);
    ASSERT_EQ(cli("persons mark 3 1").code, 0);
    // Deleting asks as the registry window does; only --yes deletes.
    const CliRun refused = cli("persons delete 4");
    EXPECT_NE(refused.code, 0);
    EXPECT_EQ(refused.err, "Видалення запису: Поточний запис буде видалено.\n\nПродовжити ? -> No\n"
                           "zvit1df-cli: запис 4 не видалено\n");
    EXPECT_NE(cli("persons list").out.find("Видалений"), std::string::npos);
    ASSERT_EQ(cli("--yes persons delete 4").code, 0);
    EXPECT_NE(cli("--yes persons delete 4").code, 0);  // already gone
    // There is no record 9, and 2 is not a mark value.
    EXPECT_NE(cli("persons mark 9 1").code, 0);
    EXPECT_NE(cli("persons mark 1 2").code, 0);

    const CliRun list = cli("persons list");
    ASSERT_EQ(list.code, 0) << list.err;
    // Python's csv module reads the list back.
    std::string rows;
    // printf %s passes the listing on unchanged to csv.DictReader, which handles quoting such as
    // the comma and quotes in record 2's name.
    ASSERT_EQ(runCommand("printf %s " + q(list.out) + " | " + ZVIT_PYTHON + " -c " +
                             q("import csv,sys\nfor r in csv.DictReader(sys.stdin):\n"
                               "  print('|'.join([r['RECNO'],r['NUM'],r['NAME'],r['SERDOC'],r['NUMDOC'],"
                               "r['BIRTHDATE'],r['SHARED']]))"),
                         &rows),
              0)
        << rows;
    // BIRTHDATE 1.2.1980 comes back padded as 01.02.1980, and the deleted record 4 is absent.
    EXPECT_EQ(rows, "1|1234567890|Петренко Петро|||01.02.1980|0\n"
                    "2|123|Паспортний, \"Павло\"|АБ|123456||1\n"
                    "3||Їжачок|ІЇ|654321||1\n");
    // The title line lists every column of the persons table, in this order.
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')),
              "RECNO,CODE,IDORG,NUM,NAME,SEX,DOCCODE,SERDOC,NUMDOC,VYDDOC,DATEDOC,NUMTEL,ADDR,BIRTHDATE,TAXINSPCOD,"
              "SHARED,WOFEE,PRIMECHANI,COMMON_ID");
}

}  // namespace
}  // namespace zvit

// The tax-authority file through the command line: a document exported and imported back.
#include "CliFolderTest.h"

#include <fstream>
#include <string>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::shellQuote;

// An organisation with its inspection 2650, and document 1 of the third quarter of 2011
// with three rows, one of them without a tax number.
class DocExchangeCli : public test::CliFolderTest {
protected:
    void fill() override
    {
        fs::create_directories(out);
        ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 " + shellQuote("NAME=ДПІ у Печерському районі")).code,
                  0);
        const test::CliRun org =
            cli("org set JUR=1 EDRPOU=12345678 ShortName=Їжак Name=" + shellQuote("ТОВ Їжак") +
                " TAXINSP=2650 LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678" +
                " CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
        ASSERT_EQ(org.code, 0) << org.err;
        ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");
        for (const char* row : {"TIN=1234567890 S_NAR=100.10 S_DOX=90 S_TAXN=15 S_TAXP=13.50 D_PRIYN=01.08.2011",
                                "S_NAR=5 S_DOX=5", "TIN=2345678901 S_NAR=200 S_DOX=180.55 OZN_PILG=1"}) {
            const test::CliRun added = cli("doc add 1 " + std::string(row));
            ASSERT_EQ(added.code, 0) << added.err;
        }
    }

    // The rows as `doc rows` prints them, without CARDID, NP, PERIOD, RIK (they follow the new document).
    std::vector<std::string> rowValues(int docId)
    {
        const test::CliRun rows = cli("doc rows " + std::to_string(docId));
        EXPECT_EQ(rows.code, 0) << rows.err;
        std::vector<std::string> lines;
        std::size_t start = rows.out.find('\n') + 1;
        while (start < rows.out.size()) {
            const std::size_t end = rows.out.find('\n', start);
            std::string line = rows.out.substr(start, end - start);
            for (int skip = 0; skip < 4; ++skip)
                line.erase(0, line.find(',') + 1);
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    fs::path out = dir / "out";
};

TEST_F(DocExchangeCli, ExportedRowsImportBackAsANewDocument)
{
    const test::CliRun exported = cli("doc export 1 --to " + shellQuote(out.string()));
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, (out / "DA265001.3").string() + "\n");
    EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf"));  // the rows went back to the archive

    const test::CliRun importRun =
        cli("doc import " + shellQuote((out / "DA265001.3").string()) + " --year 2012 --quarter 1");
    ASSERT_EQ(importRun.code, 0) << importRun.err;
    EXPECT_EQ(importRun.out, "2\n");
    std::vector<std::string> expected = rowValues(1);
    expected.erase(expected.begin() + 1);  // the row without a tax number stays behind
    for (std::string& line : expected) {
        const std::size_t typ = line.find(',') + 1;
        line.insert(typ, "0");  // the file says the organisation is a legal entity
    }
    const std::vector<std::string> imported = rowValues(2);
    EXPECT_EQ(imported, expected);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0], "12345678,0,1234567890,100.10,90.00,15.00,13.50,101,01.08.2011,,,,");

    const test::CliRun rows = cli("doc rows 2");
    EXPECT_NE(rows.out.find("\n2,1,1,2012,"), std::string::npos) << rows.out;
    EXPECT_NE(rows.out.find("\n2,2,1,2012,"), std::string::npos) << rows.out;
    const test::CliRun info = cli("doc info 2");
    EXPECT_NE(info.out.find("REP_PERNM=1 Квартал 2012\n"), std::string::npos);
    EXPECT_NE(info.out.find("RUKTEL=442345678\n"), std::string::npos);
}

TEST_F(DocExchangeCli, RefusalsLeaveEverythingAsItWas)
{
    ASSERT_EQ(cli("doc export 1 --to " + shellQuote(out.string())).code, 0);
    const std::string registry = readFile(home / "DB" / "Card.dbf");
    const std::string archive = readFile(home / "DB" / "1DFData");

    // Another organisation's file.
    ASSERT_EQ(cli("org set EDRPOU=87654321").code, 0);
    const test::CliRun other =
        cli("doc import " + shellQuote((out / "DA265001.3").string()) + " --year 2012 --quarter 1");
    EXPECT_NE(other.code, 0);
    EXPECT_EQ(other.err, "zvit1df-cli: Невірний код ЕДРПОУ (12345678  ) в файлі зовнішніх даних.\n");
    // Not a table at all.
    std::ofstream(out / "notes.dbf") << "not a table";
    const test::CliRun text = cli("doc import " + shellQuote((out / "notes.dbf").string()) + " --year 2012 --quarter 1");
    EXPECT_NE(text.code, 0);
    EXPECT_NE(text.err.find("notes.dbf"), std::string::npos) << text.err;
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), registry);
    EXPECT_EQ(readFile(home / "DB" / "1DFData"), archive);

    // A folder that is not there, and an import without its quarter, are refused.
    ASSERT_EQ(cli("org set EDRPOU=12345678").code, 0);
    fs::remove(out / "DA265001.3");
    const test::CliRun missing = cli("doc export 1 --to " + shellQuote((dir / "nowhere").string()));
    EXPECT_NE(missing.code, 0);
    EXPECT_EQ(cli("doc import x --year 2012").code, 1);
    EXPECT_TRUE(fs::exists(out / "notes.dbf"));
    EXPECT_FALSE(fs::exists(out / "DA265001.3"));
}

}  // namespace
}  // namespace zvit

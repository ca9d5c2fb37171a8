// Backups through the command line: a round trip over real documents, the list, the
// question and its answer, and the automatic backup before data is replaced wholesale.
#include "CliFolderTest.h"

#include <map>

namespace zvit::test {
namespace {

namespace fs = std::filesystem;

class BackupCli : public CliFolderTest {
protected:
    void fill() override
    {
        ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 " + shellQuote("NAME=ДПІ у Печерському районі")).code,
                  0);
        const CliRun org = cli("org set JUR=1 EDRPOU=12345678 ShortName=Їжак Name=" + shellQuote("ТОВ Їжак") +
                               " TAXINSP=2650 LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678" +
                               " CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
        ASSERT_EQ(org.code, 0) << org.err;
        // doc create prints the new document's number, so the two documents must get numbers 1 and
        // 2.
        ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");
        ASSERT_EQ(cli("doc create --year 2012 --quarter 1").out, "2\n");
        for (const char* row : {"TIN=1234567890 S_NAR=100.10 S_DOX=90 S_TAXN=15 S_TAXP=13.50 D_PRIYN=01.08.2011",
                                "TIN=2345678901 S_NAR=200 S_DOX=180.55 OZN_PILG=1"})
            ASSERT_EQ(cli("doc add 1 " + std::string(row)).code, 0);
    }

    // Every file of the data: the tables and archive of DB, the settings, the templates.
    std::map<std::string, std::string> data() const
    {
        std::map<std::string, std::string> files;
        for (const char* folder : {"DB", "TMPL", "Tmpl"}) {
            for (const auto& e : fs::directory_iterator(home / folder)) {
                const std::string name = e.path().filename().string();
                if (e.is_regular_file() && name != "zvit1df.lock")
                    files[std::string(folder) + "/" + name] = readFile(e.path());
            }
        }
        // The two ini files take part in the comparison only when they exist.
        for (const char* name : {"Params.ini", "Import.ini"}) {
            if (fs::exists(home / name))
                files[name] = readFile(home / name);
        }
        return files;
    }
};

TEST_F(BackupCli, RoundTripAfterDocumentsChangedAndDeletedGivesEveryFileBackByteForByte)
{
    // The pack level is 4 when the backup is made and 9 afterwards. If the settings were not
    // restored, the comparison with before would fail on Params.ini.
    ASSERT_EQ(cli("settings set PACK_LEVEL 4").code, 0);
    const auto before = data();
    const CliRun made = ok("backup create --to " + shellQuote((dir / "copies").string()));
    const fs::path backup = textLines(made.out).at(0);
    EXPECT_EQ(backup.parent_path(), dir / "copies");
    // rfind at position 0 returning 0 is a prefix test on the file name.
    EXPECT_EQ(backup.filename().string().rfind("zvit1df-12345678-", 0), 0u) << backup;
    // unzip -tq checks every member of the archive without extracting it.
    EXPECT_EQ(runCommand("unzip -tq " + shellQuote(backup.string()) + " >/dev/null"), 0);

    ASSERT_EQ(cli("doc add 1 TIN=3456789012 S_NAR=7 S_DOX=7").code, 0);
    ASSERT_EQ(cli("--yes doc delete 2").code, 0);
    ASSERT_EQ(cli("doc create --year 2013 --quarter 2").code, 0);
    ASSERT_EQ(cli("settings set PACK_LEVEL 9").code, 0);
    ASSERT_NE(data(), before);

    // Without --yes the question takes its default, No: nothing changes.
    const auto changed = data();
    const CliRun refused = cli("backup restore " + shellQuote(backup.string()));
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("Відновити дані з резервної копії"), std::string::npos) << refused.err;
    EXPECT_EQ(data(), changed);

    // After the restore every compared file must equal its state at backup time, document 2 comes
    // back, and the 2013 document is gone.
    const CliRun restored = ok("--yes backup restore " + shellQuote(backup.string()));
    EXPECT_EQ(data(), before);
    EXPECT_NE(restored.out.find("DOCUMENTS=2"), std::string::npos) << restored.out;
    EXPECT_EQ(ok("docs list").out.find("2013"), std::string::npos);

    // The replaced state went into BACKUP_DIR as an automatic backup, listed with the manual one.
    const auto own = textLines(ok("backup list").out);
    // Without a folder, backup list shows the backup folder, which holds only the automatic
    // backup, because the manual one was written to copies.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(own[0].find("\tавтоматична\tперевірку пройдено"), std::string::npos) << own[0];
    const auto chosen = textLines(ok("backup list " + shellQuote((dir / "copies").string())).out);
    ASSERT_EQ(chosen.size(), 1u);
    const std::string line = chosen[0];
    EXPECT_EQ(line.rfind(backup.string() + "\t", 0), 0u) << line;
    // The tab-separated line carries the EDRPOU, the short name, the document count and the
    // periods of the fill() data.
    for (const char* part : {"\t12345678\tЇжак\t2\t", "III кв. 2011, I кв. 2012", "\tручна\tперевірку пройдено"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
}

TEST_F(BackupCli, DamagedBackupIsListedAsSuchAndRefused)
{
    const fs::path backup = textLines(ok("backup create").out).at(0);
    EXPECT_EQ(backup.parent_path(), home / "Backup");
    std::string bytes = readFile(backup);
    // XOR with 0x20 flips one bit of a byte a third of the way into the archive. The restore must
    // then fail, name the file, leave the data unchanged, and the list must mark the backup as
    // damaged.
    bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 0x20);
    writeFile(backup, bytes);
    const auto before = data();
    const CliRun refused = cli("--yes backup restore " + shellQuote(backup.string()));
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find(backup.string()), std::string::npos) << refused.err;
    EXPECT_EQ(data(), before);
    const auto listed = textLines(ok("backup list").out);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("пошкоджена"), std::string::npos) << listed[0];
}

TEST_F(BackupCli, AClearingPersonsImportBacksUpFirst)
{
    // A persons file to import, made by the export.
    ASSERT_EQ(cli("persons add NUM=1234567899 NAME=Шевченко").code, 0);
    ok("persons export " + shellQuote((dir / "people.fzl").string()));
    // count gives the number of backups in the default backup folder.
    const auto count = [this] { return textLines(ok("backup list").out).size(); };
    ASSERT_EQ(count(), 0u);
    // Only an import that clears the persons, with AUTO_BACKUP on, makes an automatic backup
    // first; the next two imports must leave the count at one.
    ok("persons import " + shellQuote((dir / "people.fzl").string()) + " --clear yes");
    EXPECT_EQ(count(), 1u);
    // No clearing asked for: no backup.
    ok("persons import " + shellQuote((dir / "people.fzl").string()) + " --clear no");
    EXPECT_EQ(count(), 1u);
    // AUTO_BACKUP off: none.
    ASSERT_EQ(cli("settings set AUTO_BACKUP 0").code, 0);
    ok("persons import " + shellQuote((dir / "people.fzl").string()) + " --clear yes");
    EXPECT_EQ(count(), 1u);
}

}  // namespace
}  // namespace zvit::test

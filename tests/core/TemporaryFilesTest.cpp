// The program's temporary files: names it knows for its own, never nested, and what the
// messages about files say when something is wrong.
#include "common/FileOps.h"
#include "store/Archive.h"
#include "store/DbfTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zvit {
namespace {

TEST(TemporaryFiles, NamesSayWhatTheyStandForAndNeverNest)
{
    // rfind(prefix, 0) returns 0 only when the name begins with the prefix, so this is a
    // starts-with check. For the target DA265001.1 in process 4242, the name must begin
    // ".DA265001.1.4242-".
    const fs::path target = fs::path("/data/out") / "DA265001.1";
    const fs::path first = temporarySibling(target);
    EXPECT_EQ(first.parent_path(), target.parent_path());
    const std::string name = first.filename().string();
    EXPECT_EQ(name.rfind(".DA265001.1." + std::to_string(::getpid()) + "-", 0), 0u) << name;
    // A second call for the same target must give another name, so two writes of one file from one
    // process never share a temporary.
    EXPECT_NE(temporarySibling(target), first);

    // A temporary file of a temporary file (a template copied into the export's own).
    const fs::path second = temporarySibling(first);
    // find and rfind agree only when ".zvit-tmp" occurs at most once: both are npos when it is
    // absent, and they are equal when it occurs once. So a sibling of a sibling does not stack
    // suffixes.
    EXPECT_EQ(second.filename().string().find(".zvit-tmp"), second.filename().string().rfind(".zvit-tmp"));
    // A sibling built naively on the first temporary name would begin with two dots and fail here.
    // The nested name must start from the original target's name.
    EXPECT_EQ(second.filename().string().rfind(".DA265001.1.", 0), 0u) << second;

    // recogniseTemporaryName works back from a file name to the target it stands for and the
    // process that made it.
    const auto ours = recogniseTemporaryName(name);
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->standsFor, "DA265001.1");
    EXPECT_EQ(ours->process, std::optional<pid_t>(::getpid()));
}

TEST(TemporaryFiles, TheProgramKnowsItsOwnLeftoversAndNothingElse)
{
    // Each row gives a file name and whether it must be recognised. For recognised names it also
    // gives the expected target and process, and std::nullopt means the name carries no process
    // id.
    struct Case {
        const char* name;
        bool ours;
        const char* standsFor;
        std::optional<pid_t> process;
    };
    // Both the current "pid-n.zvit-tmp" form and the older "pid.n.tmp" form are accepted. So are
    // 1DFData with an extra suffix and the sort copy in either letter case, which stands for no
    // file. Near misses of the sort copy, ".lock", a non-numeric process and an empty target are
    // refused.
    const Case cases[] = {
        {".1.dbf.4242-0.zvit-tmp", true, "1.dbf", 4242},
        {".1DFData.17-12.zvit-tmp", true, "1DFData", 17},
        {".Params.ini.99-3.zvit-tmp", true, "Params.ini", 99},
        {".12.dbf.4242.7.tmp", true, "12.dbf", 4242},  // as earlier versions named them
        {"1DFData.Ab12Cd", true, "1DFData", std::nullopt},
        {"SortTmp.dbf", true, "", std::nullopt},  // a killed column sort's copy
        {"SORTTMP.DBF", true, "", std::nullopt},
        {"SortTmp.dbf.bak", false, "", std::nullopt},
        {"SortTmp2.dbf", false, "", std::nullopt},
        {"1DFData", false, "", std::nullopt},
        {"1DFData.lock", false, "", std::nullopt},
        {"1.dbf", false, "", std::nullopt},
        {"notes.tmp", false, "", std::nullopt},
        {".hidden.tmp", false, "", std::nullopt},
        {".1.dbf.x-0.zvit-tmp", false, "", std::nullopt},
        {"..zvit-tmp", false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = recogniseTemporaryName(c.name);
        // The streamed name shows which row failed, and ASSERT stops before the fields of a
        // wrongly accepted name are compared.
        ASSERT_EQ(found.has_value(), c.ours) << c.name;
        if (found) {
            EXPECT_EQ(found->standsFor, c.standsFor) << c.name;
            EXPECT_EQ(found->process, c.process) << c.name;
        }
    }
}

TEST(FileMessages, SayInUkrainianWhichFileAndWhatIsWrong)
{
    test::TempDir dir;
    // A file that cannot be read is no matter of writing.
    const fs::path secret = dir / "secret.dbf";
    std::ofstream(secret) << "rows";
    // Mode 0 removes every permission. chmod must succeed, or the read check below would mean
    // nothing.
    ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
    // A process that can still read the file, as a privileged user can, skips this part, because
    // readWholeFile would then succeed.
    if (::access(secret.c_str(), R_OK) != 0) {
        const auto read = readWholeFile(secret);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, "Не вдалося прочитати файл " + secret.string() + ": немає доступу на читання");
    }
    // readError and ioError are called directly, so the EACCES wording is checked even when the
    // read above was skipped. The same errno ends differently for reading and writing.
    EXPECT_EQ(readError(EACCES, "Не вдалося прочитати файл", secret).message,
              "Не вдалося прочитати файл " + secret.string() + ": немає доступу на читання");
    EXPECT_EQ(ioError(EACCES, "Не вдалося записати файл", secret).message,
              "Не вдалося записати файл " + secret.string() + ": немає доступу на запис");

    // No system error reaches the user in English.
    for (int err : {EISDIR, EOPNOTSUPP, ENOTDIR, EIO, EBUSY, EXDEV, ENAMETOOLONG, 12345}) {
        const std::string text = systemErrorText(err);
        // The check fails on any lowercase ASCII letter, so untranslated system text is caught.
        // The unlisted code 12345 checks the fallback text.
        EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << err << ": " << text;
    }

    // An archive that is a folder.
    const FixedClock clock{DateTime{Date{2011, 1, 1}, 0, 0, 0}};
    // With the archive path made a folder, listing and adding must each fail with the same message
    // naming that folder.
    fs::create_directory(dir / "1DFData");
    Archive archive(dir / "1DFData", clock);
    const auto listed = archive.list();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, "Архів " + (dir / "1DFData").string() + " є папкою, а не файлом.");
    std::ofstream(dir / "5.dbf") << "rows";
    const Status added = archive.add(dir / "5.dbf", "5.dbf", 1);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().message, "Архів " + (dir / "1DFData").string() + " є папкою, а не файлом.");
}

TEST(FileMessages, NameTheUsersFileNeverATemporaryOneAndNoEnglish)
{
    test::TempDir dir;
    const FixedClock clock{DateTime{Date{2011, 1, 1}, 0, 0, 0}};
    // A file written into a folder that is not there.
    const fs::path missing = dir / "nonexistent" / "x.rtf";
    const Status written = writeFileAtomically(missing, "text");
    ASSERT_FALSE(written.ok());
    // The message names the requested path and ends with the missing-folder reason.
    EXPECT_EQ(written.error().message, "Не вдалося створити файл " + missing.string() + ": немає такої папки");

    // Whatever names a temporary file in a message names the file it stands for.
    const fs::path rows = dir / "2.dbf";
    const fs::path temporary = temporarySibling(rows);
    // displayPath maps a temporary name back to its target, even two levels deep, and leaves other
    // paths as they are.
    EXPECT_EQ(displayPath(temporary), rows.string());
    EXPECT_EQ(displayPath(temporarySibling(temporary)), rows.string());
    EXPECT_EQ(displayName(temporary), "2.dbf");
    EXPECT_EQ(displayPath(dir / "report.rtf"), (dir / "report.rtf").string());
    // The table is created and opened under its temporary name, yet fileName and its error
    // messages use 2.dbf.
    ASSERT_TRUE(DbfTable::create(temporary, {{"NP", FieldKind::Numeric, 5}}).ok());
    auto table = DbfTable::open(temporary, {}, clock);
    ASSERT_TRUE(table.ok());
    EXPECT_EQ((*table)->fileName(), "2.dbf");
    // Record 7 cannot be written to this just-created table, and the refusal names 2.dbf.
    EXPECT_EQ((*table)->writeRecord(7, " 1").error().message, "Неправильний номер або довжина запису таблиці 2.dbf");

    // The standard library's system errors come in Ukrainian, with their file.
    EXPECT_EQ(systemErrorText(std::make_error_code(std::errc::no_such_file_or_directory)),
              "файл або папку не знайдено");
    // A raw errno in the system category maps to the same kind of text as a std::errc code.
    EXPECT_EQ(systemErrorText(std::error_code(ENOSPC, std::system_category())), "недостатньо місця на диску");
    std::error_code ec;
    (void)fs::file_size(temporarySibling(dir / "gone.dbf"), ec);
    EXPECT_EQ(systemErrorText(ec), "файл або папку не знайдено");
    try {
        (void)fs::file_size(temporarySibling(dir / "gone.dbf"));
        ADD_FAILURE() << "no such file";
    } catch (const std::exception& e) {
        // The throwing overload's exception carries the path, and systemErrorText prefixes it as
        // the target gone.dbf, not the temporary name.
        EXPECT_EQ(systemErrorText(e), (dir / "gone.dbf").string() + ": файл або папку не знайдено");
    }
    const std::runtime_error own("Власне повідомлення");
    // An exception that is not a system error passes its own message through unchanged.
    EXPECT_EQ(systemErrorText(own), "Власне повідомлення");
}

}  // namespace
}  // namespace zvit

/*
 * Tests Archive, the zip file 1DFData, through its list, add, extract, rename, remove and edit
 * operations. Single operations and multi-step edits are checked for entry order, case-insensitive
 * names, dates taken from the file or the clock, sizes, CRCs computed with zlib, and compression
 * levels. Failed commits and damaged files must leave the archive's bytes and any loose file
 * untouched, with no temporary file beside them. Python's zipfile and unzip read the result as
 * independent checks.
 */
#include "store/Archive.h"

#include "ArchiveFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>

namespace zvit::test {
namespace {

// zlib's crc32 over the whole string, the value a zip entry records, for comparison with
// ArchiveEntry::crc32.
std::uint32_t crcOf(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string message(const Status& status)
{
    // Empty on success, so it can be streamed after an ASSERT whatever the outcome.
    return status.ok() ? std::string() : status.error().message;
}

using ArchiveTest = ArchiveFixture;

TEST_F(ArchiveTest, MissingArchiveHasNoEntriesAndIsNotCreated)
{
    Archive archive(archivePath(), m_clock);
    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    EXPECT_TRUE(entries->empty());

    // Each operation on an archive that does not exist reports NotFound, and creates neither the
    // archive nor a loose file.
    EXPECT_EQ(archive.extract("1.dbf", m_dir / "1.dbf").error().code, ErrorCode::NotFound);
    EXPECT_EQ(archive.rename("1.dbf", "1.2").error().code, ErrorCode::NotFound);
    EXPECT_EQ(archive.remove("1.dbf").error().code, ErrorCode::NotFound);
    EXPECT_FALSE(fs::exists(archivePath()));
    EXPECT_FALSE(fs::exists(m_dir / "1.dbf"));
}

TEST_F(ArchiveTest, AddRecordsNameDateSizesAndCrcInOrder)
{
    // Large enough that deflate at level 1 should still halve it.
    const std::string rows = rowsLike(200000);
    const std::string small = "x";
    const DateTime smallTime{Date{2021, 7, 31}, 23, 59, 58};
    Archive archive(archivePath(), m_clock);
    ASSERT_TRUE(archive.add(writeFile("7.dbf", rows), "7.dbf", 1).ok());
    // Added from a.bin under the name 3.dbf: the entry takes the given name and the file's own
    // time, 23:59:58.
    ASSERT_TRUE(archive.add(writeFile("a.bin", small, smallTime), "3.dbf", 9).ok());

    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok()) << entries.error().message;
    ASSERT_EQ(entries->size(), 2u);
    // Entries are listed in the order they were added.
    const ArchiveEntry& first = (*entries)[0];
    EXPECT_EQ(first.name, "7.dbf");
    EXPECT_EQ(first.modified, kFileTime);
    EXPECT_EQ(first.size, rows.size());
    EXPECT_EQ(first.crc32, crcOf(rows));
    EXPECT_LT(first.compressedSize, rows.size() / 2) << "rows-like data must deflate well";
    const ArchiveEntry& second = (*entries)[1];
    EXPECT_EQ(second.name, "3.dbf");
    EXPECT_EQ(second.modified, smallTime);
    EXPECT_EQ(second.size, 1u);
    EXPECT_EQ(second.crc32, crcOf(small));

    EXPECT_EQ(contentsOf(archive, "7.dbf"), rows);
    EXPECT_EQ(contentsOf(archive, "3.dbf"), small);
}

TEST_F(ArchiveTest, EveryAddCompressesAtItsOwnLevel)
{
    const fs::path file = writeFile("1.dbf", rowsLike(100000));
    Archive archive(archivePath(), m_clock);
    // A replaced entry must not keep, or lose, the level of the entry it replaces.
    std::vector<std::uint64_t> sizes;
    // Level 9, then 1, on the same file: each replacement must give the size its own level yields,
    // so the sizes alternate.
    for (int level : {9, 1, 9, 1}) {
        ASSERT_TRUE(archive.add(file, "1.dbf", level).ok());
        const auto entries = archive.list();
        ASSERT_TRUE(entries.ok());
        ASSERT_EQ(entries->size(), 1u);
        sizes.push_back((*entries)[0].compressedSize);
    }
    // Level 9 compresses these bytes more than level 1 does.
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[2], sizes[0]);
    EXPECT_EQ(sizes[3], sizes[1]);
}

TEST_F(ArchiveTest, AddReplacesEntryOfSameNameWhateverTheCase)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"4.dbf", "4.2", "9.dbf"});
    const std::string newer = rowsLike(5000, 7);
    // 4.DBF replaces 4.dbf despite the case; the new entry goes last and keeps the new spelling.
    ASSERT_TRUE(archive.add(writeFile("4.dbf", newer), "4.DBF", 1).ok());

    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"4.2", "9.dbf", "4.DBF"}));
    // Lookups ignore case too, so 4.dbf finds 4.DBF.
    EXPECT_EQ(contentsOf(archive, "4.dbf"), newer);
    EXPECT_EQ(contentsOf(archive, "4.2"), "contents of 4.2");
}

TEST_F(ArchiveTest, ContentsMadeInMemoryAreAddedDatedNowReplacingTheirNamesake)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"4.dbf", "4.2"});
    const std::string rows = rowsLike(60000, 3);
    // Even seconds, so the clock time can be stored exactly.
    const DateTime now{Date{2024, 5, 6}, 7, 8, 10};
    m_clock.set(now);
    const Status added = archive.edit([&](ArchiveEdit& edit) -> Status {
        // addContents dates the entry by the clock, since no file lies behind it.
        if (auto s = edit.addContents(rows, "4.DBF", 1); !s)
            return s;
        return edit.addContents(std::string(), "5.dbf", 9);
    });
    ASSERT_TRUE(added.ok()) << message(added);

    // The replaced 4.dbf leaves its place and 4.DBF is appended, followed by 5.dbf with zero
    // bytes.
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"4.2", "4.DBF", "5.dbf"}));
    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ((*entries)[1].modified, now);
    EXPECT_EQ((*entries)[1].crc32, crcOf(rows));
    EXPECT_LT((*entries)[1].compressedSize, rows.size() / 2);
    EXPECT_EQ((*entries)[2].size, 0u);
    EXPECT_EQ(contentsOf(archive, "4.dbf"), rows);
    EXPECT_EQ(contentsOf(archive, "5.dbf"), "");
    EXPECT_EQ(contentsOf(archive, "4.2"), "contents of 4.2");
    EXPECT_NE(pythonReport().find("testzip None"), std::string::npos);
}

TEST_F(ArchiveTest, RenameKeepsContentsAndDatesEntryNow)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"8.dbf", "8.2"});
    const auto before = archive.list();
    ASSERT_TRUE(before.ok());

    const DateTime now{Date{2025, 1, 9}, 8, 7, 6};
    m_clock.set(now);
    // The source is found regardless of case; the renamed entry keeps its place and CRC but is
    // dated by the clock.
    ASSERT_TRUE(archive.rename("8.DBF", "8.3").ok());

    const auto after = archive.list();
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ((*after)[0].name, "8.3");
    EXPECT_EQ((*after)[0].modified, now);
    EXPECT_EQ((*after)[0].crc32, (*before)[0].crc32);
    // The untouched entry compares equal in every field.
    EXPECT_EQ((*after)[1], (*before)[1]);
    EXPECT_EQ(contentsOf(archive, "8.3"), "contents of 8.dbf");
}

TEST_F(ArchiveTest, RefusedRenameLeavesArchiveAsItWas)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"8.dbf", "8.2"});
    const std::string bytes = readFile(archivePath());

    // Renaming onto an existing name is Invalid and renaming an absent one is NotFound; neither
    // writes the file.
    const Status clash = archive.rename("8.dbf", "8.2");
    ASSERT_FALSE(clash.ok());
    EXPECT_EQ(clash.error().code, ErrorCode::Invalid);
    EXPECT_EQ(archive.rename("8.4", "8.5").error().code, ErrorCode::NotFound);
    EXPECT_EQ(readFile(archivePath()), bytes);
}

TEST_F(ArchiveTest, ExtractWritesWholeEntryOverLooseFile)
{
    Archive archive(archivePath(), m_clock);
    const std::string rows = rowsLike(70000, 3);
    ASSERT_TRUE(archive.add(writeFile("2.dbf", rows), "2.dbf", 1).ok());
    // The loose file is longer than the entry, so equal contents afterwards show that extract
    // replaced it whole rather than writing over its start.
    writeFile("2.dbf", std::string(100000, 'z'));

    ASSERT_TRUE(archive.extract("2.DBF", m_dir / "2.dbf").ok());
    EXPECT_EQ(readFile(m_dir / "2.dbf"), rows);
    // No temporary file is left beside the archive.
    EXPECT_TRUE(strayFiles({"1DFData", "2.dbf"}).empty());

    const Status missing = archive.extract("3.dbf", m_dir / "3.dbf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_NE(missing.error().message.find("3.dbf"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "3.dbf"));

    // A target folder that does not exist gives some error other than NotFound.
    const Status noFolder = archive.extract("2.dbf", m_dir / "absent" / "2.dbf");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.error().code, ErrorCode::NotFound) << "NotFound is kept for a missing entry";
}

TEST_F(ArchiveTest, RemoveDeletesOneEntryAndTheLastRemovesTheFile)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"6.dbf", "6.2"});
    ASSERT_TRUE(archive.remove("6.DBF").ok());
    EXPECT_EQ(entryNames(archive), std::vector<std::string>{"6.2"});
    EXPECT_EQ(contentsOf(archive, "6.2"), "contents of 6.2");

    // Removing the last entry deletes the archive file, and list then reports no entries, as for
    // an archive that never existed.
    ASSERT_TRUE(archive.remove("6.2").ok());
    EXPECT_FALSE(fs::exists(archivePath()));
    EXPECT_TRUE(entryNames(archive).empty());
}

TEST_F(ArchiveTest, EditCommitsAllChangesTogether)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"5.dbf", "1.dbf"});
    const fs::path loose = writeFile("5.dbf", "new rows");
    const Status committed = archive.edit([&](ArchiveEdit& edit) -> Status {
        // names() shows the edit's pending state; before any change it equals the archive's list.
        EXPECT_EQ(edit.names(), (std::vector<std::string>{"5.dbf", "1.dbf"}));
        if (Status s = edit.rename("5.dbf", "5.2"); !s)
            return s;
        // The old name is free once renamed, so adding under it within the same edit works.
        if (Status s = edit.add(loose, "5.dbf", 1); !s)
            return s;
        if (Status s = edit.remove("1.dbf"); !s)
            return s;
        // The removed 1.dbf is gone and the added 5.dbf comes after the renamed 5.2.
        EXPECT_EQ(edit.names(), (std::vector<std::string>{"5.2", "5.dbf"}));
        return {};
    });
    ASSERT_TRUE(committed.ok()) << message(committed);
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"5.2", "5.dbf"}));
    EXPECT_EQ(contentsOf(archive, "5.2"), "contents of 5.dbf");
    EXPECT_EQ(contentsOf(archive, "5.dbf"), "new rows");
}

// A commit that fails at any point leaves the previous archive byte for byte and no
// temporary file beside it.
struct FailedCommit {
    const char* name;
    ErrorCode code;
    // Receives the edit and the test folder and returns the status that the edit callback reports.
    std::function<Status(ArchiveEdit&, const fs::path& dir)> changes;
};

class FailedCommitTest : public ArchiveFixture, public ::testing::WithParamInterface<FailedCommit> {};

TEST_P(FailedCommitTest, LeavesArchiveBytesUnchanged)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"5.dbf", "5.2"});
    const std::string before = readFile(archivePath());

    // The lambda's result is the edit's result; a failure must abandon every staged change.
    const Status result = archive.edit([&](ArchiveEdit& edit) { return GetParam().changes(edit, m_dir); });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, GetParam().code) << result.error().message;
    EXPECT_EQ(readFile(archivePath()), before);
    // Only the archive and the lock file may remain.
    EXPECT_TRUE(strayFiles({"1DFData"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Archive, FailedCommitTest,
                         ::testing::Values(FailedCommit{"MissingFileAfterRename", ErrorCode::NotFound,
                                                        [](ArchiveEdit& edit, const fs::path& dir) -> Status {
                                                            if (Status s = edit.rename("5.dbf", "5.3"); !s)
                                                                return s;
                                                            // No 5.dbf exists in the folder, so add itself fails
                                                            // with NotFound after the rename was already staged.
                                                            return edit.add(dir / "5.dbf", "5.dbf", 1);
                                                        }},
                                           FailedCommit{"FileGoneBeforeCommitIsWritten", ErrorCode::Io,
                                                        [](ArchiveEdit& edit, const fs::path& dir) -> Status {
                                                            // The file exists when add is called, so add
                                                            // succeeds; it is deleted before the callback
                                                            // returns, and the commit, which reads it only then,
                                                            // fails with Io.
                                                            std::ofstream(dir / "5.dbf") << "rows";
                                                            if (Status s = edit.rename("5.dbf", "5.3"); !s)
                                                                return s;
                                                            if (Status s = edit.add(dir / "5.dbf", "5.dbf", 1); !s)
                                                                return s;
                                                            fs::remove(dir / "5.dbf");
                                                            return {};
                                                        }},
                                           FailedCommit{"ChangesRefusedByCaller", ErrorCode::Conversion,
                                                        [](ArchiveEdit& edit, const fs::path&) -> Status {
                                                            if (Status s = edit.remove("5.2"); !s)
                                                                return s;
                                                            // The callback's own error, returned after a staged
                                                            // remove, comes back unchanged and nothing is
                                                            // written.
                                                            return makeError(ErrorCode::Conversion, "refused");
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files named 1DFData that are no readable zip archive.
struct DamagedFile {
    const char* name;
    std::function<std::string(const std::string& validArchive)> bytes;
};

class DamagedArchiveTest : public ArchiveFixture, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedArchiveTest, EveryOperationSaysDamagedAndChangesNothing)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"5.dbf", "5.2", "7.dbf"});
    const std::string bytes = GetParam().bytes(readFile(archivePath()));
    // The valid archive's bytes are replaced before any operation, so every call sees the damage.
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << bytes;
    const fs::path loose = writeFile("5.dbf", "rows");

    // Each error must be Damaged and name the archive's path.
    const auto expectDamaged = [&](const Error& error, const char* operation) {
        EXPECT_EQ(error.code, ErrorCode::Damaged) << operation << ": " << error.message;
        EXPECT_NE(error.message.find(archivePath().string()), std::string::npos) << error.message;
    };
    const auto listed = archive.list();
    ASSERT_FALSE(listed.ok());
    expectDamaged(listed.error(), "list");
    expectDamaged(archive.add(loose, "5.dbf", 1).error(), "add");
    expectDamaged(archive.rename("5.dbf", "5.3").error(), "rename");
    expectDamaged(archive.remove("7.dbf").error(), "remove");
    expectDamaged(archive.extract("7.dbf", m_dir / "7.dbf").error(), "extract");

    // Nothing was written: the damaged bytes, the loose file and the absent 7.dbf are all as
    // before.
    EXPECT_EQ(readFile(archivePath()), bytes);
    EXPECT_EQ(readFile(loose), "rows");
    EXPECT_FALSE(fs::exists(m_dir / "7.dbf"));
}

// Plain text, an empty file, half a valid archive, and one cut 10 bytes short; an empty file
// counts as damaged, whereas an absent one lists as empty.
INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedArchiveTest,
    ::testing::Values(
        DamagedFile{"Text", [](const std::string&) { return std::string("[Main]\r\nPACK_LEVEL=1\r\n"); }},
        DamagedFile{"Empty", [](const std::string&) { return std::string(); }},
        DamagedFile{"TruncatedToHalf", [](const std::string& valid) { return valid.substr(0, valid.size() / 2); }},
        DamagedFile{"CutBeforeEndRecord", [](const std::string& valid) { return valid.substr(0, valid.size() - 10); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveTest, CorruptedEntryDataFailsExtractAndKeepsLooseFile)
{
    Archive archive(archivePath(), m_clock);
    const std::string rows = rowsLike(50000, 9);
    ASSERT_TRUE(archive.add(writeFile("3.dbf", rows), "3.dbf", 6).ok());
    // XOR with 0x5A changes every one of the 16 bytes, since x ^ 0x5A never equals x.
    std::string bytes = readFile(archivePath());
    // Somewhere in the middle of the only entry's deflated data.
    for (std::size_t i = 0; i < 16; ++i)
        bytes[bytes.size() / 3 + i] ^= 0x5A;
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << bytes;
    writeFile("3.dbf", "loose rows");

    // Extract must detect the bad data and leave the existing 3.dbf in place, with no partial
    // file.
    const Status extracted = archive.extract("3.dbf", m_dir / "3.dbf");
    ASSERT_FALSE(extracted.ok());
    EXPECT_EQ(extracted.error().code, ErrorCode::Damaged) << extracted.error().message;
    EXPECT_EQ(readFile(m_dir / "3.dbf"), "loose rows");
    EXPECT_TRUE(strayFiles({"1DFData", "3.dbf"}).empty());
}

TEST_F(ArchiveTest, IndependentReadersAgreeWithList)
{
    Archive archive(archivePath(), m_clock);
    // 10.dbf is replaced at another level, an empty entry is renamed, and 40000 spaces deflate to
    // almost nothing, so the readers see varied entries.
    ASSERT_TRUE(archive.add(writeFile("10.dbf", rowsLike(120000, 4)), "10.dbf", 1).ok());
    ASSERT_TRUE(archive.add(writeFile("10.dbf", rowsLike(90000, 5)), "10.dbf", 9).ok());
    ASSERT_TRUE(archive.add(writeFile("empty", ""), "11.dbf", 5).ok());
    ASSERT_TRUE(archive.rename("11.dbf", "11.2").ok());
    ASSERT_TRUE(archive.add(writeFile("12.dbf", std::string(40000, ' ')), "12.dbf", 1).ok());

    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    std::ostringstream expected;
    expected << "testzip None\n";
    // The report must match list() line by line, with dates formatted as zipfile prints its
    // date_time tuple.
    for (const ArchiveEntry& e : *entries) {
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", e.modified.date.year, e.modified.date.month,
                      e.modified.date.day, e.modified.hour, e.modified.minute, e.modified.second);
        // 8 is deflate.
        expected << e.name << '|' << e.crc32 << '|' << e.size << '|' << e.compressedSize << "|8|" << when << '\n';
    }
    EXPECT_EQ(pythonReport(), expected.str());

    std::string unzipOutput;
    // unzip -tqq tests every entry quietly, and exit status 0 means all of them passed.
    EXPECT_EQ(runCommand("unzip -tqq " + shellQuote(archivePath().string()), &unzipOutput), 0) << unzipOutput;
}

} // namespace
} // namespace zvit::test

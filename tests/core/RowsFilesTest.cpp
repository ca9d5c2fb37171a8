/*
 * Tests where a document's rows file lives and how it moves between its loose file in the data
 * folder and the archive beside it. New rows files are copied from the empty-document template. A
 * store puts the loose file into the archive as the current entry, keeping earlier current entries
 * as numbered versions unless the settings turn versions off, and compressing at the configured
 * level. Extract and take-out write the current entry back to the loose file. Remove drops only
 * the current entry. The failure tests check that a full disk, a read-only or damaged archive, or
 * a file locked by another copy of the program leave the files as they were and report the
 * matching error code.
 */
#include "documents/RowsFiles.h"

#include "ArchiveFixture.h"
#include "app/SettingKeys.h"
#include "common/ScriptedPrompter.h"
#include "documents/DocumentVersions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zvit::test {
namespace {

class RowsFilesTest : public ArchiveFixture {
protected:
    // Every test starts with the template in the data folder.
    void SetUp() override { writeFile("EmptyDoc.dbf", m_template); }
    // After every test the scripted prompter must report no problem; otherwise its report is
    // printed.
    void TearDown() override { EXPECT_TRUE(m_prompter.ok()) << m_prompter.report(); }

    // Every RowsFiles shares the fixture's settings, clock and prompter. The no-argument form
    // works in the fixture's data folder.
    RowsFiles rowsFiles(const fs::path& folder) { return RowsFiles(folder, m_settings, m_clock, m_prompter); }
    RowsFiles rowsFiles() { return rowsFiles(m_dir); }

    // A loose rows file of document docId with the given rows.
    void writeRows(int docId, const std::string& rows) { writeFile(std::to_string(docId) + ".dbf", rows); }

    // Writes straight into the Params.ini that the RowsFiles objects read, so a setting takes
    // effect on the next call.
    void setting(std::string_view key, std::string_view value) { ASSERT_TRUE(m_settings.writeText(key, value).ok()); }

    // A 4000-byte template; the file-size check in the full-disk test shows the first argument is
    // the size in bytes.
    const std::string m_template = rowsLike(4000, 11);
    Settings m_settings{m_dir / "Params.ini"};
    ScriptedPrompter m_prompter;
};

// The rows file of document N is "N.dbf", and the archive "1DFData" sits in the same folder.
TEST_F(RowsFilesTest, PathsAreInTheDataFolder)
{
    const RowsFiles files = rowsFiles();
    EXPECT_EQ(files.rowsFile(17), m_dir / "17.dbf");
    EXPECT_EQ(files.archivePath(), m_dir / "1DFData");
}

// The old file is 9000 bytes and the template 4000. Equality afterwards shows the copy replaces
// the whole file rather than writing over its start.
TEST_F(RowsFilesTest, CreateCopiesEmptyDocumentOverRowsFile)
{
    writeRows(3, std::string(9000, 'q'));
    RowsFiles files = rowsFiles();
    ASSERT_TRUE(files.CreateRowsFile(3).ok());
    EXPECT_EQ(readFile(files.rowsFile(3)), m_template);
}

// Without a template the result is NotFound, no rows file is made, and no message is expected by
// the prompter.
TEST_F(RowsFilesTest, CreateWithoutTemplateReturnsErrorWithoutMessage)
{
    fs::remove(m_dir / "EmptyDoc.dbf");
    RowsFiles files = rowsFiles();
    const Status created = files.CreateRowsFile(3);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().code, ErrorCode::NotFound);
    EXPECT_FALSE(fs::exists(files.rowsFile(3)));
}

// A 96k tmpfs holding a 64k template has no room for a second 64k copy. Mounting needs privileges,
// so the test is skipped where mount fails.
TEST_F(RowsFilesTest, CreateOnFullDiskTellsTheUser)
{
    const fs::path small = m_dir / "small";
    fs::create_directory(small);
    // The template fits in the small file system, a second copy does not.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "a small file system is needed (mount tmpfs): " << std::strerror(errno);
    // Detaches the small file system when the test leaves its scope, even after a failed
    // assertion.
    struct Unmount {
        const fs::path& dir;
        ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
    } unmount{small};
    std::ofstream(small / "EmptyDoc.dbf", std::ios::binary) << rowsLike(64 * 1024);
    ASSERT_EQ(fs::file_size(small / "EmptyDoc.dbf"), 64u * 1024);

    m_prompter.expect(Message::error("Недостатньо місця на диску."));
    const Status created = rowsFiles(small).CreateRowsFile(4);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().code, ErrorCode::DiskFull);
    EXPECT_FALSE(fs::exists(small / "4.dbf"));
    // Only the template remains, so the failed copy left neither a partial rows file nor a
    // temporary one.
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1) << "no temporary file left";
}

// Three stores of document 5 at three clock times, each deleting the loose file. The current entry
// is always "5.dbf", and each store moves the previous current entry to the next number, starting
// at 2.
TEST_F(RowsFilesTest, StoresKeepVersionsAndOneCanBeMadeCurrent)
{
    RowsFiles files = rowsFiles();
    const std::vector<std::string> saves = {rowsLike(3000, 1), rowsLike(3000, 2), rowsLike(3000, 3)};
    const std::vector<DateTime> times = {DateTime{Date{2024, 3, 15}, 10, 0, 0}, DateTime{Date{2024, 3, 16}, 11, 2, 4},
                                         DateTime{Date{2024, 4, 1}, 0, 0, 58}};
    for (std::size_t i = 0; i < saves.size(); ++i) {
        m_clock.set(times[i]);
        writeRows(5, saves[i]);
        ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
        EXPECT_FALSE(fs::exists(files.rowsFile(5)));
    }
    Archive archive(files.archivePath(), m_clock);
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"5.2", "5.3", "5.dbf"}));
    EXPECT_EQ(contentsOf(archive, "5.2"), saves[0]);
    EXPECT_EQ(contentsOf(archive, "5.3"), saves[1]);
    EXPECT_EQ(contentsOf(archive, "5.dbf"), saves[2]);

    const auto listing = DocumentVersions(5).list(archive);
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->rows.size(), 3u);
    EXPECT_EQ(listing->rows[0].caption, "2");
    // A kept version carries the time of the store that moved it aside: saves[0] became "5.2" at
    // times[1].
    EXPECT_EQ(listing->rows[0].modified, times[1]) << "kept at the second store";
    EXPECT_EQ(listing->rows[1].caption, "3");
    EXPECT_EQ(listing->rows[1].modified, times[2]);
    EXPECT_EQ(listing->rows[2].caption, "Поточна");
    EXPECT_EQ(listing->rows[2].modified, kFileTime) << "the current entry carries the loose file's time";
    EXPECT_EQ(listing->selected, std::optional<std::size_t>(2));

    // Making "5.2" current swaps it into "5.dbf" and keeps the previous current entry as the next
    // version, "5.4". Extracting then gives the first save back.
    ASSERT_TRUE(DocumentVersions(5).makeCurrent(archive, "5.2").ok());
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"5.dbf", "5.3", "5.4"}));
    EXPECT_EQ(contentsOf(archive, "5.4"), saves[2]);
    ASSERT_TRUE(files.ExtractRowsFile(5).ok());
    EXPECT_EQ(readFile(files.rowsFile(5)), saves[0]);
}

// The first two stores make "5.2" and "5.dbf". With versions turned off, the third store
// overwrites "5.dbf" only.
TEST_F(RowsFilesTest, WithoutVersionsStoreReplacesOnlyTheCurrentEntry)
{
    RowsFiles files = rowsFiles();
    for (unsigned seed : {1u, 2u}) {
        writeRows(5, rowsLike(2000, seed));
        ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    }
    Archive archive(files.archivePath(), m_clock);
    const auto before = archive.list();
    ASSERT_TRUE(before.ok());

    setting(keys::SaveVersions, "0");
    const std::string latest = rowsLike(2500, 3);
    writeRows(5, latest);
    ASSERT_TRUE(files.StoreRowsFile(5, false).ok());

    const auto after = archive.list();
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ((*after)[0], (*before)[0]) << "the kept version stays as it was";
    EXPECT_EQ((*after)[1].name, "5.dbf");
    EXPECT_EQ(contentsOf(archive, "5.dbf"), latest);
    EXPECT_EQ(readFile(files.rowsFile(5)), latest) << "the loose file stays unless asked";
}

// The same 200000 bytes are stored under two documents, at pack level 1 and at level 9. The level
// is read at each store, so the level 9 entry comes out smaller.
TEST_F(RowsFilesTest, StoreCompressesAtPackLevel)
{
    const std::string rows = rowsLike(200000, 8);
    RowsFiles files = rowsFiles();
    for (const auto& [docId, level] : {std::pair{1, "1"}, std::pair{2, "9"}}) {
        setting(keys::PackLevel, level);
        writeRows(docId, rows);
        ASSERT_TRUE(files.StoreRowsFile(docId, true).ok());
    }
    const auto entries = Archive(files.archivePath(), m_clock).list();
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_LT((*entries)[1].compressedSize, (*entries)[0].compressedSize);
}

// Storing a document that has no loose file creates no archive, and on an existing archive it
// leaves every byte unchanged.
TEST_F(RowsFilesTest, StoreWithoutLooseFileDoesNothing)
{
    RowsFiles files = rowsFiles();
    ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    EXPECT_FALSE(fs::exists(files.archivePath()));

    writeRows(6, "rows");
    ASSERT_TRUE(files.StoreRowsFile(6, true).ok());
    const std::string bytes = readFile(files.archivePath());
    ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    EXPECT_EQ(readFile(files.archivePath()), bytes);
}

// Document 5's entries are added after those of 51. Although "51" begins with "5", its two entries
// are left exactly as they were.
TEST_F(RowsFilesTest, StoreLeavesOtherDocumentsAlone)
{
    RowsFiles files = rowsFiles();
    for (unsigned seed : {1u, 2u}) {
        writeRows(51, rowsLike(1000, seed));
        ASSERT_TRUE(files.StoreRowsFile(51, true).ok());
    }
    Archive archive(files.archivePath(), m_clock);
    const auto before = archive.list();
    ASSERT_TRUE(before.ok());

    for (unsigned seed : {3u, 4u, 5u}) {
        writeRows(5, rowsLike(1000, seed));
        ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    }
    const auto after = archive.list();
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), 5u);
    EXPECT_EQ((*after)[0], (*before)[0]);
    EXPECT_EQ((*after)[1], (*before)[1]);
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"51.2", "51.dbf", "5.2", "5.3", "5.dbf"}));
}

// A store that fails keeps the loose file even when asked to delete it, and the archive as it was.
struct FailedStore {
    // The name becomes the test-name suffix, the code is the expected error, and spoil damages the
    // archive after the first store.
    const char* name;
    ErrorCode code;
    std::function<void(const fs::path& archive)> spoil;
};

class FailedStoreTest : public RowsFilesTest, public ::testing::WithParamInterface<FailedStore> {};

// After a first good store the archive is spoiled and its bytes are recorded. The second store
// must fail with the expected code, keep "second rows" despite the delete request, and leave those
// bytes unchanged.
TEST_P(FailedStoreTest, KeepsLooseFileAndArchive)
{
    RowsFiles files = rowsFiles();
    writeRows(5, "first rows");
    ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    GetParam().spoil(files.archivePath());
    const std::string bytes = readFile(files.archivePath());

    writeRows(5, "second rows");
    const Status stored = files.StoreRowsFile(5, true);
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().code, GetParam().code) << stored.error().message;
    EXPECT_EQ(readFile(files.rowsFile(5)), "second rows");
    EXPECT_EQ(readFile(files.archivePath()), bytes);
}

INSTANTIATE_TEST_SUITE_P(RowsFiles, FailedStoreTest,
                         ::testing::Values(FailedStore{"ReadOnlyArchive", ErrorCode::ReadOnly,
                                                       [](const fs::path& archive) {
                                                           // Removes write permission from the archive for
                                                           // everyone.
                                                           ASSERT_EQ(::chmod(archive.c_str(), 0444), 0);
                                                       }},
                                           FailedStore{"DamagedArchive", ErrorCode::Damaged,
                                                       [](const fs::path& archive) {
                                                           // Cutting the archive to half its size must read as
                                                           // Damaged, not as a missing entry.
                                                           fs::resize_file(archive, fs::file_size(archive) / 2);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no archive, or no entry for the document, extract succeeds and writes nothing. With an
// entry, it replaces unsaved edits in the loose file.
TEST_F(RowsFilesTest, ExtractOverwritesLooseFileOrDoesNothingWithoutEntry)
{
    RowsFiles files = rowsFiles();
    ASSERT_TRUE(files.ExtractRowsFile(5).ok()) << "no archive yet";
    EXPECT_FALSE(fs::exists(files.rowsFile(5)));

    const std::string rows = rowsLike(5000, 6);
    writeRows(5, rows);
    ASSERT_TRUE(files.StoreRowsFile(5, false).ok());
    writeRows(5, "edited but not saved");
    ASSERT_TRUE(files.ExtractRowsFile(5).ok());
    EXPECT_EQ(readFile(files.rowsFile(5)), rows);

    ASSERT_TRUE(files.ExtractRowsFile(50).ok()) << "no entry of document 50";
    EXPECT_FALSE(fs::exists(files.rowsFile(50)));

    // A 100-byte archive is Damaged, and the loose file keeps what the last extract wrote.
    fs::resize_file(files.archivePath(), 100);
    const Status damaged = files.ExtractRowsFile(5);
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().code, ErrorCode::Damaged);
    EXPECT_EQ(readFile(files.rowsFile(5)), rows);
}

TEST_F(RowsFilesTest, ALooseFileAnotherCopyOfTheProgramHasOpenIsNotReplaced)
{
    RowsFiles files = rowsFiles();
    writeRows(5, "stored rows");
    ASSERT_TRUE(files.StoreRowsFile(5, false).ok());
    writeRows(5, "rows being edited elsewhere");
    {
        // Another copy of the program has the table open: it holds a lock on the file.
        const int fd = ::open(files.rowsFile(5).c_str(), O_RDONLY | O_CLOEXEC);
        // A shared flock on the loose file stands for the table being open in another copy. The
        // descriptor is closed before the assertions, so the lock never outlives the check.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        const Status refused = files.takeOut(5);
        ::close(fd);
        ASSERT_FALSE(refused.ok());
        // The refusal is Busy and its message names the document and the locked file; the loose
        // file is not touched.
        EXPECT_EQ(refused.error().code, ErrorCode::Busy);
        EXPECT_EQ(refused.error().message, "Документ 5 відкрито в іншій копії програми (файл " +
                                               files.rowsFile(5).string() + " зайнятий); його не відкрито вдруге.");
        EXPECT_EQ(readFile(files.rowsFile(5)), "rows being edited elsewhere");
    }
    // Nobody has it open any more: it is taken out as always, and into a file of one's own too.
    ASSERT_TRUE(files.takeOut(5).ok());
    EXPECT_EQ(readFile(files.rowsFile(5)), "stored rows");
    // takeOutTo writes the current entry to a path chosen by the caller.
    ASSERT_TRUE(files.takeOutTo(5, m_dir / "mine.dbf").ok());
    EXPECT_EQ(readFile(m_dir / "mine.dbf"), "stored rows");
}

// Remove without an archive succeeds and creates none. With an archive it deletes only "5.dbf",
// keeps version "5.2" and document 51, and a second call is a harmless no-op.
TEST_F(RowsFilesTest, RemoveDeletesOnlyTheCurrentEntry)
{
    RowsFiles files = rowsFiles();
    ASSERT_TRUE(files.RemoveRowsFile(5).ok()) << "no archive yet";
    EXPECT_FALSE(fs::exists(files.archivePath()));

    for (int docId : {5, 5, 51}) {
        writeRows(docId, "rows of " + std::to_string(docId));
        ASSERT_TRUE(files.StoreRowsFile(docId, true).ok());
    }
    Archive archive(files.archivePath(), m_clock);
    ASSERT_EQ(entryNames(archive), (std::vector<std::string>{"5.2", "5.dbf", "51.dbf"}));

    ASSERT_TRUE(files.RemoveRowsFile(5).ok());
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"5.2", "51.dbf"}));
    ASSERT_TRUE(files.RemoveRowsFile(5).ok()) << "already gone";
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"5.2", "51.dbf"}));
}

} // namespace
} // namespace zvit::test

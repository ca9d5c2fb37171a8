/*
 * Checks DocumentVersions on archives built by ArchiveFixture, whose entries hold "contents of "
 * followed by their own name. keep renames a document's current entry, number.dbf in any case of
 * letters, to one past its highest version. list gives the document's current entry and versions
 * in archive order, with the current one selected. makeCurrent swaps a version with the current
 * entry by renaming both in place. Entries of other documents and names that are not the number, a
 * point and digits are left alone. Requests that fail or change nothing must leave the archive
 * file byte for byte, which the tests check by comparing its bytes.
 */
#include "documents/DocumentVersions.h"

#include "ArchiveFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace zvit::test {
namespace {

using Names = std::vector<std::string>;

// Keeping a version of document docId in an archive holding `before`.
struct KeepCase {
    const char* name;
    int docId;
    // Names in the order they are added; the archive keeps that order, which the
    // position-by-position checks rely on.
    Names before;
    Names after;                      // ignored when the keeping fails
    std::optional<ErrorCode> failure; // the archive then stays byte for byte
};

class KeepVersionTest : public ArchiveFixture, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepVersionTest, RenamesCurrentEntryToNextVersion)
{
    const KeepCase& c = GetParam();
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, c.before);
    // EmptyArchive adds nothing, and a missing file reads as no bytes.
    const std::string bytes = fs::exists(archivePath()) ? readFile(archivePath()) : std::string();
    // The clock moves after the archive is built, so the renamed entry's new date differs from the
    // others'.
    m_clock.set(DateTime{Date{2024, 4, 1}, 9, 0, 2});

    const DocumentVersions versions(c.docId);
    // keep works on the ArchiveEdit that archive.edit hands it, and its Status becomes edit's
    // result.
    const Status kept = archive.edit([&](ArchiveEdit& edit) { return versions.keep(edit); });

    if (c.failure) {
        ASSERT_FALSE(kept.ok());
        EXPECT_EQ(kept.error().code, *c.failure);
        EXPECT_EQ(readFile(archivePath()), bytes);
        return;
    }
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ(entryNames(archive), c.after);
    // The entry that changed name is the former current one, dated now.
    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    // Names are compared position by position. The one entry whose name changed must keep the
    // former current contents and carry the new clock time.
    for (std::size_t i = 0; i < c.before.size(); ++i) {
        const ArchiveEntry& entry = (*entries)[i];
        if (entry.name != c.before[i]) {
            EXPECT_EQ(contentsOf(archive, entry.name), "contents of " + c.before[i]);
            EXPECT_EQ(entry.modified, m_clock.now());
        }
    }
}

// The new number is one past the highest version of the same document, or 2 when there is none:
// {5.2, 5.3} gives 5.4, {5.7, 5.2} gives 5.8. Only the exact number before the point counts, so
// 51.9 and 15.4 do not raise document 5 and 12.5 does not raise document 1. Suffixes with letters,
// signs, a second point, a path, no digits or an overlong run of digits neither count nor get
// renamed. No case expects a failure.
INSTANTIATE_TEST_SUITE_P(
    DocumentVersions, KeepVersionTest,
    ::testing::Values(
        KeepCase{"FirstVersionIsTwo", 5, {"5.dbf"}, {"5.2"}, {}},
        KeepCase{"NextAfterHighest", 5, {"5.dbf", "5.2", "5.3"}, {"5.4", "5.2", "5.3"}, {}},
        KeepCase{"HighestNotLast", 5, {"5.7", "5.dbf", "5.2"}, {"5.7", "5.8", "5.2"}, {}},
        KeepCase{"CurrentInCapitals", 5, {"5.DBF", "5.2"}, {"5.3", "5.2"}, {}},
        KeepCase{"NoCurrentNoChange", 5, {"5.2", "5.3"}, {"5.2", "5.3"}, {}}, KeepCase{"EmptyArchive", 5, {}, {}, {}},
        KeepCase{"OtherDocumentsIgnored",
                 5,
                 {"51.dbf", "51.9", "15.4", "5.dbf", "55.3"},
                 {"51.dbf", "51.9", "15.4", "5.2", "55.3"},
                 {}},
        KeepCase{"DocumentOneIsNotTwelve", 1, {"12.dbf", "12.5", "1.dbf", "1.2"}, {"12.dbf", "12.5", "1.3", "1.2"}, {}},
        // Entries that merely begin with the number are not the program's: left alone, never in the way.
        KeepCase{"LetterSuffix", 5, {"5.dbf", "5.x"}, {"5.2", "5.x"}, {}},
        KeepCase{"DoubleExtension", 5, {"5.dbf", "5.2.bak"}, {"5.2", "5.2.bak"}, {}},
        KeepCase{"EmptySuffix", 5, {"5.dbf", "5."}, {"5.2", "5."}, {}},
        KeepCase{"SignedSuffix", 5, {"5.dbf", "5.-3"}, {"5.2", "5.-3"}, {}},
        KeepCase{"HugeSuffix", 5, {"5.dbf", "5.99999999999"}, {"5.2", "5.99999999999"}, {}},
        KeepCase{"PathLikeName", 1, {"1.dbf", "1.9/../../x", "1.4"}, {"1.5", "1.9/../../x", "1.4"}, {}},
        KeepCase{"BadSuffixWithoutCurrent", 5, {"5.2", "5.y"}, {"5.2", "5.y"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

using DocumentVersionsTest = ArchiveFixture;

TEST_F(DocumentVersionsTest, ListShowsOnlyTheDocumentsEntriesWithCurrentSelected)
{
    Archive archive(archivePath(), m_clock);
    // With 51.dbf, 15.dbf and 51.2 belonging to other documents, document 5 has four entries: 5.2,
    // 5.dbf, the empty 5.4 and the rows-like 5.3.
    makeArchive(archive, {"5.2", "51.dbf", "5.dbf", "15.dbf", "51.2"});
    ASSERT_TRUE(archive.add(writeFile("empty", ""), "5.4", 1).ok());
    ASSERT_TRUE(archive.add(writeFile("rows", rowsLike(60000)), "5.3", 1).ok());

    const auto listing = DocumentVersions(5).list(archive);
    ASSERT_TRUE(listing.ok()) << listing.error().message;
    const auto& rows = listing->rows;
    ASSERT_EQ(rows.size(), 4u);
    // selected counts among document 5's rows, not archive positions: 5.dbf is its second row, so
    // 1.
    EXPECT_EQ(listing->selected, std::optional<std::size_t>(1));

    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    // Caption and position in the archive, whose order the rows keep.
    const std::vector<std::pair<std::string, std::size_t>> expected = {{"2", 0}, {"Поточна", 2}, {"4", 5}, {"3", 6}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const ArchiveEntry& entry = (*entries)[expected[i].second];
        EXPECT_EQ(rows[i].caption, expected[i].first);
        EXPECT_EQ(rows[i].name, entry.name);
        EXPECT_EQ(rows[i].modified, entry.modified);
        EXPECT_EQ(rows[i].size, entry.size);
        EXPECT_EQ(rows[i].compressedSize, entry.compressedSize);
        EXPECT_EQ(rows[i].crc32, entry.crc32);
    }
    // Rows-like data deflates well; a tiny entry grows in the archive; an empty one shows 0.
    const auto& big = rows[3];
    // (size - compressedSize) * 100 / size, cut toward zero: 1000 bytes stored in 300 would give
    // 70.
    EXPECT_EQ(big.compressionPercent, static_cast<int>((big.size - big.compressedSize) * 100 / big.size));
    EXPECT_GT(big.compressionPercent, 50);
    // A tiny entry stores larger than it is, so the percent is negative; the empty entry shows 0
    // instead of a division by zero.
    EXPECT_LT(rows[0].compressionPercent, 0);
    EXPECT_EQ(rows[2].size, 0u);
    EXPECT_EQ(rows[2].compressionPercent, 0);
}

TEST_F(DocumentVersionsTest, ListOfMissingArchiveOrAbsentDocumentIsEmpty)
{
    Archive archive(archivePath(), m_clock);
    // First pass: no archive file exists yet. Second pass: it holds only documents 51, 50 and 6.
    // Both give no rows and no selection, not an error.
    for (int pass = 0; pass < 2; ++pass) {
        const auto listing = DocumentVersions(5).list(archive);
        ASSERT_TRUE(listing.ok());
        EXPECT_TRUE(listing->rows.empty());
        EXPECT_FALSE(listing->selected.has_value());
        makeArchive(archive, {"51.dbf", "50.2", "6.dbf"});
    }
}

TEST_F(DocumentVersionsTest, MakeCurrentSwapsVersionAndCurrent)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"5.dbf", "51.dbf", "5.2", "5.3"});
    const auto other = archive.list();
    ASSERT_TRUE(other.ok());

    ASSERT_TRUE(DocumentVersions(5).makeCurrent(archive, "5.2").ok());

    // Entries keep their positions and only change names: position 0, the old current entry,
    // becomes 5.4, one past the highest 3, and position 2, the old 5.2, becomes 5.dbf.
    EXPECT_EQ(entryNames(archive), (Names{"5.4", "51.dbf", "5.dbf", "5.3"}));
    EXPECT_EQ(contentsOf(archive, "5.dbf"), "contents of 5.2");
    EXPECT_EQ(contentsOf(archive, "5.4"), "contents of 5.dbf");
    EXPECT_EQ(contentsOf(archive, "5.3"), "contents of 5.3");
    const auto after = archive.list();
    ASSERT_TRUE(after.ok());
    // Comparing whole ArchiveEntry values shows every field of document 51's entry unchanged.
    EXPECT_EQ((*after)[1], (*other)[1]) << "document 51 is untouched";

    const auto listing = DocumentVersions(5).list(archive);
    ASSERT_TRUE(listing.ok());
    // 5.dbf now sits third in the archive but is still document 5's second row.
    EXPECT_EQ(listing->selected, std::optional<std::size_t>(1));
}

TEST_F(DocumentVersionsTest, MakeCurrentWithoutCurrentEntryOnlyPromotesVersion)
{
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, {"5.2", "5.3"});
    ASSERT_TRUE(DocumentVersions(5).makeCurrent(archive, "5.3").ok());
    // With no current entry nothing becomes a version; 5.3 alone is renamed 5.dbf.
    EXPECT_EQ(entryNames(archive), (Names{"5.2", "5.dbf"}));
    EXPECT_EQ(contentsOf(archive, "5.dbf"), "contents of 5.3");
}

TEST_F(DocumentVersionsTest, MakeCurrentOnlyRenamesAndKeepsTheDates)
{
    Archive archive(archivePath(), m_clock);
    const DateTime lastSaved{Date{2024, 1, 10}, 10, 0, 0};
    const DateTime firstSaved{Date{2023, 12, 5}, 16, 20, 4};
    ASSERT_TRUE(archive.add(writeFile("current", "rows as last saved", lastSaved), "5.dbf", 6).ok());
    ASSERT_TRUE(archive.add(writeFile("version", "rows as first saved", firstSaved), "5.2", 6).ok());
    // The clock moves past both dates, so a date taken from it would show.
    m_clock.set(DateTime{Date{2024, 4, 1}, 9, 0, 2});

    ASSERT_TRUE(DocumentVersions(5).makeCurrent(archive, "5.2").ok());

    const auto entries = archive.list();
    ASSERT_TRUE(entries.ok());
    // Dates are keyed by name, so the check holds whatever order list returns.
    std::map<std::string, DateTime> dates;
    for (const ArchiveEntry& entry : *entries)
        dates[entry.name] = entry.modified;
    // The restored rows keep the date they were saved with, and so does the former current file.
    EXPECT_EQ(dates, (std::map<std::string, DateTime>{{"5.dbf", firstSaved}, {"5.3", lastSaved}}));
    EXPECT_EQ(contentsOf(archive, "5.dbf"), "rows as first saved");
}

// Requests that change nothing: the archive stays byte for byte.
struct UnchangedCase {
    const char* name;
    Names entries;
    // The name passed to makeCurrent, as a listing row would supply it.
    const char* selected;
    std::optional<ErrorCode> failure;
};

class MakeCurrentUnchangedTest : public ArchiveFixture, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(MakeCurrentUnchangedTest, LeavesArchiveAsItWas)
{
    const UnchangedCase& c = GetParam();
    Archive archive(archivePath(), m_clock);
    makeArchive(archive, c.entries);
    const std::string bytes = readFile(archivePath());

    const Status result = DocumentVersions(5).makeCurrent(archive, c.selected);
    if (c.failure) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, *c.failure) << result.error().message;
    } else {
        EXPECT_TRUE(result.ok());
    }
    // Success or failure, the file is unchanged. Choosing the current entry, in any case of its
    // letters, succeeds as a no-op. A name that is none of document 5's versions fails NotFound.
    EXPECT_EQ(readFile(archivePath()), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentVersions, MakeCurrentUnchangedTest,
    ::testing::Values(UnchangedCase{"CurrentRow", {"5.dbf", "5.2"}, "5.dbf", {}},
                      UnchangedCase{"CurrentRowInCapitals", {"5.dbf", "5.2"}, "5.DBF", {}},
                      UnchangedCase{"VersionGone", {"5.dbf", "5.2"}, "5.3", ErrorCode::NotFound},
                      UnchangedCase{"OtherDocumentsVersion", {"5.dbf", "51.2"}, "51.2", ErrorCode::NotFound},
                      UnchangedCase{"ForeignEntryIsNoVersion", {"5.dbf", "5.old"}, "5.old", ErrorCode::NotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentVersionsTest, ForeignEntriesAreNeitherListedNorInTheWayOfMakingCurrent)
{
    Archive archive(archivePath(), m_clock);
    // 5.old and 5.9/../../x begin with "5." but are not versions. list shows only 5.dbf and 5.2,
    // and the new number comes from 5.2 alone, giving 5.3.
    makeArchive(archive, {"5.dbf", "5.2", "5.old", "5.9/../../x"});
    const auto listing = DocumentVersions(5).list(archive);
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->rows.size(), 2u);
    EXPECT_EQ(listing->rows[1].name, "5.2");

    ASSERT_TRUE(DocumentVersions(5).makeCurrent(archive, "5.2").ok());
    EXPECT_EQ(entryNames(archive), (Names{"5.3", "5.dbf", "5.old", "5.9/../../x"}));
    // The path-like entry keeps its contents: it is handled as a name only.
    EXPECT_EQ(contentsOf(archive, "5.9/../../x"), "contents of 5.9/../../x");
}

TEST_F(DocumentVersionsTest, ADamagedVersionIsNeverMadeCurrent)
{
    Archive archive(archivePath(), m_clock);
    // Two large rows-like entries; 5.2 comes second, so 3000 bytes past the first "5.2" in the
    // file lands inside its data.
    ASSERT_TRUE(archive.add(writeFile("current", rowsLike(20000, 1)), "5.dbf", 6).ok());
    ASSERT_TRUE(archive.add(writeFile("version", rowsLike(20000, 2)), "5.2", 6).ok());
    // Spoil the middle of the version's deflated data, which lies in the second half of the file.
    std::string bytes = readFile(archivePath());
    const std::size_t version = bytes.find("5.2");
    ASSERT_NE(version, std::string::npos);
    // XOR changes each of the eight bytes, whatever it held.
    for (std::size_t i = 0; i < 8; ++i)
        bytes[version + 3000 + i] ^= 0x5A;
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << bytes;

    const Status made = DocumentVersions(5).makeCurrent(archive, "5.2");
    ASSERT_FALSE(made.ok());
    // Damaged, with the entry's name in the message, and the file unchanged: nothing is renamed
    // before the version is found spoilt.
    EXPECT_EQ(made.error().code, ErrorCode::Damaged) << made.error().message;
    EXPECT_NE(made.error().message.find("5.2"), std::string::npos) << made.error().message;
    EXPECT_EQ(readFile(archivePath()), bytes);
    // The current rows file is still whole and the next store still works.
    EXPECT_EQ(contentsOf(archive, "5.dbf"), rowsLike(20000, 1));
    // keep renames 5.dbf to 5.3, one past the damaged 5.2, which is still there, and a new 5.dbf
    // is added in the same edit.
    ASSERT_TRUE(archive.edit([&](ArchiveEdit& edit) -> Status {
                           if (auto s = DocumentVersions(5).keep(edit); !s)
                               return s;
                           return edit.add(writeFile("next", "next rows"), "5.dbf", 1);
                       })
                    .ok());
}

} // namespace
} // namespace zvit::test

/*
 * Shared fixture for the Archive tests: each test gets a fresh temporary folder, a FixedClock it
 * can move, and the archive path 1DFData inside that folder. Helpers write source files with a
 * chosen modification time, build an archive in a single edit, and read back entry names and
 * extracted contents. Others list stray files left after a failed commit, make repeatable
 * dBase-like bytes that compress well, and run Python's zipfile over the archive as an independent
 * reader. The helpers report problems through gtest expectations and return whatever they could
 * get.
 */
#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "store/Archive.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef ZVIT_PYTHON
// Used when the build does not define ZVIT_PYTHON; pythonReport runs the interpreter found at this
// path.
#define ZVIT_PYTHON "/usr/bin/python3"
#endif

namespace zvit::test {

// A fresh folder per test, a fixed clock and the archive 1DFData in the folder.
class ArchiveFixture : public ::testing::Test {
protected:
    fs::path archivePath() const { return m_dir / "1DFData"; }

    // Written with an even-second modification time, which the zip directory can hold.
    fs::path writeFile(const std::string& name, const std::string& bytes, DateTime modified = kFileTime) const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        // tm_isdst = -1 lets mktime decide whether daylight saving applies on that local date, so
        // the stamp lands on the stated wall-clock time.
        std::tm local{};
        local.tm_year = modified.date.year - 1900;
        local.tm_mon = modified.date.month - 1;
        local.tm_mday = modified.date.day;
        local.tm_hour = modified.hour;
        local.tm_min = modified.minute;
        local.tm_sec = modified.second;
        local.tm_isdst = -1;
        // Index 0 is the access time and index 1 the modification time; both get the same whole
        // second with zero nanoseconds.
        const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    std::vector<std::string> entryNames(const Archive& archive) const
    {
        std::vector<std::string> names;
        // On failure the names come back empty after a failed expectation, so a caller comparing
        // them fails as well.
        const auto entries = archive.list();
        EXPECT_TRUE(entries.ok()) << (entries.ok() ? "" : entries.error().message);
        if (entries.ok())
            for (const auto& entry : *entries)
                names.push_back(entry.name);
        return names;
    }

    std::string contentsOf(const Archive& archive, const std::string& entryName) const
    {
        // Extracted to a fixed temporary name and removed afterwards, so a later strayFiles call
        // in the same test does not see it.
        const fs::path out = m_dir / "extracted.tmp";
        const Status status = archive.extract(entryName, out);
        EXPECT_TRUE(status.ok()) << entryName << ": " << (status.ok() ? "" : status.error().message);
        std::string bytes = test::readFile(out);
        fs::remove(out);
        return bytes;
    }

    // Builds an archive whose entries hold their own names as contents, in the given order.
    void makeArchive(Archive& archive, const std::vector<std::string>& names) const
    {
        std::vector<fs::path> sources;
        // One edit for all names, so the archive is written once, with its entries in the order
        // given.
        const Status made = archive.edit([&](ArchiveEdit& edit) -> Status {
            for (const auto& name : names) {
                // Source files are numbered by how many came before, so no two names share a
                // source file.
                sources.push_back(writeFile("source" + std::to_string(sources.size()) + ".tmp", "contents of " + name));
                if (Status added = edit.add(sources.back(), name, 6); !added)
                    return added;
            }
            return {};
        });
        // An ASSERT in a helper returns only from the helper, so the calling test keeps running
        // after a failed build.
        ASSERT_TRUE(made.ok()) << made.error().message;
        // Removed only after the commit: FileGoneBeforeCommitIsWritten shows that added files are
        // read when the edit commits.
        for (const auto& source : sources)
            fs::remove(source);
    }

    // Files other than the given ones; a failed commit must not leave temporary files behind.
    // The folder's lock file is always there.
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& item : fs::directory_iterator(m_dir)) {
            const std::string name = item.path().filename().string();
            if (name != "zvit1df.lock" && std::find(expected.begin(), expected.end(), name) == expected.end())
                stray.push_back(name);
        }
        return stray;
    }

    // Bytes like a dBase table's records: a delete mark, digits, spaces and cp1251 letters.
    static std::string rowsLike(std::size_t size, unsigned seed = 1)
    {
        // A fixed seed gives the same bytes on every run, so compressed sizes can be compared
        // across adds.
        std::mt19937 random(seed);
        std::string bytes;
        bytes.reserve(size);
        // Each record is 1 + 10 + 30 + 4 × 15 + 8 = 109 bytes, and resize cuts the last one to
        // reach size exactly.
        while (bytes.size() < size) {
            bytes += ' ';
            for (int i = 0; i < 10; ++i)
                bytes += static_cast<char>('0' + random() % 10);
            // The first n of the 30 characters, with n from 8 to 19, are bytes 0xC0 to 0xFF; the
            // rest are spaces.
            for (int i = 0, n = 8 + static_cast<int>(random() % 12); i < 30; ++i)
                bytes += i < n ? static_cast<char>(0xC0 + random() % 64) : ' ';
            for (int i = 0; i < 4; ++i) {
                const auto amount = std::to_string(random() % 10000000);
                // Amounts have at most 7 digits, so the padding to 12 characters never goes
                // negative; ".00" and ".50" alternate.
                bytes += std::string(12 - amount.size(), ' ') + amount;
                bytes += i % 2 ? ".00" : ".50";
            }
            bytes += "20240101";
        }
        bytes.resize(size);
        return bytes;
    }

    // What Python's zipfile makes of the archive: a testzip line, then one line per entry.
    std::string pythonReport() const
    {
        // testzip prints None when every entry's CRC checks out; each entry line gives name, CRC,
        // size, compressed size, method and date, separated by |.
        const std::string script = "import sys, zipfile\n"
                                   "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                                   "    print('testzip', z.testzip())\n"
                                   "    for i in z.infolist():\n"
                                   "        print(i.filename, i.CRC, i.file_size, i.compress_size, i.compress_type,\n"
                                   "              '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time, sep='|')\n";
        std::string output;
        const int exitCode = runCommand(
            std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " + shellQuote(archivePath().string()), &output);
        EXPECT_EQ(exitCode, 0) << output;
        return output;
    }

    // Default modification time for writeFile; tests compare ArchiveEntry::modified against it.
    static constexpr DateTime kFileTime{Date{2023, 11, 2}, 14, 36, 8};

    // Declared before m_dir, so the folder exists when m_dir is initialised from it.
    TempDir m_temp;
    fs::path m_dir = m_temp.path();
    // Starts at a fixed moment; tests call set() to choose the time that rename and addContents
    // give an entry.
    FixedClock m_clock{DateTime{Date{2024, 3, 15}, 10, 20, 30}};
};

} // namespace zvit::test

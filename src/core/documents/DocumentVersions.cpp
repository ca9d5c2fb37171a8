/*
 * Decides which archive entries belong to one document and moves its current rows file and kept
 * versions between names. owns is the test every other method relies on: the text before the first
 * dot must be the decimal docId, and the text after it must be "dbf" in any ASCII case or a plain
 * decimal that fits an int. scan reads the names of an open ArchiveEdit to find the current entry
 * and the next free version number. keep uses it inside the caller's commit, makeCurrent inside a
 * commit of its own, and list builds the versions window's rows from the archive's entry list.
 */
#include "documents/DocumentVersions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace zvit {

namespace {

// Only the bytes a to z change, with no locale involved, so multibyte UTF-8 bytes pass through
// untouched and names compare without regard to ASCII case.
std::string upperAscii(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return result;
}

// Version numbers are plain decimal digits that fit the 32-bit counter they always had.
std::optional<int> versionNumber(std::string_view text)
{
    // The all-digit check comes first because from_chars would take a leading minus sign. A value
    // past the int range, such as "99999999999", makes from_chars report an error, which gives
    // none.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view suffixOf(std::string_view name)
{
    // The text after the first dot, or empty when there is no dot: "1.12" gives "12".
    const auto dot = name.find('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

int compressionPercent(std::uint64_t size, std::uint64_t compressed)
{
    if (size == 0)
        return 0;
    // Signed: a stored entry can come out larger than its contents.
    const auto u = static_cast<long long>(size);
    const auto c = static_cast<long long>(compressed);
    // Size 200 and compressed 150 give 50 * 100 / 200 = 25; compressed 250 gives -25.
    return static_cast<int>((u - c) * 100 / u);
}

} // namespace

DocumentVersions::DocumentVersions(int docId) : m_docId(docId)
{
    // Negative numbers are refused here, so ownerOf checks for a negative value before it
    // constructs one.
    if (docId < 0)
        throw std::invalid_argument("negative document number");
}

std::string DocumentVersions::currentEntry() const
{
    return std::to_string(m_docId) + ".dbf";
}

bool DocumentVersions::owns(std::string_view entryName) const
{
    const auto dot = entryName.find('.');
    // Comparing the whole prefix keeps document 1 from claiming "12.dbf", because "12" is not "1".
    if (dot == std::string_view::npos || entryName.substr(0, dot) != std::to_string(m_docId))
        return false;
    // Anything else that merely begins so ("1.9/../x", "1.bak") is not the program's and is left alone.
    const std::string_view suffix = entryName.substr(dot + 1);
    // "1.DBF" and "1.7" pass; "1.bak" and "1.-3" do not.
    return upperAscii(suffix) == "DBF" || versionNumber(suffix).has_value();
}

std::optional<int> DocumentVersions::ownerOf(std::string_view entryName)
{
    // With no dot, find gives npos and the whole name is parsed; owns then refuses it for lacking
    // a dot.
    const std::string_view number = entryName.substr(0, entryName.find('.'));
    int docId = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), docId);
    // The whole prefix must be consumed, so "" and "+1" fail. "01.dbf" parses to 1 but is refused
    // by owns, which compares against "1".
    if (ec != std::errc() || end != number.data() + number.size() || docId < 0)
        return std::nullopt;
    if (!DocumentVersions(docId).owns(entryName))
        return std::nullopt;
    return docId;
}

Result<DocumentVersions::Scan> DocumentVersions::scan(const ArchiveEdit& edit) const
{
    const std::string current = upperAscii(currentEntry());
    Scan result;
    // Starting at 1 makes the first kept version 2. With versions 2 and 5 present, nextVersion is
    // 6.
    int highest = 1;
    for (const std::string& name : edit.names()) {
        if (upperAscii(name) == current) {
            result.current = name;
        } else if (owns(name)) {
            highest = std::max(highest, *versionNumber(suffixOf(name)));
        }
    }
    // Widened before the +1, so a highest version of 2147483647 gives 2147483648 rather than
    // overflowing.
    result.nextVersion = static_cast<long long>(highest) + 1;
    return result;
}

Status DocumentVersions::keep(ArchiveEdit& edit) const
{
    const auto found = scan(edit);
    if (!found)
        return found.error();
    // No current entry means there is nothing to keep, and the commit goes on unchanged.
    if (!found->current)
        return {};
    return edit.rename(*found->current, std::to_string(m_docId) + "." + std::to_string(found->nextVersion));
}

Result<DocumentVersions::Listing> DocumentVersions::list(const Archive& archive) const
{
    const auto entries = archive.list();
    if (!entries)
        return entries.error();
    const std::string current = upperAscii(currentEntry());
    Listing listing;
    for (const ArchiveEntry& entry : *entries) {
        if (!owns(entry.name))
            continue;
        const bool isCurrent = upperAscii(entry.name) == current;
        // The index the row is about to take, set before the push_back.
        if (isCurrent)
            listing.selected = listing.rows.size();
        // Versions show their number suffix, so "1.3" is captioned "3".
        listing.rows.push_back(Row{isCurrent ? std::string(kCurrentCaption) : std::string(suffixOf(entry.name)),
                                   entry.name, entry.modified, entry.size, entry.compressedSize,
                                   compressionPercent(entry.size, entry.compressedSize), entry.crc32});
    }
    return listing;
}

Status DocumentVersions::makeCurrent(Archive& archive, std::string_view storedName) const
{
    // Case-insensitive, so "1.DBF" for document 1 is also a no-op.
    if (upperAscii(storedName) == upperAscii(currentEntry()))
        return {};
    const auto notHere = [&] {
        return makeError(ErrorCode::NotFound, "В архіві " + displayPath(archive.path()) + " немає версії " +
                                                  std::string(storedName) + " документа " + std::to_string(m_docId) +
                                                  ".");
    };
    // A name outside the document is refused before any commit is opened.
    if (!owns(storedName))
        return notHere();
    return archive.edit([&](ArchiveEdit& edit) -> Status {
        // An owned name can still be absent from the archive; that case is checked inside the
        // commit.
        if (!edit.contains(storedName))
            return notHere();
        // A damaged version made current would fail every later save of the document.
        if (auto s = edit.verify(storedName); !s)
            return makeError(ErrorCode::Damaged, s.error().message + " Версію не зроблено поточною.");
        const auto found = scan(edit);
        if (!found)
            return found.error();
        // Only the names change: each entry keeps the date it was stored or kept with.
        if (found->current) {
            // The current entry is renamed first so its name is free when the chosen version takes
            // it. With "1.dbf", "1.2" and "1.3", making "1.2" current gives "1.4" and then
            // "1.dbf".
            const Status kept = edit.rename(*found->current,
                                            std::to_string(m_docId) + "." + std::to_string(found->nextVersion),
                                            ArchiveEdit::EntryDate::Kept);
            if (!kept)
                return kept;
        }
        return edit.rename(storedName, currentEntry(), ArchiveEdit::EntryDate::Kept);
    });
}

} // namespace zvit

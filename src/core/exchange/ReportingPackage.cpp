/*
 * Writes a document as a reporting package file. writePackage takes a shared lock on the
 * registry's folder, finds the registry record and the first organisation record, and turns every
 * date into a day number. It then builds the document block through documentBlock and
 * PackageBlockWriter, the organisation block through packBlock, and the header. It puts the block
 * sizes and the checksum into the header and writes the file atomically; every check that can
 * refuse runs before that write.
 */
#include "exchange/ReportingPackage.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "exchange/PackageBlockWriter.h"
#include "exchange/PackageChunks.h"
#include "exchange/PackageRecords.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

#include <tuple>

namespace zvit {

namespace {

using namespace package_records;

constexpr std::size_t kHeaderSize = 256;
constexpr std::size_t kDescriptorSize = 150;
// Bytes 0 to 7 hold the "PCK" mark and the checksum at offset 4, so the sum starts after them and
// does not count itself.
constexpr std::size_t kChecksumFrom = 8;
constexpr std::uint8_t kPeriodKindQuarter = 10;
constexpr char kFormCode[13] = {'J', '0', '5', '0', '0', '1', '0', '2', 0, 0, 0, 0, 0};
// The 2-byte row count of the descriptor also counts the registry record.
constexpr int kMostRows = 0xFFFF - 1;

// The registry record's date field, when the registry has the field and it holds a date.
std::optional<Date> registryDate(const RecordView& card, const char* name)
{
    const int field = card.findField(name);
    return field < 0 ? std::nullopt : card.date(field);
}

// The record prefix: the document, the kind (0 registry record, 1 row) and the index.
std::string recordPrefix(int docId, std::uint8_t kind, int index)
{
    // Seven bytes: docId in 4, the kind in 1 and the index in 2. The registry record is kind 0
    // with index 0, and rows are kind 1 with indexes from 0, which kMostRows keeps within 2 bytes.
    std::string prefix(7, '\0');
    putNumber(prefix, 0, static_cast<std::uint32_t>(docId), 4);
    prefix[4] = static_cast<char>(kind);
    putNumber(prefix, 5, static_cast<std::uint32_t>(index), 2);
    return prefix;
}

Result<std::string> packageHeader(const RecordView& organisation, std::uint16_t today, std::uint16_t period)
{
    // Offsets 11 to 18 are left zero here; writePackage writes the two block sizes there, and the
    // checksum at offset 4, once the blocks exist.
    std::string header(kHeaderSize, '\0');
    putText(header, 0, 3, "PCK");
    header[8] = 5;
    putNumber(header, 9, today, 2);
    putNumber(header, 21, 1, 4);
    putNumber(header, 30, period, 2);
    if (organisation.valid()) {
        auto stored = [&organisation](const char* name) {
            const int field = organisation.findField(name);
            return field < 0 ? std::string_view() : organisation.bytes(field);
        };
        // EDRPOU goes in raw, up to 15 bytes; the names go through dosText, which refuses any
        // character code page 1125 lacks.
        putText(header, 32, 15, stored("EDRPOU"));
        // The header keeps the first 50 characters of each name, however they are spelt.
        for (auto [offset, name] : {std::pair{47, "NAME"}, std::pair{155, "CHIEFACCFI"}}) {
            auto text = dosText(stored(name), name);
            if (!text)
                return text.error();
            putText(header, static_cast<std::size_t>(offset), 50, *text);
        }
    }
    header[153] = static_cast<char>(kPeriodKindQuarter);
    return header;
}

struct DescriptorDates {
    std::uint16_t period = 0;
    std::uint16_t created = 0;
    std::uint16_t modified = 0;
};

std::string descriptor(int docId, const DescriptorDates& dates, int rowCount)
{
    std::string d(kDescriptorSize, '\0');
    putNumber(d, 0, static_cast<std::uint32_t>(docId), 4);
    putNumber(d, 4, dates.period, 2);
    d[15] = 30;
    d[16] = 2;
    d[17] = 1;
    putNumber(d, 22, kPeriodKindQuarter, 4);
    putNumber(d, 29, dates.created, 2);
    putNumber(d, 84, dates.modified, 2);
    // The stored count is the rows plus the registry record, so 3 rows are stored as 4.
    putNumber(d, 148, static_cast<std::uint32_t>(rowCount + 1), 2);
    return d;
}

// The document's block: the descriptor, the form's code, the registry record and every
// row, packed chunk by chunk as the rows are read.
Result<std::string> documentBlock(const RecordView& card, DbfCursor& rows, int docId, const DescriptorDates& dates,
                                  Prompter& prompter)
{
    const int count = rows.recordCount();
    // Checked before anything is appended, so an oversized document is refused before any packing.
    if (count > kMostRows)
        return makeError(ErrorCode::Invalid, "Документ має " + std::to_string(count) +
                                                 " рядків, а пакет звітності вміщує не більше " +
                                                 std::to_string(kMostRows) + ".");
    PackageBlockWriter block;
    block.append(descriptor(docId, dates, count));
    block.append(std::string_view(kFormCode, sizeof kFormCode));
    auto header = valueList(card);
    if (!header)
        return header.error();
    block.append(recordPrefix(docId, 0, 0));
    block.append(*header);

    ProgressScope progress(prompter, "Формування пакету звітності...", count);
    for (int i = 0; i < count; ++i) {
        auto row = valueList(rows.recordAt(i));
        // The failing row is numbered from 1 and put in front of valueList's own message.
        if (!row)
            return makeError(ErrorCode::Invalid, "Рядок " + std::to_string(i + 1) + ": " + row.error().message);
        block.append(recordPrefix(docId, 1, i));
        block.append(*row);
        progress.step(i + 1);
    }
    return block.finish();
}

}  // namespace

std::string packageFileName(int docId)
{
    return "VOKT" + std::to_string(docId) + ".PCK";
}

Result<fs::path> writePackage(DbfCursor& organisation, DbfCursor& registry, DbfCursor& rows,
                              const PackageRequest& request, Prompter& prompter)
{
    // Read as one state of the folder: no save may land between the record and its rows.
    auto lock = FolderLock::shared(registry.table().path().parent_path());
    if (!lock)
        return lock.error();
    // The shared lock in lock is held until the function returns, so it also covers the rows
    // documentBlock reads.
    const auto recNo = registry.find("DOCID", static_cast<long long>(request.docId));
    if (!recNo)
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(request.docId) + " не знайдено в реєстрі.");
    const RecordView card(&registry.fields(), registry.table().record(*recNo));
    // With an empty organisation table, org is an invalid view, which organisationData and
    // packageHeader treat as no organisation.
    const RecordView org = organisation.recordCount() > 0 ? organisation.recordAt(0) : RecordView();

    // All dates become day numbers first, so a date out of range fails before any row is packed.
    auto today = packageDayNumber(request.today, "сьогодні");
    if (!today)
        return today.error();
    DescriptorDates dates;
    for (auto [slot, name, what] : {std::tuple{&dates.created, "CRTDATE", "дата створення документа"},
                                    std::tuple{&dates.modified, "MODDATE", "дата зміни документа"}}) {
        auto number = packageDayNumber(registryDate(card, name), what);
        if (!number)
            return number.error();
        *slot = *number;
    }
    auto period = periodDayNumber(registryDate(card, "PERDATE"));
    if (!period)
        return period.error();
    dates.period = *period;

    auto document = documentBlock(card, rows, request.docId, dates, prompter);
    if (!document)
        return document.error();
    auto organisationRecord = organisationData(org);
    if (!organisationRecord)
        return organisationRecord.error();
    // The 699 bytes of organisation data fit in one chunk, so they are packed whole.
    const std::string organisationBlock = package_chunks::packBlock(*organisationRecord);

    auto header = packageHeader(org, *today, dates.period);
    if (!header)
        return header.error();
    std::string file = std::move(*header);
    file.reserve(file.size() + organisationBlock.size() + document->size());
    // The block sizes go in before the sum is taken, because bytes 11 to 18 lie inside the summed
    // range.
    putNumber(file, 11, static_cast<std::uint32_t>(organisationBlock.size()), 4);
    putNumber(file, 15, static_cast<std::uint32_t>(document->size()), 4);
    file += organisationBlock;
    file += *document;
    std::uint32_t checksum = 0;
    // A plain sum of the bytes that wraps around at 2^32.
    for (std::size_t i = kChecksumFrom; i < file.size(); ++i)
        checksum += static_cast<unsigned char>(file[i]);
    putNumber(file, 4, checksum, 4);

    // The folder is made absolute so that the path given back is a full path.
    const fs::path target = fs::absolute(request.folder) / packageFileName(request.docId);
    if (auto s = writeFileAtomically(target, file); !s)
        return s.error();
    return target;
}

Message packageDoneMessage(const fs::path& file)
{
    return Message::information("Сформований пакет знаходиться в файлi:" + displayPath(file));
}

}  // namespace zvit

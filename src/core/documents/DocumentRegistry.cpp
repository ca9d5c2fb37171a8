#include "documents/DocumentRegistry.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/KillPoints.h"
#include "common/Prompter.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

#include <climits>
#include <set>
#include <system_error>

namespace zvit {

namespace {

bool validPeriod(int year, int quarter)
{
    return quarter >= 1 && quarter <= 4 && year >= 1 && year <= 9999;
}

Error invalidPeriod(int year, int quarter)
{
    return makeError(ErrorCode::Invalid,
                     "Неправильний період: " + std::to_string(quarter) + " квартал " + std::to_string(year) + " року.");
}

Error emptyRegistry()
{
    return makeError(ErrorCode::NotFound, "Реєстр документів порожній.");
}

// The numbers of documents whose records are deleted and that no record in use carries.
std::set<int> deletedDocuments(const DbfTable& registry)
{
    const int field = registry.fieldIndex("DOCID");
    if (field < 0)
        return {};
    std::set<int> deleted, live;
    for (std::uint32_t recNo = 1; recNo <= registry.physicalCount(); ++recNo) {
        const RecordView record(&registry.fields(), registry.record(recNo));
        if (record.isNull(field))
            continue;
        const long long docId = record.integer(field);
        if (docId < 0 || docId > INT32_MAX)
            continue;
        (record.deleted() ? deleted : live).insert(static_cast<int>(docId));
    }
    for (const int docId : live)
        deleted.erase(docId);
    return deleted;
}

}  // namespace

AutoCalcOnOpen autoCalcOnOpen(bool autoCalcOn, long long rowCount, bool disableCalc)
{
    AutoCalcOnOpen result;
    result.switchOff = autoCalcOn && rowCount > 200 && disableCalc;
    result.warn = !autoCalcOn || result.switchOff;
    return result;
}

DocumentRegistry::DocumentRegistry(Database& database, RowsFiles& files, const Settings& settings, const Clock& clock,
                                   Prompter& prompter)
    : m_database(database), m_files(files), m_settings(settings), m_clock(clock), m_prompter(prompter)
{
}

Archive DocumentRegistry::archive() const
{
    return Archive(m_files.archivePath(), m_clock);
}

Message DocumentRegistry::deleteQuestion()
{
    // No by default: the registry record and the rows go at once, without undo.
    return Message::question("Підтвердження", "Ви дійсно бажаєте видалити поточний документ?",
                             {Button::Yes, Button::No}, Button::No);
}

Message DocumentRegistry::autoCalcOffWarning()
{
    return Message::warning("Увага! Автоперерахунок вимкнено!");
}

Result<std::vector<int>> DocumentRegistry::create(DbfCursor& registry, DbfCursor& persons,
                                                  const OrganisationSnapshot& org, const PeriodChoice& period)
{
    CreationRequest request;
    request.period = period;
    // No document can hold more rows than a 32-bit count; a larger setting means no limit.
    const long long portionSize = m_settings.readInt(keys::PortionSize, 1000);
    request.portionSize = portionSize > kMaxDocId ? 0 : portionSize;
    request.today = m_clock.now().date;
    return createDocuments(m_database, registry, persons, m_files, m_prompter, org, request);
}

Result<int> DocumentRegistry::copy(DbfCursor& registry, const OrganisationSnapshot& org, int year, int quarter)
{
    if (!validPeriod(year, quarter))
        return invalidPeriod(year, quarter);
    auto lock = FolderLock::exclusive(m_files.dataFolder());
    if (!lock)
        return lock.error();
    if (registry.recNo() == 0)
        return emptyRegistry();
    const auto sourceNumber = documentId(registry.current(), registry.table().fileName());
    if (!sourceNumber)
        return sourceNumber.error();
    const int sourceId = *sourceNumber;
    const CopiedCard source{registry.text("COMMENT"), registry.text("STATUS"), registry.text("IS_DEL")};

    const auto numbers = nextDocumentNumbers(registry, quarter);
    if (!numbers)
        return numbers.error();
    // The source's rows go, as they are, under a temporary name: CARDID, PERIOD and RIK keep
    // the source's values. Without them nothing is made.
    const fs::path rows = temporarySibling(m_files.rowsFile(numbers->docId));
    struct RemoveAtEnd {
        const fs::path& file;
        ~RemoveAtEnd() { (void)removeFileIfExists(file); }
    } removeAtEnd{rows};
    if (auto s = Archive(m_files.archivePath(), m_clock).extract(std::to_string(sourceId) + ".dbf", rows); !s) {
        if (s.error().code != ErrorCode::NotFound)
            return s.error();
        return makeError(ErrorCode::NotFound, "Не знайдено файл " + displayPath(m_files.rowsFile(sourceId)) +
                                                  ", що містить дані документа");
    }
    const CardStamp stamp{*numbers, year, quarter, m_clock.now().date};
    if (auto s = commitNewDocuments(registry, m_files, {{numbers->docId, rows}}, [&]() -> Status {
            registry.append();
            fillCopyCard(registry, stamp, source, org);
            if (auto posted = registry.post(); !posted) {
                registry.cancel();
                return posted;
            }
            return {};
        });
        !s)
        return s.error();
    return numbers->docId;
}

Result<bool> DocumentRegistry::remove(DbfCursor& registry)
{
    if (registry.recNo() == 0)
        return false;
    const auto number = documentId(registry.current(), registry.table().fileName());
    if (!number)
        return number.error();
    if (m_prompter.ask(deleteQuestion()) != Button::Yes)
        return false;
    const int docId = *number;
    auto lock = FolderLock::exclusive(m_files.dataFolder());
    if (!lock)
        return lock.error();
    // Taken again: another program may have changed the registry while the question was open.
    if (!registry.locate("DOCID", static_cast<long long>(docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
    // The record goes first, in one write: a kill at any moment leaves the document whole
    // (record and rows) or gone (no record; entries nobody names, which this step of the next
    // deletion, or the next document of that number, removes). The other way round a kill
    // left a record whose rows were gone.
    const std::uint32_t recNo = registry.recNo();
    if (auto s = registry.deleteRecord(); !s)
        return s.error();
    killPoint("document record deleted");
    // The versions go with the document: a later document of the same number starts without any.
    std::set<int> gone = deletedDocuments(registry.table());
    gone.insert(docId);
    if (auto s = m_files.removeWithVersions(gone); !s) {
        // The archive is as it was: the document comes back whole.
        (void)registry.table().setDeleted(recNo, false);
        (void)registry.moveToRecNo(recNo);
        return s.error();
    }
    return true;
}

Status DocumentRegistry::takeOut(int docId)
{
    return m_files.takeOut(docId);
}

Result<OpenedDocument> DocumentRegistry::open(DbfCursor& registry, DbfCursor& organisation)
{
    if (registry.recNo() == 0)
        return emptyRegistry();
    OpenedDocument doc;
    const auto number = documentId(registry.current(), registry.table().fileName());
    if (!number)
        return number.error();
    doc.docId = *number;
    doc.quarter = static_cast<int>(registry.integer("PERIOD"));
    doc.year = static_cast<int>(registry.integer("CARDYEAR"));
    doc.periodDate = registry.text("PERDATE");
    if (auto s = takeOut(doc.docId); !s)
        return s.error();
    doc.rowsFile = m_files.rowsFile(doc.docId);
    doc.header = loadHeader(registry.current());

    if (!organisation.active()) {
        auto opened = DbfCursor::open(m_database, m_files.dataFolder(), "Org.dbf");
        if (!opened)
            return opened.error();
        organisation = std::move(*opened);
    }
    std::string shortName;
    if (organisation.recordCount() > 0) {
        const RecordView first = organisation.recordAt(0);
        if (const int f = first.findField("SHORTNAME"); f >= 0)
            shortName = first.text(f);
    }
    doc.statusOrganisation = "Підприємство: " + shortName;
    doc.statusQuarter = "Квартал: " + registry.text("PERIOD");
    doc.statusYear = "Рік: " + registry.text("CARDYEAR");
    return doc;
}

Result<DocumentProperties> DocumentRegistry::properties(DbfCursor& registry)
{
    if (registry.recNo() == 0)
        return emptyRegistry();
    return documentProperties(registry.current(), archive());
}

Result<DocumentVersions::Listing> DocumentRegistry::versions(int docId) const
{
    return DocumentVersions(docId).list(archive());
}

Result<std::string> DocumentRegistry::versionEntry(int docId, std::string_view caption) const
{
    const auto listing = versions(docId);
    if (!listing)
        return listing.error();
    for (const auto& row : listing->rows) {
        if (row.caption == caption)
            return row.name;
    }
    return makeError(ErrorCode::NotFound,
                     "Документ " + std::to_string(docId) + " не має версії " + std::string(caption) + ".");
}

Status DocumentRegistry::makeCurrent(int docId, std::string_view storedName)
{
    Archive store = archive();
    return DocumentVersions(docId).makeCurrent(store, storedName);
}

}  // namespace zvit

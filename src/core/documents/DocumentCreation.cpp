#include "documents/DocumentCreation.h"

#include "common/Prompter.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "store/DbfCursor.h"

namespace zvit {

namespace {

Error invalidPeriod(const PeriodChoice& period)
{
    return makeError(ErrorCode::Invalid, "Неправильний період: " + std::to_string(period.quarter) + " квартал " +
                                             std::to_string(period.year) + " року.");
}

// One document being written: its registry record is posted, its rows file open.
class NewDocument {
public:
    NewDocument(Database& database, DbfCursor& registry, RowsFiles& files, const OrganisationSnapshot& org,
                const CreationRequest& request)
        : m_database(database), m_registry(registry), m_files(files), m_org(org), m_request(request)
    {
    }

    Status begin(const DocumentNumbers& numbers)
    {
        m_numbers = numbers;
        m_registry.append();
        fillCard(m_registry, CardStamp{numbers, m_request.period.year, m_request.period.quarter, m_request.today},
                 m_request.period.byPassport, m_org);
        if (auto s = m_registry.post(); !s) {
            m_registry.cancel();
            return s;
        }
        // A full disk is told by CreateRowsFile itself; any other failure of the copy shows
        // when the file is opened.
        (void)m_files.CreateRowsFile(numbers.docId);
        const fs::path file = m_files.rowsFile(numbers.docId);
        auto opened = DbfCursor::open(m_database, file.parent_path(), file.filename().string());
        if (!opened)
            return opened.error();
        m_rows = std::move(*opened);
        m_rows.table().beginBulk();
        m_cardId = m_rows.field("CARDID");
        m_np = m_rows.field("NP");
        m_period = m_rows.field("PERIOD");
        m_rik = m_rows.field("RIK");
        m_kod = m_rows.field("KOD");
        m_tin = m_rows.field("TIN");
        m_oznDox = m_rows.field("OZN_DOX");
        return {};
    }

    Status addRow(int np, std::string_view tin)
    {
        m_rows.append();
        m_rows.setInteger(m_cardId, m_numbers.docId);
        m_rows.setInteger(m_np, np);
        m_rows.setInteger(m_period, m_request.period.quarter);
        m_rows.setInteger(m_rik, m_request.period.year);
        m_rows.setText(m_kod, m_org.edrpou);
        m_rows.setBytes(m_tin, tin);
        m_rows.setInteger(m_oznDox, 101);
        return m_rows.post();
    }

    // Writes the rows, closes the file and stores it, deleting the loose file.
    Status finish()
    {
        Status written = m_rows.table().endBulk();
        m_rows.close();
        if (!written)
            return written;
        return m_files.StoreRowsFile(m_numbers.docId, true);
    }

    // On a failure: the rows gathered so far go to the file, which stays loose.
    void abandon()
    {
        if (m_rows.active()) {
            (void)m_rows.table().endBulk();
            m_rows.close();
        }
    }

    const DocumentNumbers& numbers() const { return m_numbers; }

private:
    Database& m_database;
    DbfCursor& m_registry;
    RowsFiles& m_files;
    const OrganisationSnapshot& m_org;
    const CreationRequest& m_request;
    DocumentNumbers m_numbers;
    DbfCursor m_rows;
    int m_cardId = -1, m_np = -1, m_period = -1, m_rik = -1, m_kod = -1, m_tin = -1, m_oznDox = -1;
};

struct PersonFields {
    int shared, num, serDoc, numDoc;
};

Status fillWithPersons(NewDocument& document, std::vector<int>& created, DbfCursor& persons, Prompter& prompter,
                       const CreationRequest& request)
{
    const PersonFields f{persons.field("SHARED"), persons.field("NUM"), persons.field("SERDOC"),
                         persons.field("NUMDOC")};
    const bool byPassport = request.period.byPassport;
    const int count = persons.recordCount();
    ProgressScope progress(prompter, "Внесення даних співробітників...", count);
    std::string tin;
    long long k = 1;
    for (int i = 0; i < count; ++i) {
        const RecordView person = persons.recordAt(i);
        const std::string_view num = person.bytes(f.num);
        if (person.integer(f.shared) != 0 && num.empty() == byPassport) {
            if (byPassport) {
                tin.assign(person.bytes(f.serDoc));
                tin.append(person.bytes(f.numDoc));
            } else {
                tin.assign(num);
            }
            if (auto s = document.addRow(static_cast<int>(k), tin); !s)
                return s;
            ++k;
        }
        progress.step(i + 1);
        const bool moreToWalk = i + 1 < count;
        if (request.portionSize > 0 && k == request.portionSize + 1 && moreToWalk) {
            if (auto s = document.finish(); !s)
                return s;
            const DocumentNumbers next{document.numbers().docId + 1, document.numbers().docNp + 1};
            if (auto s = document.begin(next); !s)
                return s;
            created.push_back(next.docId);
            k = 1;
        }
    }
    return {};
}

}  // namespace

Result<std::vector<int>> createDocuments(Database& database, DbfCursor& registry, DbfCursor& persons, RowsFiles& files,
                                         Prompter& prompter, const OrganisationSnapshot& org,
                                         const CreationRequest& request)
{
    if (request.period.quarter < 1 || request.period.quarter > 4 || request.period.year < 1 ||
        request.period.year > 9999)
        return invalidPeriod(request.period);
    auto numbers = nextDocumentNumbers(registry, request.period.quarter);
    if (!numbers)
        return numbers.error();
    if (request.period.bringPersons && !persons.active()) {
        auto opened = DbfCursor::open(database, files.dataFolder(), "PhysPersons.dbf");
        if (!opened)
            return opened.error();
        persons = std::move(*opened);
    }

    std::vector<int> created;
    NewDocument document(database, registry, files, org, request);
    Status done = document.begin(*numbers);
    if (done) {
        created.push_back(numbers->docId);
        if (request.period.bringPersons)
            done = fillWithPersons(document, created, persons, prompter, request);
    }
    if (!done) {
        document.abandon();
        return done.error();
    }
    if (auto s = document.finish(); !s)
        return s.error();
    return created;
}

}  // namespace zvit

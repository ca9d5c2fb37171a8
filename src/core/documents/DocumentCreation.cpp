/*
 * Creates the documents of a period under the data folder's exclusive lock. It takes the next
 * numbers, counts the documents the persons will fill, and checks every number. It then writes one
 * rows file per document under a temporary name and commits them all. Committing stores the rows
 * files in the archive and then appends the registry records; if appending fails, the registry
 * returns to a checkpoint and the archive to a snapshot. The temporary rows files are removed when
 * creation ends, whichever way.
 */
#include "documents/DocumentCreation.h"

#include "common/Prompter.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "store/Archive.h"
#include "store/DbfError.h"
#include "store/FolderLock.h"
#include "store/DbfCursor.h"

#include <deque>
#include <functional>

namespace zvit {

namespace {

Error invalidPeriod(const PeriodChoice& period)
{
    return makeError(ErrorCode::Invalid, "Неправильний період: " + std::to_string(period.quarter) + " квартал " +
                                             std::to_string(period.year) + " року.");
}

// The rows file of one new document, written under a temporary name beside its place:
// the registry record comes only when every rows file is in the archive.
class NewRowsFile {
public:
    NewRowsFile(Database& database, RowsFiles& files, const OrganisationSnapshot& org, const CreationRequest& request)
        : m_database(database), m_files(files), m_org(org), m_request(request)
    {
    }

    // Starts from a copy of the empty document template. A failed copy removes any partial file. A
    // full disk is reworded to a plain message, which createDocuments then shows to the user.
    Status begin(const DocumentNumbers& numbers)
    {
        m_numbers = numbers;
        m_file = temporarySibling(m_files.rowsFile(numbers.docId));
        if (auto s = copyFileReplacing(m_files.emptyDocument(), m_file); !s) {
            (void)removeFileIfExists(m_file);
            if (s.error().code == ErrorCode::DiskFull)
                return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску.");
            return s;
        }
        auto opened = DbfCursor::open(m_database, m_file.parent_path(), m_file.filename().string(), {true, false});
        if (!opened)
            return opened.error();
        m_rows = std::move(*opened);
        // beginBulk pairs with endBulk in finish(); the field indexes are looked up once here so
        // that addRow does no lookup per row.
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
        // Each row carries the document's id, the quarter, the year and the organisation code,
        // plus a fixed 101 in OZN_DOX; np counts from 1 within this document.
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

    // Writes the rows out and closes the file.
    Status finish()
    {
        // A file never opened or already finished does nothing, so the destructor of NewRowsFiles
        // can call finish on every document again.
        if (!m_rows.active())
            return {};
        Status written = m_rows.table().endBulk();
        m_rows.close();
        return written;
    }

    const DocumentNumbers& numbers() const { return m_numbers; }
    const fs::path& file() const { return m_file; }

private:
    Database& m_database;
    RowsFiles& m_files;
    const OrganisationSnapshot& m_org;
    const CreationRequest& m_request;
    DocumentNumbers m_numbers;
    fs::path m_file;
    DbfCursor m_rows;
    int m_cardId = -1, m_np = -1, m_period = -1, m_rik = -1, m_kod = -1, m_tin = -1, m_oznDox = -1;
};

// The rows files made so far, the last one perhaps still open; all of them are removed
// when the creation ends, whichever way.
class NewRowsFiles {
public:
    NewRowsFiles(Database& database, RowsFiles& files, const OrganisationSnapshot& org, const CreationRequest& request)
        : m_database(database), m_files(files), m_org(org), m_request(request)
    {
    }
    // Finishes and removes every temporary rows file, on success or failure; errors are dropped,
    // since a destructor has no one to tell.
    ~NewRowsFiles()
    {
        for (NewRowsFile& document : m_documents) {
            (void)document.finish();
            (void)removeFileIfExists(document.file());
        }
    }
    NewRowsFiles(const NewRowsFiles&) = delete;
    NewRowsFiles& operator=(const NewRowsFiles&) = delete;

    Status begin(const DocumentNumbers& numbers)
    {
        // Only the last document can be open; it is finished before the next one starts, and a
        // failure to finish stops the walk.
        if (!m_documents.empty()) {
            if (auto s = m_documents.back().finish(); !s)
                return s;
        }
        // A deque keeps references to the earlier documents valid when a new one is emplaced at
        // the back.
        m_documents.emplace_back(m_database, m_files, m_org, m_request);
        return m_documents.back().begin(numbers);
    }
    NewRowsFile& current() { return m_documents.back(); }
    Status finish() { return m_documents.back().finish(); }
    std::vector<std::pair<int, fs::path>> files() const
    {
        std::vector<std::pair<int, fs::path>> list;
        for (const NewRowsFile& document : m_documents)
            list.emplace_back(document.numbers().docId, document.file());
        return list;
    }
    std::vector<DocumentNumbers> numbers() const
    {
        std::vector<DocumentNumbers> list;
        for (const NewRowsFile& document : m_documents)
            list.push_back(document.numbers());
        return list;
    }

private:
    Database& m_database;
    RowsFiles& m_files;
    const OrganisationSnapshot& m_org;
    const CreationRequest& m_request;
    std::deque<NewRowsFile> m_documents;
};

struct PersonFields {
    int shared, num, serDoc, numDoc;
};

// Walks the persons as the filling does: row(k, tin) for every person that qualifies, k
// counting from 1 in each portion; nextPortion() where, after a full portion, persons are
// left to walk; step(i) after the i-th person. The first failure stops the walk.
template <class Row, class NextPortion, class Step>
Status walkPersons(DbfCursor& persons, const CreationRequest& request, Row row, NextPortion nextPortion, Step step)
{
    const PersonFields f{persons.field("SHARED"), persons.field("NUM"), persons.field("SERDOC"),
                         persons.field("NUMDOC")};
    const bool byPassport = request.period.byPassport;
    const int count = persons.recordCount();
    std::string tin;
    long long k = 1;
    for (int i = 0; i < count; ++i) {
        const RecordView person = persons.recordAt(i);
        const std::string_view num = person.bytes(f.num);
        // A person qualifies when SHARED is nonzero and NUM is empty for a by-passport period, or
        // nonempty otherwise; num.empty() == byPassport picks exactly one of the two groups.
        if (person.integer(f.shared) != 0 && num.empty() == byPassport) {
            if (byPassport) {
                // The identifier is the series followed by the number, e.g. SERDOC "AB" and NUMDOC
                // "123456" give "AB123456".
                tin.assign(person.bytes(f.serDoc));
                tin.append(person.bytes(f.numDoc));
            } else {
                tin.assign(num);
            }
            if (auto s = row(static_cast<int>(k), tin); !s)
                return s;
            ++k;
        }
        // Progress advances for every record, whether it qualifies or not, so it ends at
        // recordCount, the maximum fillWithPersons gives.
        step(i + 1);
        const bool moreToWalk = i + 1 < count;
        // A new portion begins only when k has passed portionSize and records remain. E.g.
        // portionSize 2 and five qualifying persons give rows 1,2 | 1,2 | 1, which is three
        // documents. A portionSize of 0 or less keeps one document.
        if (request.portionSize > 0 && k == request.portionSize + 1 && moreToWalk) {
            if (auto s = nextPortion(); !s)
                return s;
            k = 1;
        }
    }
    return {};
}

// How many documents the persons fill: one, and one more for every portion begun.
long long portionsNeeded(DbfCursor& persons, const CreationRequest& request)
{
    // A dry run of the same walk with rows that always succeed, so the count matches what
    // fillWithPersons will make; the example above gives 3.
    long long portions = 1;
    (void)walkPersons(
        persons, request, [](int, const std::string&) { return Status(); },
        [&portions] {
            ++portions;
            return Status();
        },
        [](int) {});
    return portions;
}

Status fillWithPersons(NewRowsFiles& documents, DbfCursor& persons, Prompter& prompter,
                       const CreationRequest& request)
{
    ProgressScope progress(prompter, "Внесення даних співробітників...", persons.recordCount());
    return walkPersons(
        persons, request, [&documents](int k, const std::string& tin) { return documents.current().addRow(k, tin); },
        [&documents]() -> Status {
            // The next document takes a docId and a docNp each one above the current document's,
            // the numbers checkNewNumbers was given the count of.
            const DocumentNumbers& last = documents.current().numbers();
            return documents.begin(DocumentNumbers{last.docId + 1, last.docNp + 1});
        },
        [&progress](int position) { progress.step(position); });
}

// The registry records of the new documents, appended after their rows are in the archive.
Status appendRecords(DbfCursor& registry, const std::vector<DocumentNumbers>& numbers,
                     const CreationRequest& request, const OrganisationSnapshot& org)
{
    // A record that fails to post is cancelled before the failure returns, so the cursor holds no
    // half-filled record; the records already posted are undone by the rollback in
    // commitNewDocuments.
    for (const DocumentNumbers& n : numbers) {
        registry.append();
        fillCard(registry, CardStamp{n, request.period.year, request.period.quarter, request.today},
                 request.period.byPassport, org);
        if (auto s = registry.post(); !s) {
            registry.cancel();
            return s;
        }
    }
    return {};
}

}  // namespace

Status commitNewDocuments(DbfCursor& registry, RowsFiles& files, const std::vector<std::pair<int, fs::path>>& rowsFiles,
                          const std::function<Status()>& appendRecords)
{
    // The snapshot and the checkpoint are both taken before storeNew, so a failure in appending or
    // flushing returns both files to this moment.
    Archive archive(files.archivePath(), registry.table().clock());
    auto before = archive.snapshot();
    if (!before)
        return before.error();
    auto point = registry.table().checkpoint();
    if (!point)
        return point.error();
    if (auto s = files.storeNew(rowsFiles); !s)
        return s;
    Status appended;
    // A DbfError thrown while filling or posting becomes an Invalid error and takes the same
    // rollback path as a returned failure.
    try {
        appended = appendRecords();
    } catch (const DbfError& e) {
        appended = makeError(ErrorCode::Invalid, e.what());
    }
    // Records count as committed only once they are flushed; a failed flush rolls back too.
    if (appended)
        appended = registry.table().flush();
    if (!appended) {
        // Neither half stays: the registry and the archive go back byte for byte.
        registry.cancel();
        (void)registry.table().rollBack(*point);
        (void)archive.restore(*before);
        registry.first();
    }
    return appended;
}

Result<std::vector<int>> createDocuments(Database& database, DbfCursor& registry, DbfCursor& persons, RowsFiles& files,
                                         Prompter& prompter, const OrganisationSnapshot& org,
                                         const CreationRequest& request)
{
    // The quarter must be 1 to 4 and the year 1 to 9999; anything else is refused before the lock
    // is taken or any file is touched.
    if (request.period.quarter < 1 || request.period.quarter > 4 || request.period.year < 1 ||
        request.period.year > 9999)
        return invalidPeriod(request.period);
    auto lock = FolderLock::exclusive(files.dataFolder());
    if (!lock)
        return lock.error();
    auto numbers = nextDocumentNumbers(registry, request.period.quarter);
    if (!numbers)
        return numbers.error();
    // PhysPersons.dbf is opened only when the caller passed no open cursor; it is moved into the
    // caller's cursor, so it stays open after the return.
    if (request.period.bringPersons && !persons.active()) {
        auto opened = DbfCursor::open(database, files.dataFolder(), "PhysPersons.dbf");
        if (!opened)
            return opened.error();
        persons = std::move(*opened);
    }
    // Every number the portions take is checked before anything is made.
    const long long portions = request.period.bringPersons ? portionsNeeded(persons, request) : 1;
    if (auto s = checkNewNumbers(registry, *numbers, portions, request.period.quarter); !s)
        return s.error();

    // Declared after the lock, so its destructor removes the temporary files before the lock is
    // released.
    NewRowsFiles documents(database, files, org, request);
    Status done = documents.begin(*numbers);
    if (done && request.period.bringPersons)
        done = fillWithPersons(documents, persons, prompter, request);
    if (done)
        done = documents.finish();
    if (!done) {
        // A full disk is told here, as creating a rows file always told it.
        if (done.error().code == ErrorCode::DiskFull)
            prompter.inform(Message::error("Недостатньо місця на диску."));
        return done.error();
    }
    // Taken while the documents are still held; the ids returned are the docIds in order of
    // creation.
    const std::vector<DocumentNumbers> made = documents.numbers();
    if (auto s = commitNewDocuments(registry, files, documents.files(),
                                    [&] { return appendRecords(registry, made, request, org); });
        !s)
        return s.error();
    std::vector<int> created;
    for (const DocumentNumbers& n : made)
        created.push_back(n.docId);
    return created;
}

}  // namespace zvit

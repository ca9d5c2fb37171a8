#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "documents/OrganisationSnapshot.h"

#include <string>
#include <string_view>

namespace zvit {

class DbfCursor;
class RecordView;

// The numbers a new document takes.
struct DocumentNumbers {
    int docId = 1;  // highest DOCID of the registry + 1
    int docNp = 1;  // highest DOCNP among the quarter's documents of any year + 1

    bool operator==(const DocumentNumbers&) const = default;
};

// The largest DOCID the program gives or takes: document numbers are kept in 32 bits.
inline constexpr long long kMaxDocId = 2147483647;

// The DOCID of a registry record, checked before it is narrowed: a record whose DOCID is
// not a number from 1 to kMaxDocId gives ErrorCode::Damaged naming the table, so a stored
// 4294967297 never stands for document 1.
Result<int> documentId(const RecordView& record, const std::string& tableName);

// Reads the whole registry with its filter off and leaves the filter off and empty, as
// the list's tree filter is applied again afterwards. The registry is not moved. Numbers
// the registry's fields cannot hold are refused as checkNewNumbers says.
Result<DocumentNumbers> nextDocumentNumbers(DbfCursor& registry, int quarter);

// The largest whole number a field of the table holds: 99 for the shipped DOCNP, N(2).
// At most kMaxDocId.
long long largestNumberIn(const DbfCursor& table, std::string_view fieldName);

// Whether `count` new documents of the quarter, numbered from `first` on, fit the
// registry's DOCID and DOCNP fields: ErrorCode::Invalid with the message to show when
// they do not, before anything is made.
Status checkNewNumbers(const DbfCursor& registry, const DocumentNumbers& first, long long count, int quarter);

// "4 Квартал 2011"
std::string periodName(int year, int quarter);
// The first day of the quarter's last month: "01.12.2011".
std::string periodDate(int year, int quarter);

// The fields every new registry record gets: the numbers, the period, today's date as
// creation and modification date, and the organisation's code, name and inspection.
struct CardStamp {
    DocumentNumbers numbers;
    int year = 0;
    int quarter = 1;
    Date today;
};

// FillCard: a new document's record, in the registry's edit buffer (the caller appends
// and posts). The head and the chief accountant come from the organisation; an
// individual's head goes to the FIZ fields, and the chief accountant only when his tax
// number differs from the head's.
void fillCard(DbfCursor& registry, const CardStamp& stamp, bool byPassport, const OrganisationSnapshot& org);

// An imported document's record: the organisation's head and chief accountant for a legal
// entity, the head alone in the FIZ fields for an individual; OZNAKA "X" when marked.
void fillImportCard(DbfCursor& registry, const CardStamp& stamp, bool marked, const OrganisationSnapshot& org);

// A copy's record: name, status and identification kind as the source's; an individual's
// head goes to RUKFIO and RUKTEL only.
struct CopiedCard {
    std::string comment;
    std::string status;
    std::string isDel;
};
void fillCopyCard(DbfCursor& registry, const CardStamp& stamp, const CopiedCard& source,
                  const OrganisationSnapshot& org);

}  // namespace zvit

/*
 * Builds the registry record and the numbers of a new, imported or copied document.
 * nextDocumentNumbers scans every record for the highest DOCID and the quarter's highest DOCNP.
 * checkNewNumbers then measures the next numbers against the field widths given by
 * largestNumberIn. The fill functions only set fields in the cursor's edit buffer: fillCommon is
 * shared by all three kinds, fillNewDocument adds the people of a created or imported document,
 * and the three public fill functions each add their own fields. documentId checks a stored DOCID
 * before it is narrowed to int.
 */
#include "documents/RegistryCard.h"

#include "store/DbfCursor.h"

#include <algorithm>
#include <cstdio>

namespace zvit {

namespace {

// The part every new record shares, a copy's included.
void fillCommon(DbfCursor& registry, const CardStamp& stamp, const OrganisationSnapshot& org)
{
    // The same date goes to both CRTDATE and MODDATE.
    const std::string today = formatShortDate(stamp.today);
    registry.setInteger("DOCID", stamp.numbers.docId);
    registry.setInteger("DOCNP", stamp.numbers.docNp);
    registry.setInteger("PERIOD", stamp.quarter);
    registry.setText("PERDATE", periodDate(stamp.year, stamp.quarter));
    registry.setInteger("CARDYEAR", stamp.year);
    registry.setText("CRTDATE", today);
    registry.setText("MODDATE", today);
    registry.setText("REP_PERNM", periodName(stamp.year, stamp.quarter));
    registry.setText("EDRPOU", org.edrpou);
    registry.setText("FIRM_NM", org.shortName);
    registry.setText("FIRM_DPAED", org.taxInspEdr);
    registry.setText("FIRM_DPANM", org.taxInspName);
    registry.setText("N1", org.legalEntity ? "X" : "");
    registry.setText("N2", org.legalEntity ? "" : "X");
}

void fillHead(DbfCursor& registry, const OrganisationSnapshot& org)
{
    registry.setText("RUKINN", org.leadIndTax);
    registry.setText("RUKFIO", org.leadFio);
    registry.setText("RUKTEL", org.leadTelW);
}

void fillAccountant(DbfCursor& registry, const OrganisationSnapshot& org)
{
    registry.setText("GBINN", org.chiefAccIn);
    registry.setText("GBFIO", org.chiefAccFi);
    registry.setText("GBTEL", org.chiefAccTe);
}

// What every new document's record says of the people, created or imported: the head
// and the chief accountant of a legal entity, an individual's head in the FIZ fields.
void fillNewDocument(DbfCursor& registry, const CardStamp& stamp, const OrganisationSnapshot& org)
{
    fillCommon(registry, stamp, org);
    registry.setText("COMMENT", "Форма 1ДФ");
    registry.setText("STATUS", "Звітний");
    if (org.legalEntity) {
        fillHead(registry, org);
        fillAccountant(registry, org);
        return;
    }
    // For an individual only the name and phone go to the FIZ fields; no tax number is written
    // here.
    registry.setText("FIZFIO", org.leadFio);
    registry.setText("FIZTEL", org.leadTelW);
}

}  // namespace

Result<int> documentId(const RecordView& record, const std::string& tableName)
{
    const int field = record.findField("DOCID");
    // A missing DOCID field reads as 0 and is refused as Damaged, with a blank shown for the
    // value.
    const long long docId = field < 0 ? 0 : record.integer(field);
    if (docId < 1 || docId > kMaxDocId)
        return makeError(ErrorCode::Damaged, "Запис таблиці " + tableName + " має неприпустимий номер документа DOCID " +
                                                 (field < 0 ? std::string() : record.display(field)) + ".");
    return static_cast<int>(docId);
}

Result<DocumentNumbers> nextDocumentNumbers(DbfCursor& registry, int quarter)
{
    // The filter is turned off and cleared so the scan counts records the list's filter would
    // hide.
    if (auto s = registry.setFiltered(false); !s)
        return s.error();
    if (auto s = registry.setFilter(DbfFilter()); !s)
        return s.error();
    const int docIdField = registry.field("DOCID");
    const int docNpField = registry.field("DOCNP");
    const int periodField = registry.field("PERIOD");
    long long highestId = 0;
    long long highestNp = 0;
    const int count = registry.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView record = registry.recordAt(i);
        // With records (DOCID 3, PERIOD 2, DOCNP 5) and (DOCID 7, PERIOD 1, DOCNP 2), quarter 2
        // gives {8, 6}.
        highestId = std::max(highestId, record.integer(docIdField));
        // The year plays no part: every year's documents of the quarter count.
        if (record.integer(periodField) == quarter)
            highestNp = std::max(highestNp, record.integer(docNpField));
    }
    // Numbers beyond what the program keeps are refused rather than wrapped onto old ones.
    if (highestId < 0 || highestId >= kMaxDocId || highestNp < 0 || highestNp >= kMaxDocId)
        return makeError(ErrorCode::Invalid, "Реєстр документів " + registry.table().fileName() +
                                                 " вже має найбільший можливий номер документа або порції; новий "
                                                 "документ не створено.");
    // The +1 follows the check against kMaxDocId, so both values fit an int.
    const DocumentNumbers next{static_cast<int>(highestId + 1), static_cast<int>(highestNp + 1)};
    if (auto s = checkNewNumbers(registry, next, 1, quarter); !s)
        return s.error();
    return next;
}

long long largestNumberIn(const DbfCursor& table, std::string_view fieldName)
{
    const DbfField& field = table.fields()[static_cast<std::size_t>(table.field(fieldName))];
    // Other field kinds get no width limit beyond kMaxDocId.
    if (field.kind != FieldKind::Numeric && field.kind != FieldKind::Float && field.kind != FieldKind::Character)
        return kMaxDocId;
    // N(5,2) leaves 5 - 2 - 1 = 2 digits, giving 99. C(10) reaches 9999999999, which the min caps
    // at kMaxDocId.
    const int digits = field.numeric() && field.decimals > 0 ? field.length - field.decimals - 1 : field.length;
    long long largest = 0;
    for (int i = 0; i < digits && largest < kMaxDocId; ++i)
        largest = largest * 10 + 9;
    return std::min(largest, kMaxDocId);
}

Status checkNewNumbers(const DbfCursor& registry, const DocumentNumbers& first, long long count, int quarter)
{
    // The sum is in long long, so a docId near the limit plus count cannot overflow. For example,
    // docNp 98 with count 3 needs 100, which exceeds 99 and is refused.
    const long long lastId = first.docId + count - 1;
    const long long largestId = largestNumberIn(registry, "DOCID");
    if (lastId > largestId)
        return makeError(ErrorCode::Invalid, "Потрібен номер документа " + std::to_string(lastId) +
                                                 ", а реєстр документів " + registry.table().fileName() +
                                                 " вміщує номери документів лише до " + std::to_string(largestId) +
                                                 ". Нічого не створено.");
    const long long lastNp = first.docNp + count - 1;
    const long long largestNp = largestNumberIn(registry, "DOCNP");
    if (lastNp > largestNp)
        return makeError(ErrorCode::Invalid, "Для " + std::to_string(quarter) + " кварталу потрібна порція № " +
                                                 std::to_string(lastNp) + ", а реєстр документів " +
                                                 registry.table().fileName() + " вміщує номери порцій лише до " +
                                                 std::to_string(largestNp) + ". Нічого не створено.");
    return {};
}

std::string periodName(int year, int quarter)
{
    return std::to_string(quarter) + " Квартал " + std::to_string(year);
}

std::string periodDate(int year, int quarter)
{
    char text[16];
    // The month is quarter * 3, zero-padded: quarter 1 gives "01.03." followed by the year.
    std::snprintf(text, sizeof text, "01.%02d.%d", quarter * 3, year);
    return text;
}

void fillCard(DbfCursor& registry, const CardStamp& stamp, bool byPassport, const OrganisationSnapshot& org)
{
    fillNewDocument(registry, stamp, org);
    // IS_DEL holds the identification kind, "1" for passport and "0" for tax number.
    registry.setText("IS_DEL", byPassport ? "1" : "0");
    // An individual's chief accountant is written only when his tax number differs from the
    // head's; equal numbers leave the GB fields unwritten.
    if (!org.legalEntity && org.chiefAccIn != org.leadIndTax)
        fillAccountant(registry, org);
}

void fillImportCard(DbfCursor& registry, const CardStamp& stamp, bool marked, const OrganisationSnapshot& org)
{
    fillNewDocument(registry, stamp, org);
    registry.setText("OZNAKA", marked ? "X" : "");
}

void fillCopyCard(DbfCursor& registry, const CardStamp& stamp, const CopiedCard& source,
                  const OrganisationSnapshot& org)
{
    fillCommon(registry, stamp, org);
    // COMMENT, STATUS and IS_DEL come from the source record; the people come from the current
    // organisation.
    registry.setText("COMMENT", source.comment);
    registry.setText("STATUS", source.status);
    registry.setText("IS_DEL", source.isDel);
    if (org.legalEntity) {
        fillHead(registry, org);
        fillAccountant(registry, org);
        return;
    }
    // A copied individual's head goes to the RUK name and phone, with no tax number and no
    // accountant.
    registry.setText("RUKFIO", org.leadFio);
    registry.setText("RUKTEL", org.leadTelW);
}

}  // namespace zvit

#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "editing/RowValueTests.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zvit {

class DbfCursor;
class RecordView;

// The header of an open document as its boxes hold it: texts, as typed.
struct HeaderValues {
    std::string staffCount;       // staff employed, WORKSH
    std::string contractCount;    // part-time and contract workers, WORKSUM
    std::string portion;          // the portion number, DOCNP
    std::optional<ReportType> reportType;  // the report type switch; none: the switch keeps its place
    std::string headTin, headName, headPhone;                    // the head of the organisation
    std::string accountantTin, accountantName, accountantPhone;  // the chief accountant
    std::string individualTin, individualName, individualPhone;  // the individual entrepreneur
    std::string rowCount;     // KK
    std::string personCount;  // KF
    std::string sheetCount;   // KA
    std::string debt;         // the tax debt sum, N9
};

// Column totals of the four amounts in ten-thousandths, as the grid's footer holds them.
struct AmountTotals {
    std::int64_t nar = 0, dox = 0, taxn = 0, taxp = 0;
    static constexpr int kScale = 4;
    bool operator==(const AmountTotals&) const = default;
};

// The registry marks of a report type: N5, N4, N3 and STATUS.
struct ReportTypeMarks {
    const char* n5;
    const char* n4;
    const char* n3;
    const char* status;
};
ReportTypeMarks reportTypeMarks(ReportType type);

// The boxes filled from a registry record, as opening a document fills them. The
// person count is not part of the record's load and comes back empty; the row count and
// the submission date are the caller's.
HeaderValues loadHeader(const RecordView& card);

// What a save writes into the current registry record. Puts the record in edit state
// and posts it; an empty tax number of the head or of the individual leaves RUKINN or
// FIZINN as they were; while automatic recalculation is off the totals written are 0.
// A debt sum that is not a number stops with ErrorCode::Conversion and leaves the record as it was.
struct SaveStamp {
    Date today;
    std::string organisationCode;
    bool autoCalc = true;
    char decimalSeparator = '.';
};
Status writeHeader(DbfCursor& card, const HeaderValues& header, const AmountTotals& totals, const SaveStamp& stamp);
// What writeHeader refuses, found without touching the record: a debt sum or a count that
// is no number (ErrorCode::Conversion), a text the record's field cannot hold exactly
// (ErrorCode::Invalid naming the field), a debt sum or a total its field cannot hold
// (ErrorCode::Invalid naming the field). A save runs it before it stores anything.
Status checkHeader(const DbfCursor& card, const HeaderValues& header, const AmountTotals& totals,
                   const SaveStamp& stamp);
// Whether the registry's total fields (TA31, TA3, TA41, TA4) can hold the totals; the
// refusal names the column and the field.
Status checkTotalsFit(const DbfCursor& card, const AmountTotals& totals);

// The debt sum box read as the save reads it: the user's decimal separator, "." or ",".
std::optional<double> readDebtSum(std::string_view text, char decimalSeparator);

// The sum text shown in a box: general format, no trailing zeros.
std::string formatGeneral(double value);

}  // namespace zvit

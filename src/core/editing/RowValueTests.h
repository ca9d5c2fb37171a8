#pragma once

#include "common/DateTime.h"
#include "common/Prompter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The report type of a document, as the header switch orders it.
enum class ReportType { Regular = 0, NewRegular = 1, Correcting = 2 };

// What the value tests need to know of the open document.
struct RowContext {
    int year = 0;
    int quarter = 1;
    ReportType reportType = ReportType::Regular;
    bool byPassport = false;     // the registry's IS_DEL is "1"
    char decimalSeparator = '.';  // the user's locale's
};

// The outcome of a typed value: stored (perhaps after a warning), refused (the field
// keeps its value), cleared, or stored and then given back its value from before the
// edit. Messages are shown in order; modified says whether the document is marked.
enum class ValueOutcome { Stored, Refused, Cleared, Restored };

struct ValueCheck {
    ValueOutcome outcome = ValueOutcome::Stored;
    std::vector<Message> messages;
    bool modified = false;
};

// Tax number or passport key of a row: stored stripped, whatever the warning.
struct TinCheck : ValueCheck {
    std::string value;
};
TinCheck DocDSNPSetText(std::string_view text, const RowContext& context);

// One of the four amounts. The value is in hundredths (the fields keep two decimals).
// At most kAmountWholeDigits digits before the separator, one fewer after a minus sign,
// wherever an amount is typed (the grid's mask, the command line, the bulk entry).
inline constexpr int kAmountWholeDigits = 9;
struct AmountCheck : ValueCheck {
    std::int64_t cents = 0;
};
AmountCheck DocDSS_NARSetText(std::string_view text, const RowContext& context);

// Income sign (1..998) and benefit sign (0..4); both accept anything in a correcting
// document of a year before 2004.
struct SignCheck : ValueCheck {
    int value = 0;
};
SignCheck DocDSOZN_DOXSetText(std::string_view text, const RowContext& context);
SignCheck DocDSOZN_PILGSetText(std::string_view text, const RowContext& context);

// Hiring (D_PRIYN) or dismissal (D_ZVILN) date. other: the row's other date; before:
// the edited field's value from before the row went into editing (what Restored gives back).
enum class RowDate { Hiring, Dismissal };
struct DateCheck : ValueCheck {
    std::optional<Date> value;  // what the field holds afterwards
};
DateCheck DocDSD_PRIYNSetText(std::string_view text, RowDate which, std::optional<Date> other,
                              std::optional<Date> before, const RowContext& context);

// Correction mark: exactly "0" or "1", as typed.
struct MarkCheck : ValueCheck {
    int value = 0;
};
MarkCheck DocDSOZNAKASetText(std::string_view text);

// Last day of the document's quarter.
Date quarterEnd(int year, int quarter);

// Two-character text of a sign: "01" for 1, "101" keeps "10".
std::string twoDigitSign(long long value);

// A passport key: two capital Ukrainian letters (not Ґ) and six digits, UTF-8.
bool validPassportKey(std::string_view utf8);

}  // namespace zvit

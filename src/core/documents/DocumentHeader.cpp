/*
 * Turns a document's header between its registry record and the texts of the header boxes.
 * loadHeader fills the boxes from a record. checkHeader tests every value against the record's
 * fields without touching the record, and writeHeader runs that check before it edits, sets and
 * posts. The helpers parse counts and the debt sum, format amounts, and try number fields in a
 * scratch buffer, so a refusal is known before any write. checkTotalsFit is the part of that check
 * that covers the four amount totals.
 */
#include "documents/DocumentHeader.h"

#include "common/StoredText.h"
#include "store/DbfCursor.h"
#include "store/FieldCodec.h"
#include "store/RecordView.h"

#include <charconv>
#include <cstdio>

namespace zvit {

namespace {

// Reads a count that wholeOrEmpty has passed. Leading blanks are skipped because from_chars does
// not skip them, and parsing stops at the first non-digit. An empty or unparsable text leaves 0,
// so " 12" gives 12 and "" gives 0.
long long wholeOrZero(const std::string& text)
{
    long long v = 0;
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// True for a text of blanks only, or of digits with blanks only at its ends. " 42 " passes, while
// "4 2", "-5" and "1.0" fail, since every character between the first and last non-blank must be a
// digit.
bool wholeOrEmpty(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return true;
    const auto last = text.find_last_not_of(' ');
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// The total fields and the amount columns they sum.
constexpr std::pair<const char*, const char*> kTotals[] = {
    {"TA31", "S_NAR"}, {"TA3", "S_DOX"}, {"TA41", "S_TAXN"}, {"TA4", "S_TAXP"}};

// Ten-thousandths as the amount they stand for, two decimals.
std::string amountText(std::int64_t scaled)
{
    const bool negative = scaled < 0;
    // Rounded half away from zero, in unsigned arithmetic so that no value overflows.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    // Four decimals become two by adding half of the hundred dropped: 12345 gives 12395 / 100 =
    // 123, shown as 1.23, and 12350 gives 124, shown as 1.24.
    magnitude = (magnitude + 50) / 100;
    std::string cents = std::to_string(magnitude % 100);
    // A one-digit remainder is padded, so 10500 becomes 105 and reads 1.05, not 1.5.
    if (cents.size() < 2)
        cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

// A number field's bytes are made in a scratch buffer: what the codec refuses there, a
// post would refuse too.
Status fitsNumber(const DbfField& field, double value)
{
    // Filled with blanks to the field's exact width, the room putNumber has in a record.
    std::string scratch(static_cast<std::size_t>(field.length), ' ');
    return field_codec::putNumber(scratch.data(), field, value);
}

Status fitsScaled(const DbfField& field, std::int64_t value, int scale)
{
    std::string scratch(static_cast<std::size_t>(field.length), ' ');
    return field_codec::putScaled(scratch.data(), field, value, scale);
}

}  // namespace

ReportTypeMarks reportTypeMarks(ReportType type)
{
    switch (type) {
    case ReportType::Regular: return {"X", "", "", "Звітний"};
    case ReportType::NewRegular: return {"", "X", "", "Новий"};
    case ReportType::Correcting: return {"", "", "X", "Уточнюючий"};
    }
    // A value outside the three cases gets the same marks as ReportType::Regular.
    return {"X", "", "", "Звітний"};
}

std::string formatGeneral(double value)
{
    char buf[64];
    // %.15g keeps up to fifteen significant digits and drops trailing zeros, so 2.0 shows as 2 and
    // 1500.5 as 1500.5.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

std::optional<double> readDebtSum(std::string_view text, char decimalSeparator)
{
    std::string t;
    // The user's separator, '.' and ',' all become '.', so both "12,5" and "12.5" read as 12.5
    // whatever the setting.
    for (char c : text)
        t += (c == decimalSeparator || c == '.' || c == ',') ? '.' : c;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    std::size_t start = 0;
    while (start < t.size() && t[start] == ' ')
        ++start;
    // Nothing, or blanks only, is no number.
    if (start == t.size())
        return std::nullopt;
    double value = 0;
    const char* first = t.data() + start;
    // from_chars takes no leading plus sign, so one is stepped over here.
    if (*first == '+')
        ++first;
    const auto [p, ec] = std::from_chars(first, t.data() + t.size(), value);
    // The whole rest must be the number: "12.5x" or "1 000" is refused rather than read in part.
    if (ec != std::errc() || p != t.data() + t.size())
        return std::nullopt;
    return value;
}

HeaderValues loadHeader(const RecordView& card)
{
    HeaderValues h;
    auto text = [&card](const char* name) {
        const int f = card.findField(name);
        return f < 0 ? std::string() : card.text(f);
    };
    h.staffCount = text("WORKSH");
    h.contractCount = text("WORKSUM");
    h.portion = text("DOCNP");
    // Checked in this order, so a record with several marks set takes the last: N3 over N4 over
    // N5. With none set, reportType stays empty.
    if (text("N5") == "X")
        h.reportType = ReportType::Regular;
    if (text("N4") == "X")
        h.reportType = ReportType::NewRegular;
    if (text("N3") == "X")
        h.reportType = ReportType::Correcting;
    // A record with the accountant's tax number is read as an organisation's, with head and
    // accountant. Without it, only the individual entrepreneur's boxes are filled.
    if (!text("GBINN").empty()) {
        h.headTin = text("RUKINN");
        h.headName = text("RUKFIO");
        h.headPhone = text("RUKTEL");
        h.accountantTin = text("GBINN");
        h.accountantName = text("GBFIO");
        h.accountantPhone = text("GBTEL");
    } else {
        h.individualTin = text("FIZINN");
        h.individualName = text("FIZFIO");
        h.individualPhone = text("FIZTEL");
    }
    const int debt = card.findField("N9");
    // A record without N9 shows a debt of 0.
    h.debt = formatGeneral(debt < 0 ? 0.0 : card.number(debt));
    h.sheetCount = text("KA");
    return h;
}

Status checkTotalsFit(const DbfCursor& card, const AmountTotals& totals)
{
    // Listed in the order of kTotals, so each total meets its own field: nar with TA31, dox with
    // TA3, taxn with TA41, taxp with TA4.
    const std::int64_t values[] = {totals.nar, totals.dox, totals.taxn, totals.taxp};
    for (std::size_t i = 0; i < std::size(kTotals); ++i) {
        const int index = card.findField(kTotals[i].first);
        // A registry without the field has nothing to overflow.
        if (index < 0)
            continue;
        const DbfField& field = card.fields()[static_cast<std::size_t>(index)];
        // A numeric field is tried through the codec at four decimals. Any other field must hold
        // the two-decimal text, for example 1234567 ten-thousandths as "123.46", six characters.
        const bool fits = field.numeric() ? static_cast<bool>(fitsScaled(field, values[i], AmountTotals::kScale))
                                          : amountText(values[i]).size() <= static_cast<std::size_t>(field.length);
        if (!fits) {
            return makeError(ErrorCode::Invalid, std::string("Сума стовпця ") + kTotals[i].second + " (" +
                                                     amountText(values[i]) + ") не вміщується в поле " +
                                                     kTotals[i].first + " реєстру документів.");
        }
    }
    return {};
}

Status checkHeader(const DbfCursor& card, const HeaderValues& header, const AmountTotals& totals,
                   const SaveStamp& stamp)
{
    // Parsed first. writeHeader parses the same text again and relies on it having a value.
    const auto debt = readDebtSum(header.debt, stamp.decimalSeparator);
    if (!debt) {
        return makeError(ErrorCode::Conversion,
                         "'" + header.debt + "' не є правильним числом (поле \"Сума под. боргу\").");
    }
    for (const std::string* count : {&header.staffCount, &header.contractCount, &header.portion, &header.rowCount,
                                     &header.personCount, &header.sheetCount}) {
        // A count of blanks only passes here. WORKSH, WORKSUM and DOCNP then store it as 0.
        if (!wholeOrEmpty(*count))
            return makeError(ErrorCode::Conversion, "'" + *count + "' не є правильним цілим числом.");
    }
    // A text the record cannot hold exactly is refused, as the cards refuse it, never cut.
    const std::pair<const char*, const std::string*> texts[] = {
        {"RUKINN", &header.headTin},         {"RUKFIO", &header.headName},
        {"RUKTEL", &header.headPhone},       {"GBINN", &header.accountantTin},
        {"GBFIO", &header.accountantName},   {"GBTEL", &header.accountantPhone},
        {"FIZINN", &header.individualTin},   {"FIZFIO", &header.individualName},
        {"FIZTEL", &header.individualPhone}, {"KK", &header.rowCount},
        {"KF", &header.personCount},         {"KA", &header.sheetCount},
        {"WORKSH", &header.staffCount},      {"WORKSUM", &header.contractCount},
        {"DOCNP", &header.portion},
    };
    for (const auto& [name, value] : texts) {
        const int index = card.findField(name);
        if (index < 0)
            continue;
        const DbfField& field = card.fields()[static_cast<std::size_t>(index)];
        std::string_view text = *value;
        if (field.numeric()) {
            // Digits only, checked above; leading blanks and zeros take no room.
            const auto first = text.find_first_not_of(" 0");
            // So "007" takes one place and "000" none; trailing blanks are dropped next.
            text = first == std::string_view::npos ? std::string_view() : text.substr(first);
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
        }
        if (auto refusal = storedTextRefusal(name, text, static_cast<std::size_t>(field.length)))
            return makeError(ErrorCode::Invalid, *refusal);
    }
    if (const int index = card.findField("N9"); index >= 0) {
        const DbfField& field = card.fields()[static_cast<std::size_t>(index)];
        // Only a numeric N9 is tried; the debt as a double goes through the same scratch write a
        // post would make.
        if (field.numeric()) {
            if (auto s = fitsNumber(field, *debt); !s)
                return makeError(ErrorCode::Invalid, s.error().message + " (поле \"Сума под. боргу\").");
        }
    }
    // Totals are tested only with automatic recalculation on, since writeHeader writes them only
    // then.
    return stamp.autoCalc ? checkTotalsFit(card, totals) : Status();
}

Status writeHeader(DbfCursor& card, const HeaderValues& header, const AmountTotals& totals, const SaveStamp& stamp)
{
    // Every value is checked first: a bad one must leave the record untouched.
    if (auto s = checkHeader(card, header, totals, stamp); !s)
        return s;
    // checkHeader has just read this same text, so the optional holds a value where it is
    // dereferenced below.
    const auto debt = readDebtSum(header.debt, stamp.decimalSeparator);
    // edit comes only after the check, so a refusal never leaves the cursor in edit state.
    if (auto s = card.edit(); !s)
        return s;
    // Every save stamps MODDATE with the save's date and EDRPOU with the organisation code.
    card.setDate("MODDATE", stamp.today);
    card.setText("EDRPOU", stamp.organisationCode);
    card.setInteger("WORKSH", wholeOrZero(header.staffCount));
    card.setInteger("WORKSUM", wholeOrZero(header.contractCount));
    card.setInteger("DOCNP", wholeOrZero(header.portion));
    // A header with no report type chosen writes the Regular marks.
    const ReportTypeMarks marks = reportTypeMarks(header.reportType.value_or(ReportType::Regular));
    card.setText("N5", marks.n5);
    card.setText("N4", marks.n4);
    card.setText("N3", marks.n3);
    card.setText("STATUS", marks.status);
    if (!header.headTin.empty())
        card.setText("RUKINN", header.headTin);
    card.setText("RUKFIO", header.headName);
    card.setText("RUKTEL", header.headPhone);
    card.setText("GBINN", header.accountantTin);
    card.setText("GBFIO", header.accountantName);
    card.setText("GBTEL", header.accountantPhone);
    card.setText("FIZFIO", header.individualName);
    card.setText("FIZTEL", header.individualPhone);
    card.setText("KK", header.rowCount);
    card.setText("KF", header.personCount);
    card.setText("KA", header.sheetCount);
    if (!header.individualTin.empty())
        card.setText("FIZINN", header.individualTin);
    card.setNumber("N9", *debt);
    const AmountTotals written = stamp.autoCalc ? totals : AmountTotals{};
    card.setScaled("TA31", written.nar, AmountTotals::kScale);
    card.setScaled("TA3", written.dox, AmountTotals::kScale);
    card.setScaled("TA41", written.taxn, AmountTotals::kScale);
    card.setScaled("TA4", written.taxp, AmountTotals::kScale);
    return card.post();
}

}  // namespace zvit

/*
 * Helpers the command line uses to read its words and to write and print table records.
 * parseFieldArgs splits FIELD=VALUE words into FieldArgs, which writeFieldArg then writes into a
 * cursor one at a time; printCsv uses csvValue for every cell. The ranged parseWholeNumber builds
 * on the plain one, and parseRowList builds on the ranged one.
 */
#include "FieldArgs.h"

#include "common/StoredText.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"

#include <algorithm>
#include <charconv>

namespace zvit {

// A value without a comma, quote, CR or LF is returned as it is; otherwise it is wrapped in quotes
// and each inner quote is doubled, so a"b,c becomes "a""b,c".
std::string csvValue(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::optional<long long> parseWholeNumber(std::string_view text)
{
    long long value = 0;
    // from_chars takes a leading '-' but not a '+' or spaces. An overflow gives
    // result_out_of_range and a stray character leaves ptr short, so both "99999999999999999999"
    // and "12x" give nothing.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

Result<long long> parseWholeNumber(std::string_view text, const WholeArg& arg)
{
    const std::string name(arg.name);
    std::string_view digits = text;
    // The sign is stripped only to check that the rest is digits, and a '+' is then refused
    // anyway. So "+5" is a Conversion error, while "-5" goes on to the bounds check.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    const bool allDigits =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits || (!text.empty() && text.front() == '+'))
        return makeError(ErrorCode::Conversion, name + ": \"" + std::string(text) + "\" не є цілим числом");
    // An all-digit text too long for long long fails here and is reported as out of bounds
    // (Invalid), not as a Conversion error.
    const auto value = parseWholeNumber(text);
    if (!value || *value < arg.low || *value > arg.high)
        return makeError(ErrorCode::Invalid, name + ": " + std::string(text) + " поза межами " +
                                                 std::to_string(arg.low) + ".." + std::to_string(arg.high));
    return *value;
}

Result<std::vector<int>> parseRowList(std::string_view text, int rowCount)
{
    std::vector<int> positions;
    // "all" is accepted even when rowCount is 0 and then gives an empty list; any other text needs
    // at least one row.
    if (text == "all") {
        for (int i = 0; i < rowCount; ++i)
            positions.push_back(i);
        return positions;
    }
    if (rowCount <= 0)
        return makeError(ErrorCode::Invalid, "ROWS: у документі немає рядків");
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        if (part.empty())
            return makeError(ErrorCode::Invalid, "ROWS: порожня частина в \"" + std::string(text) + "\"");
        // The dash is searched for from index 1, so a leading '-' stays with the first number.
        // "-2" is then read as a negative number and refused by the bounds, and "3--5" is refused
        // because its end is -5.
        const std::size_t dash = part.find('-', 1);
        const WholeArg rows{"ROWS", 1, rowCount};
        auto from = parseWholeNumber(part.substr(0, dash), rows);
        if (!from)
            return from.error();
        auto to = static_cast<int>(*from);
        if (dash != std::string_view::npos) {
            auto end = parseWholeNumber(part.substr(dash + 1), rows);
            if (!end)
                return end.error();
            if (*end < *from)
                return makeError(ErrorCode::Invalid, "ROWS: проміжок " + std::string(part) + " іде у зворотному порядку");
            to = static_cast<int>(*end);
        }
        for (auto row = static_cast<int>(*from); row <= to; ++row)
            positions.push_back(row - 1);
        if (comma == std::string_view::npos)
            break;
        // A trailing comma leaves an empty rest, and that empty part is refused on the next turn.
        // For example, with rowCount 9, "5-7,2,6" gathers 4,5,6,1,5, which becomes 1,4,5,6 after
        // the sort and unique below.
        rest.remove_prefix(comma + 1);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

Result<std::vector<FieldArg>> parseFieldArgs(const CliArgs& words)
{
    std::vector<FieldArg> args;
    for (const std::string& word : words) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            return makeError(ErrorCode::Invalid, "очікується ПОЛЕ=ЗНАЧЕННЯ, а не \"" + word + "\"");
        args.push_back({word.substr(0, eq), word.substr(eq + 1)});
    }
    return args;
}

// The card's box limit is checked first, even for an empty value. An empty value then clears the
// field without any type check, and a Character field is checked against its length and stored
// text. A numeric field without decimals must parse as a whole number and is set as an integer;
// anything else is set as text, with a DbfError turned into Invalid.
Result<std::string> writeFieldArg(DbfCursor& cursor, const FieldArg& arg, const std::vector<BoxLimit>& limits)
{
    const int index = cursor.findField(arg.field);
    if (index < 0)
        return makeError(ErrorCode::NotFound, "поля " + arg.field + " немає в таблиці " + cursor.table().fileName());
    const DbfField& field = cursor.fields()[static_cast<std::size_t>(index)];
    if (const BoxLimit* limit = findBoxLimit(limits, field.name)) {
        if (auto refusal = limit->refusal(arg.value))
            return makeError(ErrorCode::Invalid, *refusal);
    }
    if (arg.value.empty()) {
        cursor.setNull(index);
        return field.name;
    }
    if (field.kind == FieldKind::Character) {
        if (auto refusal = storedTextRefusal(field.name, arg.value, static_cast<std::size_t>(field.length)))
            return makeError(ErrorCode::Invalid, *refusal);
        cursor.setText(index, arg.value);
        return field.name;
    }
    try {
        if (field.numeric() && field.decimals == 0) {
            const auto number = parseWholeNumber(arg.value);
            if (!number)
                return makeError(ErrorCode::Conversion, field.name + ": \"" + arg.value + "\" не є цілим числом");
            cursor.setInteger(index, *number);
        } else {
            cursor.setText(index, arg.value);
        }
    } catch (const DbfError& e) {
        return makeError(ErrorCode::Invalid, e.what());
    }
    return field.name;
}

// Records are read by position from 0 to recordCount - 1, and the RECNO column comes from recNoAt
// for the same position.
void printCsv(std::ostream& out, DbfCursor& cursor)
{
    const auto& fields = cursor.fields();
    out << "RECNO";
    for (const DbfField& f : fields)
        out << "," << f.name;
    out << "\n";
    const int count = cursor.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView record = cursor.recordAt(i);
        out << cursor.recNoAt(i);
        for (std::size_t f = 0; f < fields.size(); ++f)
            out << "," << csvValue(record.display(static_cast<int>(f)));
        out << "\n";
    }
}

}  // namespace zvit

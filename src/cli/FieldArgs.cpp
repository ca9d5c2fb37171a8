#include "FieldArgs.h"

#include "common/CodePage.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"

#include <algorithm>
#include <charconv>

namespace zvit {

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
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

Result<int> parseIntArgument(std::string_view name, std::string_view text, int lowest, int highest)
{
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ptr != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return makeError(ErrorCode::Invalid, std::string(name) + ": \"" + std::string(text) + "\" не є цілим числом");
    if (ec == std::errc::result_out_of_range || value < lowest || value > highest)
        return makeError(ErrorCode::Invalid, std::string(name) + ": " + std::string(text) + " поза межами " +
                                                 std::to_string(lowest) + ".." + std::to_string(highest));
    return static_cast<int>(value);
}

Result<std::vector<int>> parseRowList(std::string_view text, int rowCount)
{
    std::vector<int> positions;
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
        const std::size_t dash = part.find('-', 1);
        auto from = parseIntArgument("ROWS", part.substr(0, dash), 1, rowCount);
        if (!from)
            return from.error();
        int to = *from;
        if (dash != std::string_view::npos) {
            auto end = parseIntArgument("ROWS", part.substr(dash + 1), 1, rowCount);
            if (!end)
                return end.error();
            if (*end < *from)
                return makeError(ErrorCode::Invalid, "ROWS: проміжок " + std::string(part) + " іде у зворотному порядку");
            to = *end;
        }
        for (int row = *from; row <= to; ++row)
            positions.push_back(row - 1);
        if (comma == std::string_view::npos)
            break;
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
        if (!fitsCp1251(arg.value))
            return makeError(ErrorCode::Invalid, field.name + ": символи поза кодуванням Windows-1251");
        if (static_cast<int>(utf8ToCp1251(arg.value).size()) > field.length)
            return makeError(ErrorCode::Invalid,
                             field.name + ": не більше " + std::to_string(field.length) + " символів");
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

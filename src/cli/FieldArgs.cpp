#include "FieldArgs.h"

#include "common/StoredText.h"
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

Result<long long> parseWholeNumber(std::string_view text, const WholeArg& arg)
{
    const std::string name(arg.name);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    const bool allDigits =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits || (!text.empty() && text.front() == '+'))
        return makeError(ErrorCode::Conversion, name + ": \"" + std::string(text) + "\" не є цілим числом");
    const auto value = parseWholeNumber(text);
    if (!value || *value < arg.low || *value > arg.high)
        return makeError(ErrorCode::Invalid, name + ": " + std::string(text) + " поза межами " +
                                                 std::to_string(arg.low) + ".." + std::to_string(arg.high));
    return *value;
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

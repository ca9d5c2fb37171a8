/*
 * Turns typed selection conditions into typed DbfFilter terms and applies them to the open rows.
 * add checks the field against its own table and the operator against the field's kind, then
 * parses the text into a FieldValue of that kind. addDate and addWord are other ways into the same
 * checks. selectByConditions switches the filter on, records the record numbers that pass,
 * switches it off and turns them into positions among all rows, all with the row reactions
 * suspended.
 */
#include "editing/RowConditions.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "common/TextTrim.h"
#include "editing/RowReactions.h"
#include "editing/RowValueTests.h"
#include "store/DbfCursor.h"

#include <algorithm>
#include <charconv>

namespace zvit {

namespace {

// The kind decides how add parses the typed text and, for Text and Mark, that only = is accepted.
enum class ValueKind { Whole, Amount, Day, Text, Mark };

struct ConditionField {
    const char* name;
    ValueKind kind;
};

// Only these fields can take a condition; names from the user are upper-cased before matching.
constexpr ConditionField kConditionFields[] = {
    {"NP", ValueKind::Whole},       {"TIN", ValueKind::Text},      {"S_NAR", ValueKind::Amount},
    {"S_DOX", ValueKind::Amount},   {"S_TAXN", ValueKind::Amount}, {"S_TAXP", ValueKind::Amount},
    {"OZN_DOX", ValueKind::Whole},  {"D_PRIYN", ValueKind::Day},   {"D_ZVILN", ValueKind::Day},
    {"OZN_PILG", ValueKind::Whole}, {"OZNAKA", ValueKind::Mark},
};

const ConditionField* conditionField(std::string_view name)
{
    const std::string upper = upperCp1251(name);
    for (const ConditionField& f : kConditionFields) {
        if (upper == f.name)
            return &f;
    }
    return nullptr;
}

Error refusal(const std::string& field, const std::string& why)
{
    return makeError(ErrorCode::Invalid, "Умова для поля " + field + ": " + why);
}

// LessOrEqual and GreaterOrEqual fail the first test, so the <= and >= that addWord recognises are
// refused here.
Status checkOperator(const ConditionField& f, CompareOp op)
{
    const bool known = op == CompareOp::Equal || op == CompareOp::Greater || op == CompareOp::Less ||
                       op == CompareOp::NotEqual;
    if (!known)
        return refusal(f.name, "можна лише =, >, < або <>.");
    if ((f.kind == ValueKind::Text || f.kind == ValueKind::Mark) && op != CompareOp::Equal)
        return refusal(f.name, "можна лише =.");
    return {};
}

}  // namespace

// Rejections come in order: unknown field, operator, empty text, then a value the kind cannot
// parse. Nothing reaches m_filter unless all of them pass.
Status RowConditions::add(std::string_view fieldName, CompareOp op, std::string_view typed)
{
    const ConditionField* f = conditionField(fieldName);
    if (!f) {
        return makeError(ErrorCode::Invalid, "Поле " + std::string(fieldName) +
                                                 " не бере участі у відборі; можна: NP, TIN, S_NAR, S_DOX, S_TAXN, "
                                                 "S_TAXP, OZN_DOX, D_PRIYN, D_ZVILN, OZN_PILG, OZNAKA.");
    }
    if (auto s = checkOperator(*f, op); !s)
        return s;
    const std::string_view text = trimBlanks(typed);
    if (text.empty())
        return refusal(f->name, "не вказано значення.");
    FieldValue value;
    switch (f->kind) {
    case ValueKind::Whole:
    case ValueKind::Mark: {
        long long n = 0;
        // from_chars must consume the whole text, so "12a", "1.5" and a leading "+" are all
        // refused.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size())
            return refusal(f->name, "\"" + std::string(text) + "\" не є цілим числом.");
        if (f->kind == ValueKind::Mark && n != 0 && n != 1)
            return refusal(f->name, "0 (доданий запис) або 1 (вилучений запис).");
        value = n;
        break;
    }
    case ValueKind::Amount: {
        // The text is parsed as the grid parses an amount, with a default RowContext. The cents
        // become a decimal value, so "5000,50" gives 500050 and then 5000.5.
        const AmountCheck amount = DocDSS_NARSetText(text, RowContext{});
        if (amount.outcome == ValueOutcome::Refused)
            return refusal(f->name, "\"" + std::string(text) + "\" не є сумою.");
        value = static_cast<double>(amount.cents) / 100.0;
        break;
    }
    case ValueKind::Day: {
        const auto date = parseShortDate(text);
        if (!date)
            return refusal(f->name, "\"" + std::string(text) + "\" не є датою дд.мм.рррр.");
        value = *date;
        break;
    }
    case ValueKind::Text:
        if (!fitsCp1251(text))
            return refusal(f->name, "символи поза кодуванням Windows-1251.");
        value = std::string(text);
        break;
    }
    m_filter.where(f->name, op, std::move(value));
    return {};
}

// The date arrives already parsed, so only the field's kind and the operator are checked.
Status RowConditions::addDate(std::string_view fieldName, CompareOp op, const Date& date)
{
    const ConditionField* f = conditionField(fieldName);
    if (!f || f->kind != ValueKind::Day)
        return makeError(ErrorCode::Invalid, "Поле " + std::string(fieldName) + " не є датою рядка.");
    if (auto s = checkOperator(*f, op); !s)
        return s;
    m_filter.where(f->name, op, date);
    return {};
}

Status RowConditions::addWord(std::string_view word)
{
    // The first =, < or > splits the field from the operator, so "TIN=1234567890" gives field
    // "TIN", Equal and "1234567890". A sign at position 0 leaves no field name.
    const std::size_t at = word.find_first_of("=<>");
    if (at == std::string_view::npos || at == 0) {
        return makeError(ErrorCode::Invalid,
                         "Умова \"" + std::string(word) + "\": очікується ПОЛЕ, знак (=, >, <, <>) і значення.");
    }
    const std::string_view field = trimBlanks(word.substr(0, at));
    std::string_view rest = word.substr(at);
    CompareOp op = CompareOp::Equal;
    // <> is tested before a single <, so that ">" is not left at the start of the value.
    if (rest.substr(0, 2) == "<>") {
        op = CompareOp::NotEqual;
        rest.remove_prefix(2);
    } else if (rest.substr(0, 2) == "<=" || rest.substr(0, 2) == ">=") {
        op = rest[0] == '<' ? CompareOp::LessOrEqual : CompareOp::GreaterOrEqual;
        rest.remove_prefix(2);
    } else {
        op = rest[0] == '<' ? CompareOp::Less : rest[0] == '>' ? CompareOp::Greater : CompareOp::Equal;
        rest.remove_prefix(1);
    }
    return add(field, op, rest);
}

Result<std::vector<int>> selectByConditions(RowReactions& reactions, const DbfFilter& filter, Prompter& prompter,
                                            RowsSuspension::Suspender suspend)
{
    DbfCursor& rows = reactions.rows();
    if (!rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    if (auto s = reactions.postRow(); !s)
        return s.error();
    // When recNo() gives 0, FilterOff does not move the data set back.
    const std::uint32_t stoodOn = rows.recNo();

    std::vector<int> positions;
    {
        RowsSuspension suspension(reactions, std::move(suspend));
        // Whatever happens below, every row shows again and the data set is back on its row
        // before the reactions resume: resuming recounts the footer sums and lets the grid
        // take its rows again, which under the filter would be those of the rows that passed.
        struct FilterOff {
            // It is declared after suspension, so it is destroyed before it, which gives the order
            // the comment above asks for.
            DbfCursor& rows;
            std::uint32_t recNo;
            ~FilterOff()
            {
                (void)rows.setFiltered(false);
                if (recNo != 0)
                    rows.moveToRecNo(recNo);
            }
        } filterOff{rows, stoodOn};

        if (auto s = rows.setFilter(filter); !s)
            return s.error();
        if (auto s = rows.setFiltered(true); !s)
            return s.error();
        // Record numbers are taken while the filter is on, since positions under the filter differ
        // from positions among all rows.
        std::vector<std::uint32_t> passed;
        const int count = rows.recordCount();
        passed.reserve(static_cast<std::size_t>(count));
        for (int position = 0; position < count; ++position)
            passed.push_back(rows.recNoAt(position));
        if (auto s = rows.setFiltered(false); !s)
            return s.error();
        // Both lists run in record order: one walk turns record numbers into positions.
        positions.reserve(passed.size());
        const int all = rows.recordCount();
        std::size_t next = 0;
        // Example: passed {3, 7} over all record numbers {1, 3, 5, 7} gives positions {1, 3}. The
        // walk stops once every passed row is found.
        for (int position = 0; position < all && next < passed.size(); ++position) {
            if (rows.recNoAt(position) == passed[next]) {
                positions.push_back(position);
                ++next;
            }
        }
    }
    // The message comes after the block, so the filter is off and the reactions have resumed. Zero
    // matches still report a count of 0.
    prompter.inform(Message::information("Виділено записів: " + std::to_string(positions.size())));
    return positions;
}

}  // namespace zvit

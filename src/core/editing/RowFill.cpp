/*
 * Collects values for a bulk fill and writes them into chosen rows. RowFill keeps one optional
 * FieldValue per slot of RowFill::kFields: set parses typed text by slot and stores it, and
 * setDate stores a picked date. fillRows checks with fits that every value fits its table field
 * and posts the row in editing. It then resolves the field indexes once with targets. For each
 * chosen row, found by record number, it edits, writes with writeInto and posts under a
 * BulkRowWork frame.
 */
#include "editing/RowFill.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "common/TextTrim.h"
#include "editing/BulkRowWork.h"
#include "editing/RowReactions.h"
#include "editing/RowSelection.h"
#include "store/DbfCursor.h"
#include "store/FieldCodec.h"

#include <charconv>

namespace zvit {

namespace {

// These are slot numbers into RowFill::kFields. set, fits and writeInto decide how to parse and
// write a value by these numbers alone, so they must match that list's order.
constexpr std::size_t kTin = 0;
constexpr std::size_t kFirstAmount = 1;
constexpr std::size_t kLastAmount = 4;
constexpr std::size_t kIncomeSign = 5;
constexpr std::size_t kHiring = 6;
constexpr std::size_t kDismissal = 7;
constexpr std::size_t kBenefitSign = 8;
constexpr std::size_t kMark = 9;

// Gives the position in kFields of the name upper-cased in Windows-1251, or none.
std::optional<std::size_t> fieldSlot(std::string_view name)
{
    const std::string upper = upperCp1251(name);
    for (std::size_t i = 0; i < RowFill::kFields.size(); ++i) {
        if (upper == RowFill::kFields[i])
            return i;
    }
    return std::nullopt;
}

Error refusal(std::size_t slot, const std::string& why)
{
    return makeError(ErrorCode::Invalid, std::string("Поле ") + RowFill::kFields[slot] + ": " + why);
}

}  // namespace

Status RowFill::set(std::string_view field, std::string_view typed)
{
    const auto slot = fieldSlot(field);
    if (!slot) {
        return makeError(ErrorCode::Invalid, "Поле " + std::string(field) +
                                                 " не заповнюється; можна: TIN, S_NAR, S_DOX, S_TAXN, S_TAXP, "
                                                 "OZN_DOX, D_PRIYN, D_ZVILN, OZN_PILG, OZNAKA.");
    }
    const std::string_view text = trimBlanks(typed);
    if (text.empty())
        return refusal(*slot, "не вказано значення.");
    const std::size_t i = *slot;
    if (i == kTin) {
        // At most ten ASCII digits are allowed, kept as text so that leading zeros survive.
        if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos)
            return refusal(i, "лише цифри, не більше 10.");
        m_values[i] = FieldValue{std::string(text)};
    } else if (i >= kFirstAmount && i <= kLastAmount) {
        // Read as the grid reads an amount; its warning about a million is not the bulk entry's.
        const AmountCheck amount = DocDSS_NARSetText(text, RowContext{});
        if (amount.outcome == ValueOutcome::Refused) {
            // A number too large for an amount says so; anything else is no amount at all.
            const bool tooLarge = !amount.messages.empty() &&
                                  amount.messages.front().text.find("завелика") != std::string::npos;
            // Too large is recognised by the word "завелика" in the first message of the amount
            // check. With no messages, the text counts as no amount.
            return refusal(i, "\"" + std::string(text) + "\" " +
                                  (tooLarge ? "— завелика сума: до коми не більше 9 цифр (у від'ємній — 8)."
                                            : "не є сумою."));
        }
        // The amount is stored as whole cents, so "1234,56" becomes 123456; fits and writeInto
        // apply a scale of two decimals.
        m_values[i] = FieldValue{static_cast<long long>(amount.cents)};
    } else if (i == kIncomeSign || i == kBenefitSign) {
        // The income sign may be 0…999 and the benefit sign 0…99. from_chars must consume all the
        // text, so signs, inner blanks and decimals are refused.
        const long long limit = i == kIncomeSign ? 999 : 99;
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > limit) {
            return refusal(i, "\"" + std::string(text) + "\" не є цілим числом від 0 до " + std::to_string(limit) +
                                  ".");
        }
        m_values[i] = FieldValue{value};
    } else if (i == kHiring || i == kDismissal) {
        const auto date = parseShortDate(text);
        if (!date)
            return refusal(i, "\"" + std::string(text) + "\" не є датою дд.мм.рррр.");
        m_values[i] = FieldValue{*date};
    } else if (i == kMark) {
        // Only the exact text counts, so "00" or "01" is refused even though it reads as a number.
        if (text != "0" && text != "1")
            return refusal(i, "0 (доданий запис) або 1 (вилучений запис).");
        m_values[i] = FieldValue{text == "1" ? 1LL : 0LL};
    }
    return {};
}

// Overwrites any typed value in the same date slot.
void RowFill::setDate(RowDate which, const Date& date)
{
    m_values[which == RowDate::Hiring ? kHiring : kDismissal] = FieldValue{date};
}

bool RowFill::empty() const
{
    for (const auto& v : m_values) {
        if (v)
            return false;
    }
    return true;
}

std::vector<std::string> RowFill::fields() const
{
    std::vector<std::string> given;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i])
            given.emplace_back(kFields[i]);
    }
    return given;
}

// A dry run of every write before any row changes. Each number is encoded by field_codec into a
// blank buffer of the field's length, so a refusal here leaves the document untouched.
Status RowFill::fits(const std::vector<DbfField>& fields) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i])
            continue;
        const DbfField* field = nullptr;
        for (const DbfField& f : fields) {
            if (upperCp1251(f.name) == kFields[i])
                field = &f;
        }
        if (!field)
            return refusal(i, "такого поля немає в таблиці рядків.");
        std::string scratch(static_cast<std::size_t>(field->length), ' ');
        const FieldValue& value = *m_values[i];
        Status put;
        // Amounts go in with two decimals and other numbers as integers. Dates are not tested, so
        // put stays successful for them.
        if (const auto* n = std::get_if<long long>(&value)) {
            put = i >= kFirstAmount && i <= kLastAmount ? field_codec::putScaled(scratch.data(), *field, *n, 2)
                                                        : field_codec::putInteger(scratch.data(), *field, *n);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            // Text length is compared in bytes; TIN holds only digits, so bytes and characters
            // agree.
            if (static_cast<int>(s->size()) > field->length)
                put = makeError(ErrorCode::Invalid, "");
        }
        if (!put)
            return refusal(i, "значення не вміщується в поле.");
    }
    return {};
}

// Indexes are resolved once per fill. -1 marks an empty slot, which writeInto never reads because
// it skips those slots.
RowFill::Targets RowFill::targets(const DbfCursor& rows) const
{
    Targets targets;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        targets[i] = m_values[i] ? rows.field(kFields[i]) : -1;
    return targets;
}

// Needs the cursor in edit state and targets from the same rows, as fillRows provides. It
// dispatches on the variant held in each slot.
void RowFill::writeInto(DbfCursor& rows, const Targets& targets) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i])
            continue;
        const FieldValue& value = *m_values[i];
        const int field = targets[i];
        if (const auto* n = std::get_if<long long>(&value)) {
            if (i >= kFirstAmount && i <= kLastAmount)
                rows.setScaled(field, *n, 2);
            else
                rows.setInteger(field, *n);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            rows.setText(field, *s);
        } else if (const auto* d = std::get_if<Date>(&value)) {
            rows.setDate(field, *d);
        }
    }
}

Result<int> fillRows(RowReactions& reactions, const std::vector<int>& positions, const RowFill& fill,
                     Prompter& prompter, RowsSuspension::Suspender suspend)
{
    DbfCursor& rows = reactions.rows();
    if (!rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    // fits comes first, so a value too long for its field is refused before anything, even the
    // pending row, is written.
    if (auto s = fill.fits(rows.fields()); !s)
        return s.error();
    // A row the user left in editing is written first, as moving off it would; a new one
    // then has its place among the rows.
    if (auto s = reactions.postRow(); !s)
        return s.error();
    // Positions are checked after the post, so they are valid against the rows as they now stand.
    if (auto s = checkRowPositions(rows, positions); !s)
        return s.error();
    // By record number: a position would move if a row went away meanwhile.
    std::vector<std::uint32_t> recNos;
    recNos.reserve(positions.size());
    for (int position : positions)
        recNos.push_back(rows.recNoAt(position));

    const RowFill::Targets targets = fill.targets(rows);
    const int count = static_cast<int>(recNos.size());
    BulkRowWork work(reactions, prompter, "Внесення даних...", count, std::move(suspend));
    for (int i = 0; i < count; ++i) {
        // A row missing by record number ends the fill, and the rows already filled stay. The
        // message names the 1-based position.
        if (!rows.moveToRecNo(recNos[static_cast<std::size_t>(i)]))
            return makeError(ErrorCode::NotFound, "Рядка " + std::to_string(positions[static_cast<std::size_t>(i)] + 1) +
                                                      " більше немає в документі.");
        if (auto s = rows.edit(); !s)
            return s.error();
        fill.writeInto(rows, targets);
        if (auto s = rows.post(); !s)
            return s.error();
        work.changed();
        work.step(i + 1);
    }
    if (auto s = work.finish(); !s)
        return s.error();
    // The count is of the rows given, and all of them have been written once this line is reached.
    prompter.inform(Message::information("Заповнено записів: " + std::to_string(count)));
    return count;
}

}  // namespace zvit

/*
 * Runs the document check over the open rows and finds the row an entry names. checkDocument posts
 * any pending edit, builds one DocumentCheck from the rows file's fields, the row context and the
 * benefit pairs, and passes it every record in data set order under a BulkRowWork frame,
 * collecting CheckEntry values. The constructor resolves every field index first, so a missing
 * field throws before any row is read. The duplicate test keeps state across rows in an
 * open-addressing table over one text buffer, so all rows of a document go through the same
 * object.
 */
#include "editing/DocumentCheck.h"

#include "common/CodePage.h"
#include "editing/BenefitPairs.h"
#include "editing/BulkRowWork.h"
#include "editing/RowReactions.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/RecordView.h"

#include <functional>

namespace zvit {

namespace {

// row.scaled(field, 4) gives the amount times 10 000, so 1 000 000.00 becomes 10 000 000 000, and
// only a larger value raises the remark.
constexpr std::int64_t kMillion = 1'000'000LL * 10'000;  // in ten-thousandths

const char* const kAmountTexts[4] = {
    "Поле 'нараховано доходу' має значення більше 1 млн.грн.",
    "Поле 'виплачено доходу' має значення більше 1 млн.грн.",
    "Поле 'нараховано податку' має значення більше 1 млн.грн.",
    "Поле 'перераховано податку' має значення більше 1 млн.грн.",
};

// Names are compared upper-cased in Windows-1251. The DbfError thrown for a missing field becomes
// an ErrorCode::Damaged result in checkDocument.
int requireField(const std::vector<DbfField>& fields, const char* name)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (upperCp1251(fields[i].name) == name)
            return static_cast<int>(i);
    }
    throw DbfError(std::string("Поле ") + name + " не знайдено в таблиці рядків");
}

// A number field as the data set gives its text: empty when the field is.
std::string numberText(const RecordView& row, int field)
{
    return row.isNull(field) ? std::string() : std::to_string(row.integer(field));
}

}  // namespace

// Text that is not exactly ten ASCII digits passes. Example: a weighted sum of 21 gives 21 % 11 =
// 10, then 10 % 10 = 0, so the tenth digit must be 0.
bool taxNumberCheckDigitValid(std::string_view tin)
{
    if (tin.size() != 10 || tin.find_first_not_of("0123456789") != std::string_view::npos)
        return true;
    static constexpr int weights[9] = {-1, 5, 7, 9, 4, 6, 10, 5, 7};
    int sum = 0;
    for (std::size_t i = 0; i < 9; ++i)
        sum += weights[i] * (tin[i] - '0');
    // The weight -1 can make sum negative, and then % gives a negative remainder. Adding 11 and
    // reducing again maps it into 0…10, so -3 becomes 8.
    const int check = ((sum % 11) + 11) % 11 % 10;
    return check == tin[9] - '0';
}

// m_slots gets the smallest power of two that is at least 64 and at least twice expectedRows,
// which firstRowOf's masking needs. For 100 rows it goes 64, 128, 256.
DocumentCheck::DocumentCheck(const std::vector<DbfField>& fields, const RowContext& context,
                             const BenefitPairs& pairs, std::size_t expectedRows)
    : m_context(context), m_quarterEnd(quarterEnd(context.year, context.quarter)), m_pairs(pairs)
{
    std::size_t slots = 64;
    while (slots < 2 * expectedRows)
        slots *= 2;
    m_slots.assign(slots, 0);
    m_firstRows.reserve(expectedRows);
    m_texts.reserve(expectedRows * 24);
    m_f.np = requireField(fields, "NP");
    m_f.tin = requireField(fields, "TIN");
    m_f.amounts[0] = requireField(fields, "S_NAR");
    m_f.amounts[1] = requireField(fields, "S_DOX");
    m_f.amounts[2] = requireField(fields, "S_TAXN");
    m_f.amounts[3] = requireField(fields, "S_TAXP");
    m_f.incomeSign = requireField(fields, "OZN_DOX");
    m_f.benefitSign = requireField(fields, "OZN_PILG");
    m_f.mark = requireField(fields, "OZNAKA");
    m_f.hiring = requireField(fields, "D_PRIYN");
    m_f.dismissal = requireField(fields, "D_ZVILN");
}

void DocumentCheck::checkRow(const RecordView& row, std::vector<CheckEntry>& entries)
{
    const std::string np = numberText(row, m_f.np);
    auto add = [&](CheckEntry::Kind kind, std::string text) { entries.push_back({kind, std::move(text), np}); };
    using Kind = CheckEntry::Kind;

    // These are raw Windows-1251 bytes, one per character, so size() is the character count. Only
    // validPassportKey sees a UTF-8 copy.
    const std::string_view tin = row.bytes(m_f.tin);  // Windows-1251
    if (m_context.byPassport) {
        if (!validPassportKey(cp1251ToUtf8(tin)))
            add(Kind::Remark, "Невірне значення серії паспорта.");
    } else if (tin.size() != 10) {
        add(Kind::Remark, "Поле 'ІНН' повинно мати значення довжиною 10 символів.");
    }
    for (int i = 0; i < 4; ++i) {
        if (row.scaled(m_f.amounts[i], 4) > kMillion)
            add(Kind::Remark, kAmountTexts[i]);
    }
    const long long income = row.integer(m_f.incomeSign);
    if (income < 100 || income > 999)
        add(Kind::Error, "Ознака доходу повинна мати значення від 101 до 999.");
    const long long benefit = row.integer(m_f.benefitSign);
    if (benefit < 0 || benefit > 4)
        add(Kind::Error, "Ознака пільги повинна мати значення від 0 до 4.");

    // The texts, not the integers, feed the pair lookup and the duplicate key, so a null income
    // sign is empty text here.
    const std::string d = numberText(row, m_f.incomeSign);
    std::string p = numberText(row, m_f.benefitSign);
    if (p.empty())
        p.push_back('0');  // no benefit
    switch (m_pairs.verdict(d, p)) {
    case BenefitPairs::Verdict::NoBenefits: add(Kind::Remark, "Ознака доходу (" + d + ") пільг не має."); break;
    case BenefitPairs::Verdict::Mismatch:
        add(Kind::Remark, "Ознака доходу (" + d + ") не відповідає ознаці пільг (" + p + ").");
        break;
    case BenefitPairs::Verdict::Admitted: break;
    }

    const long long mark = row.integer(m_f.mark);
    if (mark != 0 && mark != 1)
        add(Kind::Remark, "Поле 'oзнака' повинно мати значення 0 чи 1.");  // a Latin "o", as it always was

    const std::optional<Date> hiring = row.date(m_f.hiring);
    const std::optional<Date> dismissal = row.date(m_f.dismissal);
    if (hiring && dismissal && *hiring >= *dismissal)
        add(Kind::Error, "Дата прийняття повинна бути меншою за дату звільнення.");
    if (hiring && *hiring > m_quarterEnd)
        add(Kind::Error, "Дата прийняття не повинна бути більшою за дату кінця звітного періоду.");
    if (dismissal && *dismissal > m_quarterEnd)
        add(Kind::Error, "Дата звільнення не повинна бути більшою за дату кінця звітного періоду.");

    // The key in parts of known length, so that no text can run into the next part.
    m_key.clear();
    // TIN "1234567890", income "101" and benefit "0" give "10:12345678903:1010". p comes last, so
    // it needs no length.
    m_key.append(std::to_string(tin.size())).append(":").append(tin);
    m_key.append(std::to_string(d.size())).append(":").append(d).append(p);
    // The returned view points into m_texts, which the next firstRowOf call may reallocate, so it
    // is copied into the text at once.
    if (const auto first = firstRowOf(m_key, np))
        add(Kind::Error, "рядок " + np + " дублює рядок " + std::string(*first));

    if (!m_context.byPassport && !taxNumberCheckDigitValid(tin))
        add(Kind::Remark, "Поле 'ІНН' має невірну контрольну цифру.");
}

// Linear probing starts from hash & mask, and a slot value v means m_firstRows[v - 1]. Key texts
// are compared only when the stored hashes match. A miss appends the key and then the NP to
// m_texts and records their offsets.
std::optional<std::string_view> DocumentCheck::firstRowOf(std::string_view key, std::string_view np)
{
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    // The table is never more than half full, so a free slot always ends the probe.
    while (m_slots[slot] != 0) {
        const FirstRow& first = m_firstRows[m_slots[slot] - 1];
        if (first.hash == hash && std::string_view(m_texts).substr(first.key, first.keyLength) == key)
            return std::string_view(m_texts).substr(first.np, first.npLength);
        slot = (slot + 1) & mask;
    }
    const auto at = static_cast<std::uint32_t>(m_texts.size());
    m_texts.append(key).append(np);
    m_firstRows.push_back({hash, at, static_cast<std::uint32_t>(key.size()),
                           at + static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(np.size())});
    m_slots[slot] = static_cast<std::uint32_t>(m_firstRows.size());
    // With 64 slots, the 33rd distinct key doubles the table.
    if (2 * m_firstRows.size() > m_slots.size())
        growSlots();
    return std::nullopt;
}

// Keys are reinserted by their stored hashes, so none is hashed again. m_firstRows keeps its
// order, so the slot values stay valid.
void DocumentCheck::growSlots()
{
    // Twice the room, the keys placed again by the hashes they keep.
    std::vector<std::uint32_t> slots(m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < m_firstRows.size(); ++i) {
        std::size_t slot = m_firstRows[i].hash & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    m_slots.swap(slots);
}

Result<std::vector<CheckEntry>> checkDocument(RowReactions& reactions, const BenefitPairs& pairs,
                                              Prompter& prompter, RowsSuspension::Suspender suspend)
{
    DbfCursor& rows = reactions.rows();
    if (!rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    // What the user typed into a row not yet left is part of the document checked.
    if (auto s = reactions.postRow(); !s)
        return s.error();
    // entries lives outside the inner block, so the BulkRowWork frame ends on every path, returns
    // included, before the message below can show.
    std::vector<CheckEntry> entries;
    {
        const int count = rows.recordCount();
        BulkRowWork work(reactions, prompter, "Перевірка даних...", count, std::move(suspend));
        try {
            DocumentCheck check(rows.fields(), reactions.context(), pairs, static_cast<std::size_t>(count));
            for (int position = 0; position < count; ++position) {
                check.checkRow(rows.recordAt(position), entries);
                work.step(position + 1);
            }
        } catch (const DbfError& e) {
            return makeError(ErrorCode::Damaged, std::string("Перевірку не виконано: ") + e.what());
        }
        if (auto s = work.finish(); !s)
            return s.error();
    }
    if (entries.empty())
        prompter.inform(Message::information("Помилок не знайдено."));
    return entries;
}

// std::stoll throws on text that is not a number or is out of range. The catch then gives false
// without moving the data set.
bool goToCheckedRow(DbfCursor& rows, const CheckEntry& entry)
{
    if (!rows.active())
        return false;
    if (entry.np.empty())
        return rows.locate("NP", FieldValue{});
    try {
        return rows.locate("NP", FieldValue{std::stoll(entry.np)});
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zvit

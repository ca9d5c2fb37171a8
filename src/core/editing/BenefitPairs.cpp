/*
 * Loads the table of permitted pairs of income sign (OZN_DOX) and benefit sign (PILG) into a map
 * from each income sign to its benefit signs, then judges a pair given as row text against it.
 * CheckDoxPilg turns that judgement into the grid's warning text. Text is trimmed, an empty
 * benefit sign stands for "0", and text that is not a whole number matches no pair.
 */
#include "editing/BenefitPairs.h"

#include "common/TextTrim.h"
#include "store/DbfCursor.h"

#include <algorithm>
#include <charconv>

namespace zvit {

namespace {

std::optional<long long> number(std::string_view s)
{
    long long v = 0;
    // The whole text must be the number: "12a", "" or a value out of range give none, while "-3"
    // gives -3.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}

}  // namespace

Result<BenefitPairs> BenefitPairs::load(Database& database, const fs::path& dataFolder)
{
    auto table = DbfCursor::open(database, dataFolder, "Checkplg.dbf", {false, true});
    if (!table)
        return table.error();
    BenefitPairs pairs;
    const int dox = table->field("OZN_DOX");
    const int pilg = table->field("PILG");
    for (table->first(); !table->eof(); table->next()) {
        const RecordView row = table->current();
        // An income sign on several rows gathers all of their benefit signs, in table order and
        // with duplicates kept.
        pairs.m_pairs[row.integer(dox)].push_back(row.integer(pilg));
    }
    return pairs;
}

BenefitPairs BenefitPairs::fromPairs(const std::vector<std::pair<int, int>>& list)
{
    BenefitPairs pairs;
    for (auto [d, p] : list)
        pairs.m_pairs[d].push_back(p);
    return pairs;
}

BenefitPairs::Verdict BenefitPairs::verdict(std::string_view dText, std::string_view pText) const
{
    const std::string_view d = trimBlanks(dText);
    std::string_view p = trimBlanks(pText);
    if (p.empty())
        p = "0";
    const auto dNumber = number(d);
    const auto pNumber = number(p);
    static const std::vector<long long> none;
    // An income sign that is not a number finds an empty list.
    const auto it = dNumber ? m_pairs.find(*dNumber) : m_pairs.end();
    const std::vector<long long>& admitted = it == m_pairs.end() ? none : it->second;
    // If the table has only the row (101, 0), then d "101" with p "5" gives NoBenefits. With p
    // "abc", value_or yields 0, so the check passes on and ends as a Mismatch below.
    if (admitted.size() == 1 && pNumber.value_or(0) != 0)
        return Verdict::NoBenefits;
    const bool paired = pNumber && std::find(admitted.begin(), admitted.end(), *pNumber) != admitted.end();
    // If 101 lists 1 and 2, then p "3" gives Mismatch, while p "0" is Admitted even though 0 is
    // not listed.
    if (!paired && p != "0")
        return Verdict::Mismatch;
    return Verdict::Admitted;
}

std::optional<Message> BenefitPairs::CheckDoxPilg(std::string_view dText, std::string_view pText) const
{
    // Trimmed copies, so the warning shows the signs without blanks and an empty benefit sign as
    // 0.
    const std::string d(trimBlanks(dText));
    std::string p(trimBlanks(pText));
    if (p.empty())
        p.push_back('0');
    switch (verdict(d, p)) {
    case Verdict::NoBenefits: return Message::warning("Увага! ознака доходу (" + d + ") пільг не має.");
    case Verdict::Mismatch:
        return Message::warning("Увага! ознака доходу (" + d + ") не відповідає ознаці пільг (" + p + ").");
    case Verdict::Admitted: break;
    }
    return std::nullopt;
}

}  // namespace zvit

/*
 * Checks the person card's identity values and the range of its number fields. checkPersonCard
 * converts series and number to Windows-1251 so that their lengths count characters, and
 * isPassportSeriesLetter tests one series byte. personNumberRefusal says why a value cannot go
 * into CODE or DOCCODE.
 */
#include "org/PersonCard.h"

#include "common/CodePage.h"
#include "common/TextTrim.h"
#include "store/DbfCursor.h"

#include <cstdint>
#include <limits>

namespace zvit {

namespace {

std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

PersonCard PersonCard::fromRecord(const DbfCursor& persons)
{
    return PersonCard{persons.text("NUM"), persons.text("SERDOC"), persons.text("NUMDOC")};
}

bool isPassportSeriesLetter(unsigned char c)
{
    // А..Щ, then Ь, Ю, Я, and the Ukrainian Є, І, Ї; not Ґ, Ъ, Ы, Э.
    return (c >= 0xC0 && c <= 0xD9) || c == 0xDC || c == 0xDE || c == 0xDF || c == 0xAA || c == 0xB2 || c == 0xAF;
}

std::vector<FieldProblem> checkPersonCard(const PersonCard& card)
{
    // Lengths count characters, which are bytes in Windows-1251.
    const std::string series = utf8ToCp1251(withoutTrailingBlanks(card.serDoc));
    const std::string number = utf8ToCp1251(withoutTrailingBlanks(card.numDoc));
    std::vector<FieldProblem> problems;
    // With neither passport value, only the tax number is checked; for example a 9-character NUM,
    // after trimPadding, gives the single tax-number message.
    if (series.empty() && number.empty()) {
        if (trimPadding(utf8ToCp1251(card.num)).size() < 10)
            problems.push_back({"Введено невірний код ІНН!", "RzDBEdit1"});
        return problems;
    }
    // Only the first two bytes are tested: "АБ123" passes the series check, while a one-letter
    // series fails.
    const bool seriesRight = series.size() >= 2 && isPassportSeriesLetter(static_cast<unsigned char>(series[0])) &&
                             isPassportSeriesLetter(static_cast<unsigned char>(series[1]));
    if (!seriesRight)
        problems.push_back({"Невірно введено серію паспорта.", "DBEdit2"});
    // The number is checked whatever the series gave, so both messages can come back together.
    if (number.size() < 6)
        problems.push_back({"Невірно введено номер паспорта.", "DBEdit3"});
    return problems;
}

std::optional<std::string> personNumberRefusal(std::string_view field, long long value)
{
    const std::string name = upperCp1251(field);
    // Any other field is never refused here, whatever the value.
    if (name != "CODE" && name != "DOCCODE")
        return std::nullopt;
    // For example 2147483648 is one past the maximum and refused, while -2147483648 passes.
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return name + ": число " + std::to_string(value) + " поза межами " +
           std::to_string(std::numeric_limits<std::int32_t>::min()) + "…" +
           std::to_string(std::numeric_limits<std::int32_t>::max()) + ", які вміщує файл співробітників";
}

}  // namespace zvit

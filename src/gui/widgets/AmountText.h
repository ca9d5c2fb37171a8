#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace zvit {

// Amounts as accountants read them: whole digits grouped by threes with the group separator of
// the program's locale, and the decimal separator in use: "1 553 598,79". Editing shows and
// takes the plain number ("1553598,79"); what is stored never depends on either.
class AmountText {
public:
    AmountText(QChar decimalPoint, QChar groupSeparator);

    // The decimal separator in use with the locale's group separator; where the two would be
    // the same character the group separator is a no-break space.
    static AmountText forDecimalPoint(char decimalPoint, const QLocale& locale = QLocale());

    QChar decimalPoint() const { return m_decimalPoint; }
    QChar groupSeparator() const { return m_groupSeparator; }

    // Hundredths as the grids and footers show them: grouped, two decimals.
    QString grouped(std::int64_t hundredths) const;
    // Hundredths as the cell editor shows them: no groups, two decimals.
    QString plain(std::int64_t hundredths) const;

private:
    QString text(std::int64_t hundredths, bool groups) const;

    QChar m_decimalPoint;
    QChar m_groupSeparator;
};

}  // namespace zvit

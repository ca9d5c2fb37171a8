/*
 * Formats amounts kept as whole hundredths into text. A formatter holds two characters, the
 * decimal point and the group separator. grouped and plain both call text, which differs only in
 * whether the group separator goes between digit triples.
 */
#include "widgets/AmountText.h"

namespace zvit {

AmountText::AmountText(QChar decimalPoint, QChar groupSeparator)
    : m_decimalPoint(decimalPoint), m_groupSeparator(groupSeparator)
{
}

AmountText AmountText::forDecimalPoint(char decimalPoint, const QLocale& locale)
{
    const QChar point = QLatin1Char(decimalPoint);
    const QString group = locale.groupSeparator();
    // Example: with decimal point ',' and a locale whose group separator is also ',', the group
    // separator becomes U+00A0. The same happens when the locale gives no separator.
    const QChar separator = group.isEmpty() || group.front() == point ? QChar(0x00A0) : group.front();
    return AmountText(point, separator);
}

QString AmountText::grouped(std::int64_t hundredths) const
{
    return text(hundredths, true);
}

QString AmountText::plain(std::int64_t hundredths) const
{
    return text(hundredths, false);
}

QString AmountText::text(std::int64_t hundredths, bool groups) const
{
    // Negation is done in unsigned arithmetic, so INT64_MIN does not overflow.
    const std::uint64_t magnitude =
        hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    const QString whole = QString::number(magnitude / 100);
    QString text = hundredths < 0 ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before digit i when a multiple of three digits remains. Example:
        // -155359879 gives whole "1553598", with separators at i = 1 and i = 4, so the result is
        // "-1 553 598,79".
        if (groups && i > 0 && (whole.size() - i) % 3 == 0)
            text += m_groupSeparator;
        text += whole.at(i);
    }
    // The cents are always two digits, so 5 hundredths becomes "0,05".
    return text + m_decimalPoint + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace zvit

#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;
class QLineEdit;

namespace zvit {

// Widths of a grid's columns from the grid's own font, never from fixed pixels. A column is
// as wide as its title, which may wrap onto the second line of a two-line title row, and as
// the widest value it can show, whole. The widest values are made in the same font: the
// widest digit repeated for numbers, codes and tax numbers, a full date, an amount of as many
// digits as its field holds with the group separators.
//
//   const ColumnWidths fit(grid);
//   grid->setColumnWidth(0, fit.width(QStringLiteral("Дата прийняття"), {fit.date()}));
//   grid->setColumnWidth(1, fit.width(QStringLiteral("ІНН"), {fit.digits(10)}));
//   fit.fitTitleRow();  // once the widths are set: two lines where a title wraps
//
// Works on a QTableView (its grid lines counted) and on a QTreeView or QTreeWidget. The
// title row's words wrap only where the view's header has Qt::TextWordWrap in its default
// alignment and the model gives no alignment of its own for the titles; the helper sets that.
class ColumnWidths {
public:
    // What a column's widest value is, named where the column is configured, before the
    // view's font is at hand; value() makes it in the font.
    struct Widest {
        enum class Kind { Digits, Date, DateTime, Letters, Text };
        Kind kind = Kind::Text;
        int count = 0;
        QString text;

        static Widest digits(int count) { return {Kind::Digits, count, {}}; }
        static Widest date() { return {Kind::Date, 0, {}}; }
        static Widest dateTime() { return {Kind::DateTime, 0, {}}; }
        static Widest letters(int count) { return {Kind::Letters, count, {}}; }
        static Widest of(const QString& text) { return {Kind::Text, 0, text}; }
    };

    explicit ColumnWidths(QAbstractItemView* view);

    // --- the widest values of a kind, in the view's font -------------------------------
    // count times the widest digit.
    QString digits(int count) const;
    // A full date, dd.mm.yyyy.
    QString date() const;
    // A date and time, dd.mm.yyyy hh:mm:ss.
    QString dateTime() const;
    // An amount with wholeDigits digits before the decimal point, grouped by threes.
    QString amount(int wholeDigits, int decimals, QChar decimalPoint, QChar groupSeparator) const;
    // About count letters of running text: for columns of words (names) whose longest value
    // the data decides.
    QString letters(int count) const;
    QString value(const Widest& widest) const;

    // --- widths ----------------------------------------------------------------------------
    // The narrowest title section that shows the title whole on at most two lines.
    int titleWidth(const QString& title) const;
    // The narrowest cell that shows the text whole.
    int cellWidth(const QString& text) const;
    // A cell that shows a check box alone.
    int checkBoxWidth() const;
    // A column that shows its title and every one of the values whole.
    int width(const QString& title, const QStringList& values) const;
    // The same for a column of check boxes.
    int checkBoxColumnWidth(const QString& title) const;

    // Makes the title row two lines high when a title wraps in its column as the widths
    // stand now, one line otherwise.
    void fitTitleRow() const;
    // The lines the title takes in a section of this width (1 or 2; more when it does not fit).
    int titleLines(const QString& title, int sectionWidth) const;

    // The width of all the columns side by side, with the row indicator, frame and vertical
    // scroll bar: what the view needs to show every column without scrolling sideways.
    int viewWidth() const;

    // A line edit wide enough to show the text whole.
    static int editWidth(const QLineEdit* edit, const QString& text);
    // count times the widest digit of the font.
    static QString widestDigits(const QFontMetrics& fm, int count);

    QHeaderView* header() const { return m_header; }

private:
    QFontMetrics cellMetrics() const;
    QFontMetrics titleMetrics() const;
    int titleMargins() const;

    QAbstractItemView* m_view;
    QHeaderView* m_header;
};

}  // namespace zvit

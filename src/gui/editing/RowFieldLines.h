#pragma once

#include "editing/RowReactions.h"
#include "store/DbfFilter.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace zvit {

class TickedDateEdit;

// The lines of the bulk entry ("Внесення даних") and of the conditions ("Умови відбору"):
// one per row field in the order of the grid's columns, each a label, the value (a box,
// a ticked date picker, the mark list) and, for the person's key and the two signs, a "..."
// button that opens their list. The conditions put an operator list ("=", ">", "<", "<>")
// before the values that can be compared, and a line for the row number first.
//
// The boxes keep their older names (DBEdit7, Edit1 to Edit8, Date1, Date2, ComboBox1,
// SpeedButton1 to SpeedButton3, the operator lists ComboBox2 to ComboBox10).
class RowFieldLines {
public:
    enum class Use { Fill, Conditions };
    // Opens the list of a look-up; the chosen value as the box shows it, nothing on Cancel.
    using Chooser = std::function<std::optional<QString>(RowReactions::LookUp lookUp)>;

    struct Line {
        const char* field;
        QLineEdit* box = nullptr;          // the text lines
        TickedDateEdit* date = nullptr;    // D_PRIYN, D_ZVILN
        QComboBox* marks = nullptr;        // OZNAKA
        QComboBox* compare = nullptr;      // the operator list, where the line has one
    };

    // Lays the lines out in the grid from its first row; today is where the pickers start.
    RowFieldLines(QWidget* dialog, QGridLayout* grid, Use use, Chooser chooser, QChar decimalSeparator, QDate today);

    const std::vector<Line>& lines() const { return m_lines; }
    const Line& line(const char* field) const;

    // Every text box stripped of blanks at either end, showing what it now holds.
    void stripBoxes() const;
    // The operator a line's list shows.
    static CompareOp compareOp(const Line& line);

private:
    QWidget* m_dialog;
    Chooser m_chooser;
    std::vector<Line> m_lines;
};

}  // namespace zvit

#pragma once

#include "common/DateTime.h"
#include "documents/DocumentHeader.h"

#include <QObject>
#include <QSet>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QWidget;

namespace zvit {

class Clock;

// The two header strips of an open document around the rows grid: Panel4 above it
// (staff counts, portion, report type switch RadioGroup1, debt sum) and Panel3 below it
// (head, chief accountant, individual, row, person and sheet counts, submission date).
// The owner lays the two widgets out; they are children of the parent given here.
//
// Every edit box carries the change reaction Edit11Change, the changed() signal, once
// the reactions have been resumed; before that only the boxes the layout gives it
// (not Edit1, Edit2, Edit3, Edit10, Edit16). The report type switch reports each change,
// by the user or by loading, through reportTypeChanged().
class HeaderPanels final : public QObject {
    Q_OBJECT
public:
    HeaderPanels(const Clock& clock, char decimalSeparator, QWidget* parent);

    QWidget* panel4() const { return m_panel4; }
    QWidget* panel3() const { return m_panel3; }

    // The boxes as they stand.
    HeaderValues values() const;
    // Every box the values name; the switch only when they hold a report type.
    void setValues(const HeaderValues& values);
    // What opening a document loads: the boxes of the registry record (the debt sum with
    // the user's decimal separator), the switch when a type is marked, and today's date
    // as the submission date. The row count (ShowRowCount) and the person count are left.
    void loadDocument(const HeaderValues& values);

    void setRowCount(int count);  // Edit1
    ReportType reportType() const;
    void setReportType(ReportType type);
    std::optional<Date> submissionDate() const;
    void setSubmissionDate(const Date& date);

    // True takes the change reaction off every box; false gives it to every box.
    void SuspendRowReactions(bool suspend);

signals:
    // Edit11Change: a box's text changed while it carries the reaction.
    void changed();
    // RadioGroup1Click.
    void reportTypeChanged(ReportType type);

protected:
    // Edit16KeyPress: digits and backspace pass; "." and "," become the decimal
    // separator while the box holds none, and are dropped afterwards; other characters
    // are dropped.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel4();
    void buildPanel3();
    QLineEdit* addBox(QWidget* panel, const char* name);
    void fillBoxes(const HeaderValues& values, const QString& debt);

    const Clock& m_clock;
    QChar m_separator;
    QWidget* m_panel4;
    QWidget* m_panel3;
    QButtonGroup* m_reportType = nullptr;
    QLineEdit* m_edit[17] = {};  // Edit1 .. Edit16 by number
    QLineEdit* m_maskEdit1 = nullptr;
    QSet<QLineEdit*> m_reacting;
};

}  // namespace zvit

#pragma once

#include "common/DateTime.h"
#include "documents/DocumentHeader.h"

#include <QObject>
#include <QSet>

#include <array>
#include <optional>

class QButtonGroup;
class QLineEdit;
class QWidget;

namespace zvit {

class Clock;

// The two header strips of an open document around the rows grid: the upper one above it
// (staff counts, portion, report type switch, debt sum) and the lower one below it
// (head, chief accountant, individual, row, person and sheet counts, submission date).
// The owner lays the two widgets out; they are children of the parent given here.
//
// Every edit box carries the change reaction, the changed() signal, once the reactions
// have been resumed; before that only the boxes the layout gives it (not the row, person
// and sheet counts, the individual's tax number or the debt sum). The report type switch
// reports each change, by the user or by loading, through reportTypeChanged().
class HeaderPanels final : public QObject {
    Q_OBJECT
public:
    HeaderPanels(const Clock& clock, char decimalSeparator, QWidget* parent);

    QWidget* upperStrip() const { return m_upperStrip; }
    QWidget* lowerStrip() const { return m_lowerStrip; }

    // The boxes as they stand.
    HeaderValues values() const;
    // Every box the values name; the switch only when they hold a report type.
    void setValues(const HeaderValues& values);
    // What opening a document loads: the boxes of the registry record (the debt sum with
    // the user's decimal separator), the switch when a type is marked, and today's date
    // as the submission date. The row count (the owner's) and the person count are left.
    void loadDocument(const HeaderValues& values);

    void setRowCount(int count);
    ReportType reportType() const;
    void setReportType(ReportType type);
    std::optional<Date> submissionDate() const;
    // The submission date box's text as typed, for the printed form's date dialog.
    QString submissionDateText() const;
    void setSubmissionDate(const Date& date);

    // True takes the change reaction off every box; false gives it to every box.
    void suspendRowReactions(bool suspend);

signals:
    // A box's text changed while it carries the reaction.
    void changed();
    // The report type switch moved.
    void reportTypeChanged(ReportType type);

protected:
    // The debt sum's keys: digits and backspace pass; "." and "," become the decimal
    // separator while the box holds none, and are dropped afterwards; other characters
    // are dropped.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUpperStrip();
    void buildLowerStrip();
    QLineEdit* addBox(QWidget* panel, const char* name);
    std::array<QLineEdit*, 16> allBoxes() const;
    void fillBoxes(const HeaderValues& values, const QString& debt);

    const Clock& m_clock;
    QChar m_separator;
    QWidget* m_upperStrip;
    QWidget* m_lowerStrip;
    QButtonGroup* m_reportType = nullptr;
    // The upper strip.
    QLineEdit* m_staffCount = nullptr;
    QLineEdit* m_contractCount = nullptr;
    QLineEdit* m_portionNumber = nullptr;
    QLineEdit* m_debtSum = nullptr;
    // The lower strip.
    QLineEdit* m_headTin = nullptr;
    QLineEdit* m_headName = nullptr;
    QLineEdit* m_headPhone = nullptr;
    QLineEdit* m_accountantTin = nullptr;
    QLineEdit* m_accountantName = nullptr;
    QLineEdit* m_accountantPhone = nullptr;
    QLineEdit* m_individualTin = nullptr;
    QLineEdit* m_individualName = nullptr;
    QLineEdit* m_individualPhone = nullptr;
    QLineEdit* m_rowCount = nullptr;
    QLineEdit* m_personCount = nullptr;
    QLineEdit* m_sheetCount = nullptr;
    QLineEdit* m_submissionDate = nullptr;
    QSet<QLineEdit*> m_reacting;
};

}  // namespace zvit

#pragma once

#include "documents/PeriodChoice.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zvit {

// The period dialog: a year and a quarter, and for a new document whether the marked
// persons go into it and how they are identified.
class PeriodDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Use {
        NewDocument,  // everything shown
        Copy,         // "Вибір періоду копії документа", no persons
        Import,       // "Порція:" shown, no persons
    };

    // Years from currentYear - 3 to currentYear + 2, the current one selected.
    explicit PeriodDialog(int currentYear, QWidget* owner = nullptr);

    void configure(Use use);
    // 1 to 4; anything else keeps the selection.
    void presetQuarter(int quarter);
    PeriodChoice choice() const;

    // Shows the dialog modally; nothing when it was cancelled.
    static std::optional<PeriodChoice> choosePeriod(Use use, int currentYear, int presetQuarter = 0,
                                                    QWidget* owner = nullptr);

    QComboBox* yearBox() const { return m_year; }
    QComboBox* periodBox() const { return m_period; }
    QCheckBox* bringPersonsBox() const { return m_bringPersons; }
    QGroupBox* identificationGroup() const { return m_identification; }
    QLabel* portionLabel() const { return m_portionLabel; }

    void bringPersonsToggled();

private:
    void fitHeight(int height);

    QComboBox* m_year;
    QComboBox* m_period;
    QLabel* m_portionLabel;
    QLineEdit* m_portion;
    QCheckBox* m_bringPersons;
    QGroupBox* m_identification;
    QRadioButton* m_byTaxNumber;
    QRadioButton* m_byPassport;
    QPushButton* m_ok;
};

}  // namespace zvit

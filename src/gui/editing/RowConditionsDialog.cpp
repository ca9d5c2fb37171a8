#include "editing/RowConditionsDialog.h"

#include "common/Prompter.h"
#include "widgets/TickedDateEdit.h"
#include "widgets/WindowFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvit {

RowConditionsDialog::RowConditionsDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today,
                                         QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TFiltersFrm"));
    setWindowTitle(QStringLiteral("Умови відбору"));

    auto* grid = new QGridLayout;
    // Whole numbers only: no decimal separator is typed here.
    m_lines = std::make_unique<RowFieldLines>(this, grid, RowFieldLines::Use::Conditions, std::move(chooser),
                                              QLatin1Char(','), today);
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

RowConditionsDialog::~RowConditionsDialog() = default;

std::optional<RowConditions> RowConditionsDialog::askConditions(RowFieldLines::Chooser chooser, Prompter& prompter,
                                                                QDate today, QWidget* parent)
{
    RowConditionsDialog dialog(std::move(chooser), prompter, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.conditions();
}

void RowConditionsDialog::accept()
{
    m_lines->stripBoxes();
    RowConditions conditions;
    for (const RowFieldLines::Line& line : m_lines->lines()) {
        const CompareOp op = RowFieldLines::compareOp(line);
        Status given;
        QWidget* box = nullptr;
        if (line.box != nullptr && !line.box->text().isEmpty()) {
            box = line.box;
            given = conditions.add(line.field, op, line.box->text().toStdString());
        } else if (line.date != nullptr && line.date->ticked()) {
            box = line.date;
            const QDate d = line.date->date();
            given = conditions.addDate(line.field, op, Date{d.year(), d.month(), d.day()});
        } else if (line.marks != nullptr && line.marks->currentIndex() >= 0) {
            box = line.marks;
            given = conditions.add(line.field, CompareOp::Equal, std::to_string(line.marks->currentIndex()));
        }
        if (!given) {
            m_prompter.inform(Message::error(given.error().message));
            box->setFocus();
            return;
        }
    }
    m_conditions = conditions;
    QDialog::accept();
}

void RowConditionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // As large as the lines need, wide enough for the caption; not resized.
        setFixedSize(WindowFit::withCaption(this, sizeHint()));
        WindowFit::centreOnScreen(this);
    }
}

}  // namespace zvit

#include "editing/RowFillDialog.h"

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

RowFillDialog::RowFillDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator, QDate today,
                             QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TFillDataFrm"));
    setWindowTitle(QStringLiteral("Внесення даних"));

    auto* grid = new QGridLayout;
    m_lines = std::make_unique<RowFieldLines>(this, grid, RowFieldLines::Use::Fill, std::move(chooser),
                                              decimalSeparator, today);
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

RowFillDialog::~RowFillDialog() = default;

std::optional<RowFill> RowFillDialog::askFill(RowFieldLines::Chooser chooser, Prompter& prompter,
                                              QChar decimalSeparator, QDate today, QWidget* parent)
{
    RowFillDialog dialog(std::move(chooser), prompter, decimalSeparator, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.fill();
}

void RowFillDialog::accept()
{
    m_lines->stripBoxes();
    RowFill fill;
    for (const RowFieldLines::Line& line : m_lines->lines()) {
        Status given;
        QWidget* box = nullptr;
        if (line.box != nullptr && !line.box->text().isEmpty()) {
            box = line.box;
            given = fill.set(line.field, line.box->text().toStdString());
        } else if (line.date != nullptr && line.date->ticked()) {
            const QDate d = line.date->date();
            fill.setDate(std::string_view(line.field) == "D_PRIYN" ? RowDate::Hiring : RowDate::Dismissal,
                         Date{d.year(), d.month(), d.day()});
        } else if (line.marks != nullptr && line.marks->currentIndex() >= 0) {
            box = line.marks;
            given = fill.set(line.field, std::to_string(line.marks->currentIndex()));
        }
        if (!given) {
            m_prompter.inform(Message::error(given.error().message));
            box->setFocus();
            return;
        }
    }
    m_fill = fill;
    QDialog::accept();
}

void RowFillDialog::showEvent(QShowEvent* event)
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

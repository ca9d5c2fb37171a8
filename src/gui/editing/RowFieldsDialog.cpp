/*
 * Builds the dialog around a RowFieldLines grid with OK and Cancel below it. It also provides
 * takeGivenValues, which the subclasses' accept overrides call to turn each filled line into a
 * value. Size and position are set once, on the first show.
 */
#include "editing/RowFieldsDialog.h"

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

RowFieldsDialog::RowFieldsDialog(const QString& objectName, const QString& caption, RowFieldLines::Use use,
                                 RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator,
                                 QDate today, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto* grid = new QGridLayout;
    m_lines = std::make_unique<RowFieldLines>(this, grid, use, std::move(chooser), decimalSeparator, today);
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // Cancel is not auto-default, so Enter in a box presses OK, the default button.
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

RowFieldsDialog::~RowFieldsDialog() = default;

bool RowFieldsDialog::takeGivenValues(const Take& take)
{
    m_lines->stripBoxes();
    for (const RowFieldLines::Line& line : m_lines->lines()) {
        Given given;
        QWidget* box = nullptr;
        // A line gives at most one value, tried as text box, then ticked date, then chosen mark; a
        // blank box, an unticked date or an unchosen mark is skipped. A mark goes on as its index,
        // so "1 - вилучений запис" becomes "1".
        if (line.box != nullptr && !line.box->text().isEmpty()) {
            box = line.box;
            given.text = line.box->text().toStdString();
        } else if (line.date != nullptr && line.date->ticked()) {
            box = line.date;
            const QDate d = line.date->date();
            given.date = Date{d.year(), d.month(), d.day()};
        } else if (line.marks != nullptr && line.marks->currentIndex() >= 0) {
            box = line.marks;
            given.text = std::to_string(line.marks->currentIndex());
        } else {
            continue;
        }
        // The first refusal stops the walk with the later lines untaken, so the subclasses store
        // their object only when every value was taken.
        if (const Status taken = take(line, given); !taken) {
            m_prompter.inform(Message::error(taken.error().message));
            box->setFocus();
            return false;
        }
    }
    return true;
}

void RowFieldsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sizes and centres the dialog; later shows keep the size and place it
    // already has.
    if (!m_placed) {
        m_placed = true;
        // As large as the lines need, wide enough for the caption; not resized.
        setFixedSize(WindowFit::withCaption(this, sizeHint()));
        WindowFit::centreOnScreen(this);
    }
}

}  // namespace zvit

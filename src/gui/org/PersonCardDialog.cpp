/*
 * Builds the person card over the persons table's current record. It has CardBox rows for number,
 * tax number and name, a date picker for BIRTHDATE, two passport boxes and the SHARED tick.
 * Everything is filled from the record at construction. Only the date picker writes at once,
 * through birthDateChanged; the boxes and the tick are written on OK, and then checkPersonCard
 * decides. An event filter makes Enter walk a fixed chain of widgets. editPerson wraps the card in
 * a CardEditSession, which it accepts on OK and abandons otherwise.
 */
#include "org/PersonCardDialog.h"

#include "common/DateTime.h"
#include "common/Prompter.h"
#include "org/CardEditSession.h"
#include "org/PersonCard.h"
#include "store/DbfCursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zvit {

PersonCardDialog::PersonCardDialog(DbfCursor& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_table(table), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TAddPersonFrm"));
    setWindowTitle(QStringLiteral("Фізична особа"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* details = new QGroupBox(QStringLiteral(" Реквізити "), this);
    details->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(details);
    // These take grid rows 0 to 2; row then counts on for the date, the passport group and the
    // tick.
    const CardRow rows[] = {
        {"DBEdit1", "Label4", "Таб.№ :", "Code", 80},
        {"RzDBEdit1", "Label1", "ІНН :", "Num", 100},
        {"RzDBEdit2", "Label3", "П.І.Б. :", "Name", 330},
    };
    int row = 0;
    for (const CardRow& boxRow : rows)
        m_boxes.push_back(CardBox::addRow(grid, row++, details, boxRow, table, personCardLimits()));

    auto* dateLabel = new QLabel(QStringLiteral("Дата нар."), details);
    dateLabel->setObjectName(QStringLiteral("Label12"));
    m_birthDateTick = new QCheckBox(details);
    m_birthDateTick->setObjectName(QStringLiteral("DBDateTimeEditEh1Tick"));
    m_birthDate = new QDateEdit(details);
    m_birthDate->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
    m_birthDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_birthDate->setCalendarPopup(true);
    m_birthDate->setFocusPolicy(Qt::StrongFocus);
    dateLabel->setBuddy(m_birthDate);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_birthDateTick);
    dateRow->addWidget(m_birthDate);
    dateRow->addStretch();
    grid->addWidget(dateLabel, row, 0);
    grid->addLayout(dateRow, row, 1);
    ++row;

    auto* passport = new QGroupBox(QStringLiteral("Паспорт"), details);
    passport->setObjectName(QStringLiteral("GroupBox2"));
    auto* passportRow = new QHBoxLayout(passport);
    const struct {
        const char* box;
        const char* labelName;
        const char* label;
        const char* field;
    } passportBoxes[] = {{"DBEdit2", "Label2", "Серія", "SERDOC"}, {"DBEdit3", "Label5", "Номер :", "NUMDOC"}};
    for (const auto& p : passportBoxes) {
        CardBox b = CardBox::make(passport, p.box, table, p.field, personCardLimits());
        // The width is the digit advance times maxLength plus 2, plus 12 pixels; for example, a
        // maxLength of 6 with an 8-pixel digit gives 8 × 8 + 12 = 76.
        b.edit()->setFixedWidth(
            b.edit()->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (b.edit()->maxLength() + 2) + 12);
        auto* label = new QLabel(QString::fromUtf8(p.label), passport);
        label->setObjectName(QString::fromLatin1(p.labelName));
        label->setBuddy(b.edit());
        passportRow->addWidget(label);
        passportRow->addWidget(b.edit());
        m_boxes.push_back(b);
    }
    passportRow->addStretch();
    grid->addWidget(passport, row, 0, 1, 2);
    ++row;

    m_shared = new QCheckBox(QStringLiteral("Додавати дані в нові документи"), details);
    m_shared->setObjectName(QStringLiteral("DBCheckBox1"));
    grid->addWidget(m_shared, row, 0, 1, 2);

    const CardButtons buttons = CardButtons::make(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    // No default button: Enter belongs to the chain of boxes.
    connect(m_ok, &QPushButton::clicked, this, &PersonCardDialog::acceptCard);
    auto* main = new QVBoxLayout(this);
    main->addWidget(details);
    main->addLayout(buttons.row);

    for (const CardBox& b : m_boxes)
        b.show(table);
    // Any SHARED other than 1, 0 included, leaves the tick clear.
    m_shared->setChecked(table.integer("SHARED") == 1);
    // An empty, unparsable or invalid date leaves the picker at its initial date.
    if (const std::string text = table.text("BIRTHDATE"); !text.empty()) {
        if (const auto date = parseShortDate(text); date && date->valid())
            m_birthDate->setDate(QDate(date->year, date->month, date->day));
    }
    // Connected only now: showing the stored date is no change of it.
    connect(m_birthDate, &QDateEdit::dateChanged, this, &PersonCardDialog::birthDateChanged);

    // The order of Enter's walk; the passport boxes are watched as well but stand outside the
    // chain.
    m_enterChain = {box("DBEdit1"), box("RzDBEdit1"), box("RzDBEdit2"), m_birthDate, m_shared};
    for (QWidget* w : m_enterChain)
        w->installEventFilter(this);
    box("DBEdit2")->installEventFilter(this);
    box("DBEdit3")->installEventFilter(this);
    setFixedSize(sizeHint());
}

QWidget* PersonCardDialog::box(const char* objectName) const
{
    return findChild<QWidget*>(QString::fromLatin1(objectName));
}

// Each change of the picker rewrites the field at once, typed or picked, before OK is pressed.
void PersonCardDialog::birthDateChanged()
{
    const QDate d = m_birthDate->date();
    m_table.setText("BIRTHDATE", formatShortDate(Date{d.year(), d.month(), d.day()}));
}

// Every problem is shown in turn and moves the focus, so the focus ends on the last problem's box;
// the card closes only when the list is empty.
void PersonCardDialog::acceptCard()
{
    for (const CardBox& b : m_boxes)
        b.write(m_table);
    m_table.setInteger("SHARED", m_shared->isChecked() ? 1 : 0);
    const auto problems = checkPersonCard(PersonCard::fromRecord(m_table));
    for (const FieldProblem& problem : problems) {
        m_prompter.inform(Message::error(problem.message));
        box(problem.focus.c_str())->setFocus();
    }
    if (problems.empty())
        accept();
}

// Enter after the last widget of the chain wraps to the first. Enter is consumed for every watched
// widget, the passport boxes included, so it never reaches the dialog. Other keys and events go on
// unchanged.
bool PersonCardDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto it = std::find(m_enterChain.begin(), m_enterChain.end(), watched);
            if (it != m_enterChain.end()) {
                const auto next = it + 1 == m_enterChain.end() ? m_enterChain.begin() : it + 1;
                (*next)->setFocus(Qt::TabFocusReason);
            }
            // The passport boxes take Enter too, and do nothing with it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PersonCardDialog::editPerson(DbfCursor& table, Prompter& prompter, QWidget* parent)
{
    CardEditSession session(table);
    // New persons go into new documents unless the box is unticked.
    if (session.inserting())
        table.setInteger("SHARED", 1);
    PersonCardDialog card(table, prompter, parent);
    const bool ok = card.exec() == QDialog::Accepted;
    // On OK the session is accepted, otherwise abandoned; a failure of either is shown after the
    // card has closed.
    const Status done = ok ? session.accept() : session.abandon();
    if (!done)
        prompter.inform(Message::error(done.error().message));
}

}  // namespace zvit

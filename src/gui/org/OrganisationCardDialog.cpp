/*
 * Builds the organisation card over the organisation record. It has a kind choice whose button ids
 * are the JUR values, line boxes bound to record fields through CardBox, and the inspection's code
 * and name, shown read-only through TaxInspTexts and chosen in a ListWindow over the inspection
 * table. A box writes into the record when its editing finishes, and each real change passes
 * through fieldChanged. For kind 0 that calls applyIndividualCopies and redisplays every box. OK
 * runs checksPass, which flushes the boxes, resolves the inspection code and runs checkOrgCard.
 * Cancel always asks a question, and its Yes takes the same OK path. editOrganisation puts the
 * first record in edit or insert state, runs the card, then posts or cancels.
 */
#include "org/OrganisationCardDialog.h"

#include "documents/ListWindow.h"
#include "org/InspectionCardDialog.h"
#include "org/OrgCard.h"
#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"
#include "widgets/ColumnWidths.h"
#include "widgets/WindowFit.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvit {

namespace {

// One box of the card: its object name, its label text and the record field it is bound to, all
// taken as UTF-8 by the constructor's place helper.
struct BoxPlace {
    const char* box;
    const char* label;
    const char* field;
};

}  // namespace

// Yes is the default button, so Enter on this question saves rather than discards.
Message OrganisationCardDialog::cancelQuestion()
{
    // The "i" in these words are Latin letters; the text is kept letter for letter.
    return Message::question("Підтверждення", "В вiкнi знайденi незбереженi данi.\n\nЗберегти змiни ?",
                             {Button::Yes, Button::No}, Button::Yes);
}

// The widgets are built and filled by showRecord before any signal is connected, so filling them
// writes nothing back and sets off no fieldChanged.
OrganisationCardDialog::OrganisationCardDialog(Database& database, fs::path dataFolder, DbfCursor& org,
                                               DbfCursor& inspections, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_database(database), m_dataFolder(std::move(dataFolder)), m_org(org),
      m_inspections(inspections), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TOrgFrm"));
    setWindowTitle(QStringLiteral("Картка підприємства"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* kindBox = new QGroupBox(this);
    kindBox->setObjectName(QStringLiteral("DBRadioGroup1"));
    auto* kindRow = new QHBoxLayout(kindBox);
    m_kind = new QButtonGroup(this);
    // Each radio's button id is the JUR value it stands for (1 for the first, 0 for the second),
    // so checkedId() and idClicked give the field value directly.
    const std::pair<int, const char*> kinds[] = {{1, " Юридична особа"}, {0, " Фізична особа "}};
    for (const auto& [value, title] : kinds) {
        auto* radio = new QRadioButton(QString::fromUtf8(title), kindBox);
        radio->setObjectName(QStringLiteral("DBRadioGroup1_%1").arg(value));
        m_kind->addButton(radio, value);
        kindRow->addWidget(radio);
    }

    auto* grid = new QGridLayout;
    // Makes a CardBox for the field with orgCardLimits, puts the label in column 0 and the edit in
    // column 1 of the given row, and appends the box to m_boxes, which later writes and shows in
    // this creation order.
    auto place = [this](QWidget* parentWidget, QGridLayout* into, int row, const BoxPlace& p) {
        CardBox b = CardBox::make(parentWidget, p.box, m_org, p.field, orgCardLimits());
        auto* label = new QLabel(QString::fromUtf8(p.label), parentWidget);
        label->setBuddy(b.edit());
        into->addWidget(label, row, 0);
        into->addWidget(b.edit(), row, 1);
        m_boxes.push_back(b);
    };
    // Rows 0 to 2 here; row 3 is left for the inspection row built below and row 4 takes the
    // address.
    place(this, grid, 0, {"DBEdit1", "ЕДРПОУ :", "EDRPOU"});
    place(this, grid, 1, {"DBEdit2", "Найменування :", "ShortName"});
    place(this, grid, 2, {"DBEdit4", "Повне :", "Name"});

    // The inspection: its own code and name, read-only, and the button that chooses it.
    m_inspectionCode = new QLineEdit(this);
    m_inspectionCode->setObjectName(QStringLiteral("DBEdit3"));
    m_inspectionCode->setReadOnly(true);
    m_inspectionCode->setMaximumWidth(110);
    m_inspectionName = new QLineEdit(this);
    m_inspectionName->setObjectName(QStringLiteral("DBEdit7"));
    m_inspectionName->setReadOnly(true);
    m_chooseInspectionButton = new QToolButton(this);
    m_chooseInspectionButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_chooseInspectionButton->setText(QStringLiteral("..."));
    auto* inspectionLabel = new QLabel(QStringLiteral("Інспекція :"), this);
    inspectionLabel->setBuddy(m_inspectionCode);
    auto* inspectionRow = new QHBoxLayout;
    inspectionRow->addWidget(m_inspectionCode);
    inspectionRow->addWidget(m_inspectionName, 1);
    inspectionRow->addWidget(m_chooseInspectionButton);
    grid->addWidget(inspectionLabel, 3, 0);
    grid->addLayout(inspectionRow, 3, 1);
    place(this, grid, 4, {"DBEdit5", "Адреса:", "ADRESS"});

    // A titled group box with its own three-row grid; its boxes go through place too, so they join
    // m_boxes like the top ones and are written, shown and checked with them.
    auto group = [&place](QWidget* parentWidget, const char* objectName, const char* title, const BoxPlace(&boxes)[3]) {
        auto* g = new QGroupBox(QString::fromUtf8(title), parentWidget);
        g->setObjectName(QString::fromLatin1(objectName));
        auto* layout = new QGridLayout(g);
        for (int i = 0; i < 3; ++i)
            place(g, layout, i, boxes[i]);
        return g;
    };
    const BoxPlace lead[3] = {
        {"DBEdit13", "ІНН :", "LeadIndTax"}, {"DBEdit18", "ПІБ :", "LeadFIO"}, {"DBEdit21", "Телефон :", "LeadTelW"}};
    const BoxPlace accountant[3] = {{"DBEdit14", "ІНН :", "CHIEFACCIN"},
                                    {"DBEdit15", "ПІБ :", "ChiefAccFI"},
                                    {"DBEdit22", "Телефон :", "CHIEFACCTE"}};
    auto* people = new QHBoxLayout;
    people->addWidget(group(this, "GroupBox2", " Керівник", lead));
    people->addWidget(group(this, "GroupBox3", " Головний  бухгалтер ", accountant));

    m_ok = new QPushButton(QStringLiteral("ОК"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_cancel = new QPushButton(QStringLiteral("Відміна"), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    // Enter in a box presses OK, as in any dialog; on a focused button it presses that one.
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // Top to bottom: the kind, the grid of boxes with the inspection, the two people groups side
    // by side, the buttons.
    auto* main = new QVBoxLayout(this);
    main->addWidget(kindBox);
    main->addLayout(grid);
    main->addLayout(people);
    main->addLayout(buttons);

    showRecord();

    for (const CardBox& b : m_boxes)
        connect(b.edit(), &QLineEdit::editingFinished, this, [this, b] { boxEdited(b); });
    // idClicked comes only from the user's clicks, not from setChecked in showRecord, so showing
    // the stored kind does not call setKind.
    connect(m_kind, &QButtonGroup::idClicked, this, &OrganisationCardDialog::setKind);
    connect(m_chooseInspectionButton, &QToolButton::clicked, this, &OrganisationCardDialog::chooseInspection);
    connect(m_ok, &QPushButton::clicked, this, &OrganisationCardDialog::acceptCard);
    // The cancel button goes through the overridden reject, so it asks the same question as Escape
    // and the close box.
    connect(m_cancel, &QPushButton::clicked, this, &OrganisationCardDialog::reject);
    // The people's names whole, as long as they come.
    for (const char* name : {"DBEdit18", "DBEdit15"}) {
        // box() searches all descendants, so it finds these two inside their group boxes.
        QLineEdit* edit = box(name);
        edit->setMinimumWidth(
            ColumnWidths::editWidth(edit, QStringLiteral("Костенко-Приходько Тетяна Олександрівна")));
    }
    // The first keystroke goes into the code.
    box("DBEdit1")->setFocus();
    // The size is fixed at the size hint widened to at least 560 pixels and passed through
    // WindowFit::withCaption.
    setFixedSize(WindowFit::withCaption(this, sizeHint().expandedTo(QSize(560, 0))));
}

void OrganisationCardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In the middle of the screen also at start-up, before the main window has its size.
    WindowFit::centreOnScreen(this);
}

// findChild searches descendants recursively by object name; with no match the result is nullptr.
QLineEdit* OrganisationCardDialog::box(const std::string& objectName) const
{
    return findChild<QLineEdit*>(QString::fromStdString(objectName));
}

// A null JUR checks no radio, and a JUR other than 0 or 1 finds no button (button() gives
// nullptr), so in both cases the previous choice stays.
void OrganisationCardDialog::showRecord()
{
    for (const CardBox& b : m_boxes)
        b.show(m_org);
    if (!m_org.isNull("JUR")) {
        if (QAbstractButton* radio = m_kind->button(static_cast<int>(m_org.integer("JUR"))))
            radio->setChecked(true);
    }
    showInspection();
}

// TaxInspTexts is built afresh on each call over the current inspection cursor. If the code lookup
// fails, the error is shown and both boxes keep their previous texts. If only the name fails, the
// code shows and the name is cleared.
void OrganisationCardDialog::showInspection()
{
    TaxInspTexts texts(m_database, m_dataFolder, m_inspections);
    const long long taxInsp = m_org.integer("TAXINSP");
    const auto code = texts.code(taxInsp);
    const auto name = texts.name(taxInsp);
    if (!code) {
        m_prompter.inform(Message::error(code.error().message));
        return;
    }
    m_inspectionCode->setText(QString::fromStdString(*code));
    m_inspectionName->setText(QString::fromStdString(name ? *name : std::string()));
}

// write reports whether the field changed, so leaving an untouched box sets off no copies.
void OrganisationCardDialog::boxEdited(const CardBox& b)
{
    if (b.write(m_org))
        fieldChanged(b.field());
}

// A click on the kind already stored does nothing. Otherwise JUR is set, and when the new kind is
// 0, fieldChanged applies the individual's copies at once.
void OrganisationCardDialog::setKind(int jur)
{
    if (!m_org.isNull("JUR") && m_org.integer("JUR") == jur)
        return;
    m_org.setInteger("JUR", jur);
    fieldChanged("JUR");
}

// This acts only for kind 0 and only while m_reacting is on. Every box is redisplayed, because the
// copies may change fields shown in other boxes. After an error the boxes are still redisplayed
// and m_reacting comes back on.
void OrganisationCardDialog::fieldChanged(const std::string& field)
{
    if (!m_reacting || m_kind->checkedId() != 0)
        return;
    m_reacting = false;
    if (auto s = applyIndividualCopies(m_org, field); !s)
        m_prompter.inform(Message::error(s.error().message));
    for (const CardBox& b : m_boxes)
        b.show(m_org);
    m_reacting = true;
}

// Fails when the inspection code cannot be read or when checkOrgCard reports a problem. The
// problem's focus names a box; a name that matches none focuses nothing.
bool OrganisationCardDialog::checksPass()
{
    // A box still being typed in counts as left.
    for (const CardBox& b : m_boxes)
        boxEdited(b);
    TaxInspTexts texts(m_database, m_dataFolder, m_inspections);
    const auto inspectionCode = texts.code(m_org.integer("TAXINSP"));
    if (!inspectionCode) {
        m_prompter.inform(Message::error(inspectionCode.error().message));
        return false;
    }
    const auto problem = checkOrgCard(OrgCard::fromRecord(m_org, *inspectionCode));
    if (!problem)
        return true;
    m_prompter.inform(Message::error(problem->message));
    if (QLineEdit* focus = box(problem->focus))
        focus->setFocus();
    return false;
}

// On a failed check the card stays open, with the message already shown.
void OrganisationCardDialog::acceptCard()
{
    if (checksPass())
        done(QDialog::Accepted);
}

// Yes goes through acceptCard, so with a failing check the card stays open even after Yes. No
// closes it as Rejected, and editOrganisation then cancels the record.
void OrganisationCardDialog::reject()
{
    if (m_prompter.ask(cancelQuestion()) == Button::Yes) {
        acceptCard();
        return;
    }
    QDialog::reject();
}

// The inspection table is opened on first use into m_inspections, the caller's cursor, so it stays
// open for later choices. The list is trimmed and given the inspection card. On OK it stores the
// CODE of the current inspection in TAXINSP.
void OrganisationCardDialog::chooseInspection()
{
    if (!m_inspections.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, ListWindow::taxInspectionsTable);
        if (!opened) {
            m_prompter.inform(Message::error(opened.error().message));
            return;
        }
        m_inspections = std::move(*opened);
    }
    ListWindow list(m_prompter, this);
    list.recordToolBar()->show();
    // Add, delete and edit only: the persons exchange has no place here.
    for (const char* name : {"ToolButton4", "ToolButton5", "ToolButton7"})
        list.action(QString::fromLatin1(name))->setVisible(false);
    list.setWindowTitle(QStringLiteral("Інспекції"));
    list.clearColumns();
    // The lambda keeps list by reference; list lives until this function returns, which covers its
    // exec.
    list.handlers().inspectionCard = [this, &list](DbfCursor& table) {
        InspectionCardDialog::editInspection(table, m_prompter, &list);
    };
    list.bindDataSet(&m_inspections);
    list.addColumn(QStringLiteral("Код"), "NUM", {ListWindow::Widest::digits(7)});
    list.addColumn(QStringLiteral("ЕДРПОУ"), "C_STI", {ListWindow::Widest::digits(10)});
    list.addColumn(QStringLiteral("Найменування"), "Name", {ListWindow::Widest::letters(24)});
    // Kept before exec, because the list takes the focus while it runs.
    QWidget* focused = focusWidget();
    const bool chosen = list.exec() == QDialog::Accepted;
    if (chosen) {
        // With an empty table or no valid current record, TAXINSP is set to 0.
        const bool any = !m_inspections.isEmpty() && m_inspections.current().valid();
        m_org.setInteger("TAXINSP", any ? m_inspections.integer("CODE") : 0);
    }
    // An inspection edited in the list shows its new texts, chosen or not.
    showInspection();
    activateWindow();
    if (chosen) {
        m_inspectionName->setFocus();
        m_inspectionCode->setFocus();
    } else {
        // Nothing chosen: the keyboard goes back where it was.
        (focused != nullptr ? focused : m_chooseInspectionButton)->setFocus();
    }
}

// With an empty table, a new record is appended and the card opens in insert state. If the table
// cannot enter edit state, the error is shown and no card opens. A failed post is reported after
// the card has closed.
void OrganisationCardDialog::editOrganisation(Database& database, const fs::path& dataFolder, DbfCursor& org,
                                              Prompter& prompter, QWidget* parent)
{
    org.first();
    if (org.isEmpty()) {
        org.append();
    } else if (auto s = org.edit(); !s) {
        prompter.inform(Message::error(s.error().message));
        return;
    }
    // The inspections stay open for the card's lifetime only: the texts are read while it shows.
    DbfCursor inspections;
    OrganisationCardDialog card(database, dataFolder, org, inspections, prompter, parent);
    if (card.exec() == QDialog::Accepted) {
        if (auto s = org.post(); !s)
            prompter.inform(Message::error(s.error().message));
    } else {
        org.cancel();
    }
}

}  // namespace zvit

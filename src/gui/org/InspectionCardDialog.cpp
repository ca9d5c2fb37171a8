/*
 * Edits the current record of the inspections data set in a fixed card of three boxes: NUM, C_STI
 * and Name. OK writes every box back into the record, then checks the key with
 * checkedInspectionKey; on failure the message is shown, focus returns to the first box, and the
 * card stays open. editInspection wraps the whole card in a CardEditSession and ends it with
 * acceptInspection after OK or abandon otherwise, reporting any error that comes back.
 */
#include "org/InspectionCardDialog.h"

#include "common/Prompter.h"
#include "org/CardEditSession.h"
#include "org/InspectionCard.h"
#include "store/DbfCursor.h"
#include "widgets/WindowFit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvit {

InspectionCardDialog::InspectionCardDialog(DbfCursor& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_table(table), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TAddInspFrm"));
    setWindowTitle(QStringLiteral("Податкова інспекція"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Each row gives the edit's name, the label's name, the label text, the field and the minimum
    // width.
    const CardRow layout[] = {
        {"DBEdit1", "Label1", "Код :", "NUM", 80},
        {"RzDBEdit1", "Label2", "ЕДРПОУ :", "C_STI", 100},
        {"RzDBEdit2", "Label3", "Найменування:", "Name", 360},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const CardRow& boxRow : layout) {
        CardBox box = CardBox::addRow(grid, row++, this, boxRow, table, inspectionCardLimits());
        box.show(table);
        m_boxes.push_back(box);
    }

    const CardButtons buttons = CardButtons::make(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &InspectionCardDialog::acceptCard);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons.row);
    // Fixed at its size hint, widened as WindowFit::withCaption requires for the title.
    setFixedSize(WindowFit::withCaption(this, sizeHint()));
}

void InspectionCardDialog::acceptCard()
{
    // Every box is written before the check, since the key check reads the record rather than the
    // boxes.
    for (const CardBox& box : m_boxes)
        box.write(m_table);
    if (auto key = checkedInspectionKey(m_table); !key) {
        m_prompter.inform(Message::error(key.error().message));
        m_boxes.front().edit()->setFocus();
        return;
    }
    accept();
}

void InspectionCardDialog::editInspection(DbfCursor& table, Prompter& prompter, QWidget* parent)
{
    // The session is opened before the card is shown and is ended by exactly one of
    // acceptInspection or abandon.
    CardEditSession session(table);
    InspectionCardDialog card(table, prompter, parent);
    const bool ok = card.exec() == QDialog::Accepted;
    const Status done = ok ? acceptInspection(table, session) : session.abandon();
    // Only a failure to finish or abandon the session is reported.
    if (!done)
        prompter.inform(Message::error(done.error().message));
}

}  // namespace zvit

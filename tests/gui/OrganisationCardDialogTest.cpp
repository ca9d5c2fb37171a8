/*
 * Exercises OrganisationCardDialog and InspectionCardDialog over cursors on Org.dbf and
 * HBTaxInsp.dbf, which init() opens in a fresh laid-out folder before every test, with inspection
 * 2650 already in its table. Each organisation card works on a record that newCard appends. Tests
 * type into its boxes key by key, finish a box with editingFinished, and press buttons, then read
 * back both the boxes and the org cursor's fields. Questions and error messages go to the member
 * ScriptedPrompter: tests queue what they expect, and cleanup() checks that each was asked. Nested
 * modal windows, such as the inspection chooser and the card it opens, are handled by
 * test::onModal callbacks armed before the click that opens them.
 */
#include "org/OrganisationCardDialog.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "org/InspectionCardDialog.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include "DocumentFolder.h"
#include "OrgModal.h"
#include "WindowControls.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace zvit {

namespace {

// Every box of the card with a value that passes its checks.
const std::vector<std::pair<const char*, const char*>> kFilled = {
    {"DBEdit1", "12345678"}, {"DBEdit2", "ТОВ Їжак"},    {"DBEdit4", "ТОВ \"Їжак\" повністю"},
    {"DBEdit5", "Київ"},     {"DBEdit13", "1234567890"}, {"DBEdit18", "Петренко П.П."},
    {"DBEdit21", "2345678"}, {"DBEdit14", "0987654321"}, {"DBEdit15", "Ґудзь Є.І."},
    {"DBEdit22", "3456789"},
};

// A misspelt or renamed box stops the run with its name instead of crashing on a null pointer.
QLineEdit* box(QWidget& window, const char* name)
{
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!edit)
        qFatal("no box %s", name);
    return edit;
}

using test::control;

// On its round mark: the radio button takes clicks on the mark and the title only.
void clickRadio(QWidget& window, const char* name)
{
    auto* radio = control<QRadioButton>(window, name);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// Typed and left, as a user finishes a box by moving on (Enter presses OK).
void type(QWidget& window, const char* name, const QString& text)
{
    // Clearing first makes the typed text replace a copied or loaded value rather than append to
    // it. Emitting editingFinished runs the card's leave-the-box handling without moving the
    // focus.
    QLineEdit* edit = box(window, name);
    edit->clear();
    test::typeText(edit, text);
    emit edit->editingFinished();
}

}  // namespace

// Every member is rebuilt in init() and released in cleanup(), so no record, cursor or expectation
// carries from one test to the next.
class OrganisationCardDialogTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    // Owns the laid-out folder; the two cursors below are on its tables and are closed in
    // cleanup() before it is reset.
    std::unique_ptr<test::LaidOutFolder> m_folder;
    DbfCursor m_org;
    DbfCursor m_insp;
    // Shared by every card the fixture makes. It is reset in init() and checked in cleanup().
    ScriptedPrompter m_prompter;

    fs::path dataFolder() const { return m_folder->dataFolder(); }

    // Appends and posts one inspection. An organisation's TAXINSP holds the chosen row's CODE, as
    // theInspectionIsChosenAndAddedInTheList shows with 2651 and 12345.
    void addInspection(long long code, const char* num, const char* cSti, const char* name)
    {
        m_insp.append();
        m_insp.setInteger("CODE", code);
        m_insp.setText("NUM", num);
        m_insp.setText("C_STI", cSti);
        m_insp.setText("NAME", name);
        QVERIFY(m_insp.post().ok());
    }

    // A card over a new organisation record, on the inspection 2650 unless told otherwise.
    std::unique_ptr<OrganisationCardDialog> newCard(long long taxInsp = 2650)
    {
        // The org cursor goes into the appended record. A TAXINSP of 0 matches no inspection, so
        // DBEdit3 stays empty and the inspection check fails.
        m_org.append();
        m_org.setInteger("TAXINSP", taxInsp);
        auto card =
            std::make_unique<OrganisationCardDialog>(m_folder->database(), dataFolder(), m_org, m_insp, m_prompter);
        card->show();
        return card;
    }

    // Clicks the legal-entity mark first, so values typed into one box are not copied into others.
    // It then types every kFilled value except the skipped box; the default skips none.
    void fill(QWidget& card, const char* skipped = "")
    {
        clickRadio(card, "DBRadioGroup1_1");
        for (const auto& [name, text] : kFilled) {
            if (QString::fromLatin1(name) != QString::fromLatin1(skipped))
                type(card, name, QString::fromUtf8(text));
        }
    }

private slots:
    void init()
    {
        m_prompter = ScriptedPrompter();
        m_folder = std::make_unique<test::LaidOutFolder>(m_clock);
        m_org = m_folder->open("Org.dbf");
        m_insp = m_folder->open("HBTaxInsp.dbf");
        // newCard starts every card on this inspection, so DBEdit3 shows its C_STI, 39411253.
        addInspection(2650, "2650", "39411253", "ДПІ у Печерському районі");
    }

    void cleanup()
    {
        // The cursors are closed before the folder that holds their tables is released.
        m_org.close();
        m_insp.close();
        m_folder.reset();
        // Checked last, so an expected question that never came fails the test that queued it.
        QVERIFY2(m_prompter.ok(), m_prompter.report().c_str());
    }

    // The rows follow the order in which the checks run. Each row empties one box, and the card
    // must stay open with that box's message and put the focus on that box. "DBEdit3" is emptied
    // through TAXINSP 0 rather than by typing.
    void checksRunInOrderAndFocusTheBox_data()
    {
        QTest::addColumn<QString>("emptied");  // a box, or "DBEdit3" for no inspection
        QTest::addColumn<QString>("message");  // empty: the card closes with OK
        QTest::newRow("all there") << ""
                                   << "";
        QTest::newRow("code") << "DBEdit1"
                              << "Заповніть поле 'ЕДРПОУ'";
        QTest::newRow("short name") << "DBEdit2"
                                    << "Заповніть поле 'найменування'";
        QTest::newRow("full name") << "DBEdit4"
                                   << "Заповніть поле 'повне найменування'";
        QTest::newRow("inspection") << "DBEdit3"
                                    << "Заповніть поле 'інспекція'";
        QTest::newRow("head's number") << "DBEdit13"
                                       << "Заповніть поле 'код керівника'";
        QTest::newRow("head's name") << "DBEdit18"
                                     << "Заповніть поле 'ФІО керівника'";
        QTest::newRow("head's telephone") << "DBEdit21"
                                          << "Заповніть поле 'телефон керівника'";
        QTest::newRow("accountant's number") << "DBEdit14"
                                             << "Заповніть поле 'код бухгалтера'";
        QTest::newRow("accountant's name") << "DBEdit15"
                                           << "Заповніть поле 'ФІО бухгалтера'";
        QTest::newRow("accountant's telephone") << "DBEdit22"
                                                << "Заповніть поле 'телефон бухгалтера'";
        QTest::newRow("address") << "DBEdit5"
                                 << "Заповніть поле 'Адреса'";
    }
    void checksRunInOrderAndFocusTheBox()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        auto card = newCard(emptied == "DBEdit3" ? 0 : 2650);
        // Skipping a box leaves it empty, since newCard starts on a new record.
        fill(*card, emptied.toLatin1().constData());
        if (!message.isEmpty())
            m_prompter.expect(Message::error(message.toStdString()));
        // Button1 is the card's OK.
        QTest::mouseClick(control<QPushButton>(*card, "Button1"), Qt::LeftButton);
        if (message.isEmpty()) {
            QCOMPARE(card->result(), int(QDialog::Accepted));
            QVERIFY(!card->isVisible());
            // CHIEFACCFI holds what DBEdit15 shows, and JUR is 1 because fill chose
            // DBRadioGroup1_1.
            QCOMPARE(QString::fromStdString(m_org.text("CHIEFACCFI")), QStringLiteral("Ґудзь Є.І."));
            QCOMPARE(m_org.integer("JUR"), 1LL);
        } else {
            QVERIFY(card->isVisible());
            QCOMPARE(card->focusWidget()->objectName(), emptied);
        }
        // DBEdit3 shows the C_STI of the record's inspection, or nothing when TAXINSP is 0.
        QCOMPARE(box(*card, "DBEdit3")->text(), emptied == "DBEdit3" ? QString() : QStringLiteral("39411253"));
    }

    void enterInABoxPressesOk_data()
    {
        QTest::addColumn<QString>("emptied");  // empty: every value is there
        QTest::addColumn<QString>("message");
        QTest::newRow("all values") << ""
                                    << "";
        QTest::newRow("no address") << "DBEdit5"
                                    << "Заповніть поле 'Адреса'";
    }
    void enterInABoxPressesOk()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        auto card = newCard();
        fill(*card, emptied.toLatin1().constData());
        if (!message.isEmpty())
            m_prompter.expect(Message::error(message.toStdString()));
        QLineEdit* name = box(*card, "DBEdit15");
        // The "!" is typed without editingFinished, so only the Return path can write it into the
        // record. The final check shows it is written even when a check then fails.
        test::typeText(name, QStringLiteral("!"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(card->isVisible(), !message.isEmpty());
        // A dialog that is still open keeps result() at 0, which is QDialog::Rejected.
        QCOMPARE(card->result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        // What was typed last went in before the checks.
        QCOMPARE(QString::fromStdString(m_org.text("CHIEFACCFI")), QStringLiteral("Ґудзь Є.І.!"));
    }

    void aLongValueShowsFromItsStartAndTheCardOpensCentred()
    {
        const std::string longName(100, 'W');
        // The record is posted and then put back into edit, so the card opens on an existing
        // record. cancel() at the end leaves it as posted.
        m_org.append();
        m_org.setInteger("TAXINSP", 2650);
        m_org.setText("NAME", longName);
        QVERIFY(m_org.post());
        QVERIFY(m_org.edit());
        OrganisationCardDialog card(m_folder->database(), dataFolder(), m_org, m_insp, m_prompter);
        card.show();
        QLineEdit* full = box(card, "DBEdit4");
        QCOMPARE(full->text(), QString::fromStdString(longName));
        // Cursor position 0 means the first of the 100 W's show, not the end.
        QCOMPARE(full->cursorPosition(), 0);
        const QRect screen = card.screen()->availableGeometry();
        // One pixel of slack allows for rounding when a size is odd.
        QVERIFY(std::abs(card.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(card.frameGeometry().center().y() - screen.center().y()) <= 1);
        m_org.cancel();
    }

    // An individual (DBRadioGroup1_0) copies the head's values down to the accountant, and the
    // code and short name into both people. Full name is copied nowhere, and a legal entity
    // (DBRadioGroup1_1) copies nothing.
    void anIndividualsValuesAreCopiedALegalEntitysNot_data()
    {
        QTest::addColumn<QString>("kind");  // radio button
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("copiedInto");
        const QStringList none;
        QTest::newRow("individual, code") << "DBRadioGroup1_0"
                                          << "DBEdit1"
                                          << "2233445566" << QStringList{"DBEdit13", "DBEdit14"};
        QTest::newRow("individual, short name") << "DBRadioGroup1_0"
                                                << "DBEdit2"
                                                << "Коваль І.П." << QStringList{"DBEdit18", "DBEdit15"};
        QTest::newRow("individual, head's number") << "DBRadioGroup1_0"
                                                   << "DBEdit13"
                                                   << "1111111111" << QStringList{"DBEdit14"};
        QTest::newRow("individual, head's name") << "DBRadioGroup1_0"
                                                 << "DBEdit18"
                                                 << "Коваль" << QStringList{"DBEdit15"};
        QTest::newRow("individual, head's telephone") << "DBRadioGroup1_0"
                                                      << "DBEdit21"
                                                      << "445566" << QStringList{"DBEdit22"};
        QTest::newRow("individual, full name") << "DBRadioGroup1_0"
                                               << "DBEdit4"
                                               << "Повна" << none;
        QTest::newRow("legal entity, code") << "DBRadioGroup1_1"
                                            << "DBEdit1"
                                            << "12345678" << none;
        QTest::newRow("legal entity, head's telephone") << "DBRadioGroup1_1"
                                                        << "DBEdit21"
                                                        << "445566" << none;
    }
    void anIndividualsValuesAreCopiedALegalEntitysNot()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, copiedInto);
        auto card = newCard();
        clickRadio(*card, kind.toLatin1().constData());
        type(*card, typed.toLatin1().constData(), text);
        QVERIFY(card->isVisible());  // leaving the box finished the box, not the card
        // Every copy target other than the typed box must hold either the typed text or nothing.
        for (const char* name : {"DBEdit13", "DBEdit14", "DBEdit18", "DBEdit15", "DBEdit22"}) {
            if (typed == name)
                continue;
            QCOMPARE(box(*card, name)->text(), copiedInto.contains(name) ? text : QString());
        }
        for (const QString& name : copiedInto) {
            // The copy is in the record and can be overwritten afterwards without copying back.
            type(*card, name.toLatin1().constData(), QStringLiteral("9"));
            QCOMPARE(box(*card, typed.toLatin1().constData())->text(), text);
        }
    }

    // Cancelling by button, Escape or close box always asks cancelQuestion. No rejects the card.
    // Yes runs the OK checks: with every value there the card is accepted, otherwise it stays
    // open.
    void everyCancelAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");  // -1: the card stays open
        QTest::newRow("button, No") << "button" << true << int(Button::No) << int(QDialog::Rejected);
        QTest::newRow("Escape, No") << "escape" << false << int(Button::No) << int(QDialog::Rejected);
        QTest::newRow("close box, No") << "close" << false << int(Button::No) << int(QDialog::Rejected);
        QTest::newRow("button, Yes, complete") << "button" << true << int(Button::Yes) << int(QDialog::Accepted);
        QTest::newRow("Escape, Yes, value missing") << "escape" << false << int(Button::Yes) << -1;
        QTest::newRow("close box, Yes, complete") << "close" << true << int(Button::Yes) << int(QDialog::Accepted);
    }
    void everyCancelAsks()
    {
        QFETCH(QString, how);
        QFETCH(bool, complete);
        QFETCH(int, answer);
        QFETCH(int, result);
        auto card = newCard();
        if (complete)
            fill(*card);
        m_prompter.expect(OrganisationCardDialog::cancelQuestion(), Button(answer));
        // With nothing filled, the first check to fail is the code box, so its message is queued
        // and the focus ends on DBEdit1.
        if (result < 0)
            m_prompter.expect(Message::error("Заповніть поле 'ЕДРПОУ'"));
        if (how == "button")
            QTest::mouseClick(control<QPushButton>(*card, "Button2"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(card.get(), Qt::Key_Escape);
        else
            card->close();
        QCOMPARE(card->isVisible(), result < 0);
        if (result >= 0)
            QCOMPARE(card->result(), result);
        else
            QCOMPARE(card->focusWidget()->objectName(), QStringLiteral("DBEdit1"));
    }

    // The caption, icon and Yes/No buttons are compared as they stand, so any change in wording
    // fails here.
    void theQuestionIsWordedLetterForLetter()
    {
        const Message q = OrganisationCardDialog::cancelQuestion();
        QCOMPARE(QString::fromStdString(q.caption), QStringLiteral("Підтверждення"));
        // Latin "i" (U+0069) in the words of the question.
        QCOMPARE(QString::fromStdString(q.text),
                 QStringLiteral("В в") + QChar(0x69) + QStringLiteral("кн") + QChar(0x69) + QStringLiteral(" знайден") +
                     QChar(0x69) + QStringLiteral(" незбережен") + QChar(0x69) + QStringLiteral(" дан") + QChar(0x69) +
                     QStringLiteral(".\n\nЗберегти зм") + QChar(0x69) + QStringLiteral("ни ?"));
        QCOMPARE(q.icon, Icon::Question);
        QVERIFY(q.buttons == (std::vector<Button>{Button::Yes, Button::No}));
    }

    // The telephones keep digits only, up to 9: "12ab345678901" gives "123456789". The tax numbers
    // and the code keep up to 10 characters of any kind, Cyrillic letters included: "АБ3456789012"
    // gives "АБ34567890".
    void boxesTakeNoMoreThanTheirLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("head's telephone") << "DBEdit21"
                                          << "12ab345678901"
                                          << "123456789";
        QTest::newRow("accountant's telephone") << "DBEdit22"
                                                << "+380 44 1234567"
                                                << "380441234";
        QTest::newRow("head's tax number") << "DBEdit13"
                                           << "АБ3456789012"
                                           << "АБ34567890";
        QTest::newRow("accountant's tax number") << "DBEdit14"
                                                 << "12345678901"
                                                 << "1234567890";
        QTest::newRow("code") << "DBEdit1"
                              << "123456789012"
                              << "1234567890";
    }
    void boxesTakeNoMoreThanTheirLimits()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto card = newCard();
        test::typeText(box(*card, name.toLatin1().constData()), typed);
        QCOMPARE(box(*card, name.toLatin1().constData())->text(), shown);
        // DBEdit3 and DBEdit7 are read-only, so the inspection can only be set through the
        // chooser.
        QVERIFY(box(*card, "DBEdit3")->isReadOnly());
        QVERIFY(box(*card, "DBEdit7")->isReadOnly());
    }

    void theInspectionIsChosenAndAddedInTheList()
    {
        // A second inspection with an empty NUM; picking it by row shows that the choice stores
        // CODE, not NUM.
        addInspection(2651, "", "39411254", "ДПІ без номера");
        auto card = newCard(0);
        bool listed = false;
        // Chosen: the second inspection.
        test::onModal<ListWindow>([&](ListWindow* list) {
            // Checks the chooser's layout: title, record toolbar and OK/Cancel panel shown,
            // ToolButton4, 5 and 7 hidden, ToolButton1 shown, three columns with ЕДРПОУ second,
            // and the name column wider than the longer name.
            listed = list->windowTitle() == QStringLiteral("Інспекції") && list->recordToolBar()->isVisibleTo(list) &&
                     list->okCancelPanel()->isVisibleTo(list) && !list->action("ToolButton4")->isVisible() &&
                     !list->action("ToolButton5")->isVisible() && !list->action("ToolButton7")->isVisible() &&
                     list->action("ToolButton1")->isVisible() && list->model()->columnCount() == 3 &&
                     list->model()->headerData(1, Qt::Horizontal).toString() == QStringLiteral("ЕДРПОУ") &&
                     list->grid()->columnWidth(2) >
                         list->grid()->fontMetrics().horizontalAdvance(QStringLiteral("ДПІ без номера"));
            // Row 1 is the second inspection; Button1 chooses the current row.
            list->grid()->setCurrentIndex(list->model()->index(1, 0));
            QTest::mouseClick(list->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        });
        // SpeedButton1 runs the chooser modally, and the callback armed above answers it from
        // inside that exec().
        QTest::mouseClick(control<QToolButton>(*card, "SpeedButton1"), Qt::LeftButton);
        QVERIFY(listed);
        QCOMPARE(m_org.integer("TAXINSP"), 2651LL);
        QCOMPARE(box(*card, "DBEdit3")->text(), QStringLiteral("39411254"));
        QCOMPARE(box(*card, "DBEdit7")->text(), QStringLiteral("ДПІ без номера"));
        // After a choice, the focus comes back to the inspection box.
        QCOMPARE(card->focusWidget()->objectName(), QStringLiteral("DBEdit3"));

        // Added in the list with number 12345, then chosen: the key is the number.
        test::onModal<ListWindow>([&](ListWindow* list) {
            // Armed inside the list's callback, before addRecord opens the new inspection's card
            // from the list.
            test::onModal<InspectionCardDialog>([](InspectionCardDialog* insp) {
                // The key comes out as 12345 from "12345abc", as checked below.
                test::typeText(box(*insp, "DBEdit1"), QStringLiteral("12345abc"));
                test::typeText(box(*insp, "RzDBEdit1"), QStringLiteral("22334455"));
                test::typeText(box(*insp, "RzDBEdit2"), QStringLiteral("ДПІ у Шевченківському районі"));
                QTest::mouseClick(insp->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            });
            list->addRecord();
            // The record just added is the current row, so Button1 chooses it.
            QTest::mouseClick(list->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*card, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(m_org.integer("TAXINSP"), 12345LL);
        // Three records: 2650, 2651 and 12345.
        QCOMPARE(m_insp.recordCount(), 3);
        QCOMPARE(box(*card, "DBEdit3")->text(), QStringLiteral("22334455"));

        // A new inspection cancelled in its card leaves nothing; the list cancelled keeps the choice.
        test::onModal<ListWindow>([&](ListWindow* list) {
            test::onModal<InspectionCardDialog>([](InspectionCardDialog* insp) {
                test::typeText(box(*insp, "DBEdit1"), QStringLiteral("777"));
                // BitBtn2 cancels the new card, so no record is added. Button2 then cancels the
                // list, which leaves TAXINSP at 12345.
                QTest::mouseClick(insp->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
            });
            list->addRecord();
            QTest::mouseClick(list->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*card, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(m_insp.recordCount(), 3);
        QCOMPARE(m_org.integer("TAXINSP"), 12345LL);
    }

    void enterInTheChooserEditsAndCancellingTheCardChoosesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Відмінити") << false;
    }
    // Return in the chooser's grid opens the current inspection's card for editing instead of
    // choosing it. Whether that card closes by Escape or by BitBtn2, the list stays with nothing
    // chosen.
    void enterInTheChooserEditsAndCancellingTheCardChoosesNothing()
    {
        QFETCH(bool, escape);
        addInspection(2651, "2651", "39411254", "ДПІ у Шевченківському районі");
        auto card = newCard(0);
        card->activateWindow();
        // The organisation card must be active first, so that the final check can see the keyboard
        // come back to it.
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
        bool cardShown = false;
        bool chooserStayed = false;
        bool gridFocused = false;
        test::onModal<ListWindow>([&](ListWindow* list) {
            list->grid()->setCurrentIndex(list->model()->index(1, 0));
            list->grid()->setFocus();
            test::onModal<InspectionCardDialog>([&](InspectionCardDialog* insp) {
                // Row 1's C_STI in the card shows it opened on the row under the cursor.
                cardShown = box(*insp, "RzDBEdit1")->text() == QStringLiteral("39411254");
                if (escape)
                    QTest::keyClick(insp, Qt::Key_Escape);
                else
                    QTest::mouseClick(insp->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
            });
            QTest::keyClick(list->grid(), Qt::Key_Return);
            // Back in the list, nothing chosen yet, the keyboard on its rows.
            chooserStayed = list->isVisible() && QApplication::activeModalWidget() == list;
            // The focus may return to the grid only after events are processed, so it is polled
            // rather than read once.
            gridFocused = QTest::qWaitFor([list] { return QApplication::focusWidget() == list->grid(); });
            QTest::mouseClick(list->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*card, "SpeedButton1"), Qt::LeftButton);
        QVERIFY(cardShown);
        QVERIFY(chooserStayed);
        QVERIFY(gridFocused);
        QCOMPARE(m_org.integer("TAXINSP"), 0LL);
        QVERIFY(box(*card, "DBEdit3")->text().isEmpty());
        // The organisation card has the keyboard again.
        QTRY_VERIFY(card->isActiveWindow());
        QVERIFY(QApplication::focusWidget() != nullptr && card->isAncestorOf(QApplication::focusWidget()));
    }

    void anInspectionCardRefusesANumberThatCannotBeTheKey()
    {
        m_insp.append();
        InspectionCardDialog card(m_insp, m_prompter);
        card.show();
        QCOMPARE(card.windowTitle(), QStringLiteral("Податкова інспекція"));
        QCOMPARE(box(card, "DBEdit1")->maxLength(), 7);
        // An empty key is not an integer, so OK is refused with this message and the record stays
        // in insert.
        m_prompter.expect(Message::error("'' не є цілим числом"));
        QTest::mouseClick(card.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QVERIFY(card.isVisible());
        QCOMPARE(m_insp.state(), DbfCursor::State::Insert);
    }

    void anInspectionCardRefusesANumberAlreadyPresent()
    {
        m_insp.append();
        InspectionCardDialog card(m_insp, m_prompter);
        card.show();
        type(card, "DBEdit1", QStringLiteral("2650"));
        // A CODE already in the table is refused with that inspection's name, and the focus goes
        // back to the number.
        m_prompter.expect(Message::error(
            "Інспекція з кодом 2650 вже є в довіднику: ДПІ у Печерському районі. Введіть інший код."));
        QTest::mouseClick(card.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QVERIFY(card.isVisible());
        QCOMPARE(m_insp.state(), DbfCursor::State::Insert);
        QCOMPARE(card.focusWidget()->objectName(), QStringLiteral("DBEdit1"));

        // Another number goes through.
        box(card, "DBEdit1")->clear();
        type(card, "DBEdit1", QStringLiteral("2651"));
        QTest::mouseClick(card.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(card.result(), int(QDialog::Accepted));
    }

    void theMainWindowShowsTheCardOnAnEmptyOrganisation_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled, No") << false;
        QTest::newRow("filled in, OK") << true;
    }
    void theMainWindowShowsTheCardOnAnEmptyOrganisation()
    {
        QFETCH(bool, save);
        // The fixture's cursors are closed before the window opens the same tables during
        // start-up.
        m_org.close();
        m_insp.close();
        ScriptedPrompter prompter;
        if (!save)
            prompter.expect(OrganisationCardDialog::cancelQuestion(), Button::No);
        MainWindow window(m_folder->folder(), m_clock, &prompter);
        bool shown = false;
        test::onModal<OrganisationCardDialog>([&](OrganisationCardDialog* card) {
            shown =
                card->windowTitle() == QStringLiteral("Картка підприємства") && box(*card, "DBEdit1")->text().isEmpty();
            if (save) {
                // fill leaves the inspection alone; the chooser is then answered with Button1 on
                // its first row, the init() inspection 2650.
                fill(*card);
                // The inspection from the init() table, chosen as the user would.
                test::onModal<ListWindow>([](ListWindow* list) {
                    QTest::mouseClick(list->findChild<QPushButton*>("Button1"), Qt::LeftButton);
                });
                QTest::mouseClick(control<QToolButton>(*card, "SpeedButton1"), Qt::LeftButton);
                QTest::mouseClick(control<QPushButton>(*card, "Button1"), Qt::LeftButton);
            } else {
                QTest::mouseClick(control<QPushButton>(*card, "Button2"), Qt::LeftButton);
            }
        });
        QVERIFY(window.startUp().ok());
        QVERIFY(shown);
        // Either way the table ends in browse, with one posted record after OK and none after
        // cancelling.
        QCOMPARE(window.organisation().state(), DbfCursor::State::Browse);
        QCOMPARE(window.organisation().recordCount(), save ? 1 : 0);
        if (save) {
            QCOMPARE(QString::fromStdString(window.organisation().text("EDRPOU")), QStringLiteral("12345678"));
            QCOMPARE(window.organisation().integer("TAXINSP"), 2650LL);
        }
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::OrganisationCardDialogTest)
#include "OrganisationCardDialogTest.moc"

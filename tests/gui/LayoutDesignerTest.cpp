// The form's designer: picking, moving and resizing boxes, editing their text and field,
// adding and deleting them, and saving the layout file whole.
#include "print/LayoutDesigner.h"
#include "WindowControls.h"
#include "common/ScriptedPrompter.h"
#include "print/DesignBoxItem.h"
#include "print/LayoutFile.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

#include <fstream>
#include <iterator>

namespace zvit {

namespace {

using test::control;
using test::readFile;

const char* const kLayout = "# a small form\n"
                            "layout 1\n"
                            "page width=210 height=297 left=10 top=10 right=10 bottom=10 font=\"Arial\" size=8\n"
                            "\n"
                            "band title height=30\n"
                            "# the heading\n"
                            "text x=10 y=2 w=100 h=6 size=10 bold align=center \"Заголовок\"\n"
                            "text x=0 y=10 w=40 h=5 cells=10 \"[frClientDataSet1.EDRPOU]\"\n"
                            "\n"
                            "band row height=5\n"
                            "text x=0 y=0 w=20 h=5 frame=ltrb \"[frClientDataSet2.NP]\"\n"
                            "line x=0 y=5 w=190 h=0\n";

const std::vector<std::string> kFields = {"frClientDataSet1.EDRPOU", "frClientDataSet1.FIRM_NM", "frClientDataSet2.NP",
                                          "frClientDataSet2.TIN1"};

}  // namespace

class LayoutDesignerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_file = m_dir->path() / "J0500103.frf";
        QVERIFY(layout_file::write(m_file, *layout_file::parse(kLayout)).ok());
        m_before = readFile(m_file);
        m_prompter = std::make_unique<ScriptedPrompter>();
        auto layout = layout_file::read(m_file);
        QVERIFY(layout.ok());
        m_designer = std::make_unique<LayoutDesigner>(m_file, std::move(*layout), kFields, *m_prompter);
        m_designer->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    }

    void cleanup()
    {
        m_designer.reset();
        m_prompter.reset();
        m_dir.reset();
    }

    void listsEveryBoxAndShowsThePickedOne()
    {
        auto* list = control<QListWidget>(*m_designer, "BoxList");
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Заголовок звіту: Заголовок"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("Рядок документа: лінія"));
        list->setCurrentRow(1);
        QCOMPARE(m_designer->selection(), std::make_optional(std::make_pair(0, 1)));
        QCOMPARE(control<QDoubleSpinBox>(*m_designer, "BoxY")->value(), 10.0);
        QCOMPARE(control<QDoubleSpinBox>(*m_designer, "BoxW")->value(), 40.0);
        QCOMPARE(control<QSpinBox>(*m_designer, "BoxCells")->value(), 10);
        QCOMPARE(control<QPlainTextEdit>(*m_designer, "BoxText")->toPlainText(),
                 QStringLiteral("[frClientDataSet1.EDRPOU]"));
        QVERIFY(m_designer->itemOf(0, 1)->isSelected());
        // Picking on the sheet selects in the list.
        m_designer->itemOf(1, 0)->setSelected(true);
        QCOMPARE(m_designer->selection(), std::make_optional(std::make_pair(1, 0)));
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(control<QCheckBox>(*m_designer, "BoxFrame")->isChecked());
        // A line has no text to edit.
        list->setCurrentRow(3);
        QVERIFY(!control<QPlainTextEdit>(*m_designer, "BoxText")->isEnabled());
        QVERIFY(control<QDoubleSpinBox>(*m_designer, "BoxW")->isEnabled());
        QVERIFY(!m_designer->isModified());
    }

    void measuresTextAndFieldChangeTheBox()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(0);
        control<QDoubleSpinBox>(*m_designer, "BoxX")->setValue(12.5);
        control<QDoubleSpinBox>(*m_designer, "BoxH")->setValue(8);
        const LayoutBox& box = m_designer->layout().bands[0].boxes[0];
        QCOMPARE(box.x, 12.5);
        QCOMPARE(box.h, 8.0);
        QCOMPARE(m_designer->itemOf(0, 0)->pos(), QPointF(12.5, m_designer->bandTop(0) + 2));
        QVERIFY(m_designer->isModified());
        control<QPlainTextEdit>(*m_designer, "BoxText")->setPlainText(QStringLiteral("Форма № 1ДФ"));
        QCOMPARE(m_designer->layout().bands[0].boxes[0].text, std::string("Форма № 1ДФ"));
        QCOMPARE(control<QListWidget>(*m_designer, "BoxList")->item(0)->text(),
                 QStringLiteral("Заголовок звіту: Форма № 1ДФ"));
        auto* field = control<QComboBox>(*m_designer, "BoxField");
        QCOMPARE(field->count(), 5);
        field->setCurrentIndex(2);
        emit field->activated(2);
        QCOMPARE(m_designer->layout().bands[0].boxes[0].text, std::string("[frClientDataSet1.FIRM_NM]"));
        QCOMPARE(field->currentIndex(), 0);
        control<QCheckBox>(*m_designer, "BoxFrame")->setCheckState(Qt::Checked);
        QCOMPARE(m_designer->layout().bands[0].boxes[0].frame, (BoxFrame{true, true, true, true}));
        control<QComboBox>(*m_designer, "BoxAlign")->setCurrentIndex(2);
        QCOMPARE(m_designer->layout().bands[0].boxes[0].align, HAlign::Right);
    }

    void arrowsMoveAndShiftArrowsResize()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(2);
        DesignBoxItem* item = m_designer->itemOf(1, 0);
        QVERIFY(item->hasFocus());
        auto* view = control<QGraphicsView>(*m_designer, "DesignView");
        view->setFocus();
        QTest::keyClick(view->viewport(), Qt::Key_Right);
        QTest::keyClick(view->viewport(), Qt::Key_Down);
        QCOMPARE(m_designer->layout().bands[1].boxes[0].x, 0.5);
        QCOMPARE(m_designer->layout().bands[1].boxes[0].y, 0.5);
        QTest::keyClick(view->viewport(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(m_designer->layout().bands[1].boxes[0].w, 19.5);
        QCOMPARE(control<QDoubleSpinBox>(*m_designer, "BoxW")->value(), 19.5);
    }

    void dragMovesABoxAndItsCornerResizesIt()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(0);
        auto* view = control<QGraphicsView>(*m_designer, "DesignView");
        DesignBoxItem* item = m_designer->itemOf(0, 0);
        const QPoint start = view->mapFromScene(item->pos() + QPointF(50, 3));
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(view->viewport(), start + QPoint(40, 0));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
        const LayoutBox& moved = m_designer->layout().bands[0].boxes[0];
        QVERIFY2(moved.x > 15 && moved.x < 25, qPrintable(QString::number(moved.x)));  // 40 px at 4 px/mm
        QCOMPARE(moved.y, 2.0);

        const QPoint corner =
            view->mapFromScene(m_designer->itemOf(0, 0)->pos() + QPointF(moved.w - 0.3, moved.h - 0.3));
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
        QTest::mouseMove(view->viewport(), corner + QPoint(20, 8));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner + QPoint(20, 8));
        const LayoutBox& resized = m_designer->layout().bands[0].boxes[0];
        QVERIFY2(resized.w > 103 && resized.w < 107, qPrintable(QString::number(resized.w)));
        QVERIFY2(resized.h > 7 && resized.h < 9, qPrintable(QString::number(resized.h)));
        QCOMPARE(resized.x, moved.x);
    }

    void aBoxDraggedOntoAnotherBandMovesThere()
    {
        m_designer->moveBox(0, 0, 30, m_designer->bandTop(1) + 1);
        QCOMPARE(m_designer->layout().bands[0].boxes.size(), std::size_t(1));
        QCOMPARE(m_designer->layout().bands[1].boxes.size(), std::size_t(3));
        const LayoutBox& moved = m_designer->layout().bands[1].boxes.back();
        QCOMPARE(moved.text, std::string("Заголовок"));
        QCOMPARE(moved.x, 30.0);
        QCOMPARE(moved.y, 1.0);
        QCOMPARE(m_designer->selection(), std::make_optional(std::make_pair(1, 2)));
    }

    void addsAndDeletesBoxes()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(2);
        control<QAction>(*m_designer, "AddBox")->trigger();
        QCOMPARE(m_designer->layout().bands[1].boxes.size(), std::size_t(3));
        QCOMPARE(m_designer->selection(), std::make_optional(std::make_pair(1, 2)));
        QCOMPARE(control<QListWidget>(*m_designer, "BoxList")->count(), 5);
        control<QAction>(*m_designer, "AddLine")->trigger();
        QCOMPARE(m_designer->layout().bands[1].boxes.back().kind, BoxKind::Line);
        control<QAction>(*m_designer, "DeleteBox")->trigger();
        control<QAction>(*m_designer, "DeleteBox")->trigger();
        control<QAction>(*m_designer, "DeleteBox")->trigger();
        QCOMPARE(m_designer->layout().bands[1].boxes.size(), std::size_t(1));
        QCOMPARE(m_designer->layout().bands[1].boxes[0].text, std::string("[frClientDataSet2.NP]"));
    }

    void savesTheWholeFile()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(1);
        control<QDoubleSpinBox>(*m_designer, "BoxX")->setValue(50);
        control<QAction>(*m_designer, "SaveLayout")->trigger();
        QVERIFY(m_prompter->ok());
        QVERIFY(!m_designer->isModified());
        auto back = layout_file::read(m_file);
        QVERIFY(back.ok());
        QCOMPARE(back->bands[0].boxes[1].x, 50.0);
        // Only the changed line differs; the comments stay.
        std::string expected = m_before;
        const std::string from = "text x=0 y=10 w=40";
        expected.replace(expected.find(from), from.size(), "text x=50 y=10 w=40");
        QCOMPARE(readFile(m_file), expected);
        // Closing after a save asks nothing.
        m_designer->reject();
        QVERIFY(!m_designer->isVisible());
    }

    void aLayoutThatCannotBeWrittenLeavesTheFile()
    {
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(0);
        control<QPlainTextEdit>(*m_designer, "BoxText")->setPlainText(QStringLiteral("日本"));
        m_prompter->expect(
            Message::error("Бланк містить символи, яких немає в кодуванні Windows-1251; його не записано."));
        QVERIFY(!m_designer->saveLayout());
        QVERIFY(m_prompter->ok());
        QVERIFY(m_designer->isModified());
        QCOMPARE(readFile(m_file), m_before);
    }

    void closingWithChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes") << int(Button::Yes) << true << true;
        QTest::newRow("No") << int(Button::No) << true << false;
        QTest::newRow("Cancel") << int(Button::Cancel) << false << false;
    }

    void closingWithChangesAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        control<QListWidget>(*m_designer, "BoxList")->setCurrentRow(0);
        control<QDoubleSpinBox>(*m_designer, "BoxY")->setValue(4);
        m_prompter->expect(Message::question("Підтвердження", "Бланк було змінено.\n\nЗберегти ?",
                                             {Button::Yes, Button::No, Button::Cancel}, Button::Yes),
                           static_cast<Button>(answer));
        control<QAction>(*m_designer, "CloseDesigner")->trigger();
        QVERIFY2(m_prompter->ok(), m_prompter->report().c_str());
        QCOMPARE(!m_designer->isVisible(), closed);
        QCOMPARE(readFile(m_file) != m_before, saved);
    }

private:
    std::unique_ptr<test::TempDir> m_dir;
    fs::path m_file;
    std::string m_before;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<LayoutDesigner> m_designer;
};

}  // namespace zvit

QTEST_MAIN(zvit::LayoutDesignerTest)
#include "LayoutDesignerTest.moc"

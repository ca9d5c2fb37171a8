#include "app/MainWindow.h"

#include <QStatusBar>
#include <QtTest>

namespace zvit {

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheProgramFolderItWorksOn()
    {
        MainWindow window(ProgramFolder(ZVIT_PROGRAM_DIR));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.objectName(), QStringLiteral("TVoktF_DocumentForm"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Звіт 1ДФ"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral(ZVIT_PROGRAM_DIR));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::MainWindowTest)
#include "MainWindowTest.moc"

#include "app/MainWindow.h"

#include <QLabel>
#include <QStatusBar>

namespace zvit {

MainWindow::MainWindow(const ProgramFolder& folder, QWidget* parent) : QMainWindow(parent)
{
    setObjectName("TVoktF_DocumentForm");
    setWindowTitle(QStringLiteral("Звіт 1ДФ"));
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(QString::fromStdString(folder.root().string()));
    resize(900, 600);
}

}  // namespace zvit

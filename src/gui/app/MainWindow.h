#pragma once

#include "store/ProgramFolder.h"

#include <QMainWindow>

namespace zvit {

// The main window. For now it shows the program folder it works on; its menus,
// tool bars and document panels come with the application shell.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const ProgramFolder& folder, QWidget* parent = nullptr);
};

}  // namespace zvit

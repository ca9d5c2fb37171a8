#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace zvit {

// The main window's menus and tool bars: every item and button with its object
// name, caption, shortcut, tool tip and the handler it runs, and the command state.
// Menu items and tool buttons are separate actions, as each has its own caption and
// its own enabled state; those of one command run the same handler.
class MainCommands final : public QObject {
    Q_OBJECT
public:
    // The window's commands by the names of the functions they run ("showRegistry", "exportTaxFile").
    using Handlers = std::map<std::string, std::function<void()>>;

    // Builds the menu bar and the tool bars ToolBar1 and Panel_Programs into the window.
    MainCommands(QMainWindow* window, const Handlers& handlers);

    // An item or button by its object name ("N32", "ToolButton3"); throws when unknown.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;
    QToolBar* mainToolBar() const { return m_mainBar; }
    QToolBar* programsBar() const { return m_programs; }

    // The commands of an open document follow documentOpen; saving follows modified.
    void updateCommandState(bool documentOpen, bool modified);
    // The Word export and template editing commands are shown only with EXT_FUNC.
    void setExtendedFunctions(bool on);
    // The items of "Правка" and of the rows grid's popup menu that need rows.
    void setRowCommandsEnabled(bool haveRows);
    // The look-up ("Виклик довідника") follows the rows grid's current column.
    void setLookUpEnabled(bool enabled);
    // The rows grid's popup menu (PopupMenu1).
    QMenu* rowsPopupMenu() const { return m_rowsPopup; }

private:
    QAction* add(QWidget* container, const char* name, const QString& text, const char* handler,
                 const QString& shortcut = {});
    void addSeparator(QWidget* container);

    QMainWindow* m_window;
    const Handlers& m_handlers;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_programs = nullptr;
    QMenu* m_rowsPopup = nullptr;
};

}  // namespace zvit

/*
 * Builds the main window's menu bar, its two tool bars and the rows grid's popup menu from fixed
 * lists of items, and afterwards enables, shows or hides them by object name. Each item is made by
 * add, which gives it an icon, caption, tool tip and optional shortcut, and connects it to the
 * handler of that name when the handler map has one. An item with no handler, or with a name
 * missing from the map, is created but runs nothing. Actions and menus are kept in maps by object
 * name so that action and menu can fetch them later, throwing std::logic_error for an unknown
 * name. The handler map is held by reference and read again whenever "Правка" or the popup opens,
 * so it must outlive this object.
 */
#include "app/MainCommands.h"

#include "widgets/CommandIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <stdexcept>
#include <string_view>

namespace zvit {

namespace {

// The picture of an item: its command's, or, for the few that have no command yet or a
// picture of their own, by the item's name.
QIcon iconFor(const char* command, const char* name)
{
    const std::string_view item(name);
    if (item == "ToolButton1" || item == "N27")  // "Створити документ", which has no command yet
        return CommandIcons::forCommand("createDocument");
    if (item == "ToolButton26" || item == "N74")  // the registry itself, beside "Відкрити документ"
        return CommandIcons::named(QStringLiteral("system-file-manager"));
    // Any other item without a command, such as the hidden import entries, gets an empty icon.
    return command ? CommandIcons::forCommand(command) : QIcon();
}

}  // namespace

// The window is the parent of this object and of every action, so all of them are deleted with the
// window.
MainCommands::MainCommands(QMainWindow* window, const Handlers& handlers)
    : QObject(window), m_window(window), m_handlers(handlers)
{
    QMenuBar* bar = window->menuBar();
    bar->setObjectName("MainMenu1");
    // Every menu is registered in m_menus by name. Submenus also give their menu action the same
    // name, so the entry can be found among the parent menu's actions.
    auto menu = [this, bar](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(name);
        m_menus[name] = m;
        return m;
    };
    auto submenu = [this](QMenu* parent, const char* name, const QString& title) {
        QMenu* m = parent->addMenu(title);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m_menus[name] = m;
        return m;
    };

    QMenu* doc = menu("N7", "&Документ");
    // "Створити..." has no handler and starts disabled, and updateCommandState never enables it.
    add(doc, "N27", "Створити...", nullptr, "Ctrl+N")->setEnabled(false);
    add(doc, "N28", "Відкрити...", "showRegistry");
    add(doc, "N34", "Закрити", "closeDocument", "Ctrl+F4");
    addSeparator(doc);
    add(doc, "N32", "Зберегти", "saveChanges", "Ctrl+S");
    add(doc, "N9", "Перевірити...", "checkDocument", "F4");
    addSeparator(doc);
    QMenu* imp = submenu(doc, "N45", "Імпорт");
    // These three import entries have no handler and are both hidden and disabled, so the user
    // never reaches them.
    for (auto [name, text] :
         {std::pair{"N88", "Настройка шаблонов импорта из БС"}, std::pair{"N57", "Данных внешних бухгалтерских систем"},
          std::pair{"N58", "Файлов передачи данных"}}) {
        QAction* a = add(imp, name, text, nullptr);
        a->setVisible(false);
        a->setEnabled(false);
    }
    add(imp, "N8dbf1", "Форма 1ДФ (dbf) ...", "importTaxFile");
    add(imp, "N13", "Версія 1.х ...", "importVersion1File");
    QMenu* exp = submenu(doc, "N46", "Експорт");
    add(exp, "MSWord1", "MS Word ...", "exportToWord");
    QAction* excel = add(exp, "MSExcel1", "MS Excel ...", "exportToExcel");
    excel->setVisible(false);
    excel->setEnabled(false);
    // This item keeps its handler but is hidden; ToolButton6 runs the same savePackage handler.
    add(exp, "N100", "в пакет...", "savePackage")->setVisible(false);
    add(exp, "N99", "в формат ДПІ ...", "exportTaxFile");
    QAction* pension = add(exp, "N101", "в формат Пенсионного фонда...", nullptr);
    pension->setVisible(false);
    pension->setEnabled(false);
    addSeparator(doc);
    add(doc, "N48", "Друк...", "printDocument", "Ctrl+P");
    add(doc, "N12", "Версії", "showVersions");
    addSeparator(doc);
    add(doc, "N52", "Вихід", "exitProgram");

    QMenu* edit = menu("MenuEdit", "&Правка");
    add(edit, "N19", "Додати", "addRow");
    add(edit, "N17", "Внести дані", "enterData");
    addSeparator(edit);
    add(edit, "N22", "Виділити всі записи", "selectAllRows");
    add(edit, "N24", "Виділити за умовою", "selectRowsByCondition");
    add(edit, "N25", "Зняти виділення", "clearSelection");
    addSeparator(edit);
    add(edit, "F32", "Виклик довідника ", "showReferenceBook", "F2")->setEnabled(false);
    add(edit, "N66", "Поновити дані", "recalculateHeader", "F6");
    add(edit, "N1", "Пошук", "searchRows", "Ctrl+F");
    // This item has no handler and starts ticked. It is a separate action from ToolButton15, which
    // runs toggleAutoRecalculation, and nothing here links their ticks.
    QAction* autocalc = add(edit, "N65", "Автоперерахунок", nullptr);
    autocalc->setCheckable(true);
    autocalc->setChecked(true);
    addSeparator(edit);
    add(edit, "N26", "Вилучити", "deleteRows");

    QMenu* org = menu("NOrg", "Установа");
    add(org, "N79", "Картка підприємства...", "showOrganisationCard");
    add(org, "N83", "Реєстр співробітників...", "showPersonsRegistry");
    addSeparator(org);
    add(org, "OtherOrganisation", "Інша установа...", "openOtherFolder");
    // The recent folders follow, by their organisations (the main window fills them in).

    QMenu* reports = menu("N16", "Звітність");
    add(reports, "N74", "Реєстр документів...", "showRegistry");

    QMenu* service = menu("N23", "Сервіс");
    add(service, "N10", "Редагувати бланк...", "editFormTemplate");
    add(service, "N63", "Калькулятор...", "runCalculator");
    addSeparator(service);
    add(service, "NBackup", "Резервна копія...", "makeBackup");
    add(service, "NRestore", "Відновити з резервної копії...", "restoreBackup");
    addSeparator(service);
    add(service, "N108", "Параметри системи...", "showSettings");

    QMenu* help = menu("N21", "&Довідка");
    add(help, "N94", "Рекомендацiї по заповненню бланку", "showHelp", "Ctrl+F1");
    addSeparator(help);
    add(help, "N96", "Про програму", "showAbout");

    // The bars cannot be moved and show icons only; the caption passed to add still becomes each
    // button's tool tip.
    auto toolBar = [window](const char* name) {
        auto* bar = new QToolBar(QString::fromLatin1(name), window);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        window->addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    m_mainBar = toolBar("ToolBar1");
    QToolBar* t = m_mainBar;
    add(t, "ToolButton1", "Створити документ", nullptr)->setEnabled(false);
    add(t, "ToolButton2", "Відкрити документ", "showRegistry");
    add(t, "ToolButton3", "Зберегти поточний документ", "saveChanges");
    addSeparator(t);
    add(t, "ToolButton4", "Попередній перегляд документа", "previewDocument");
    add(t, "ToolButton8", "Друк поточного документа", "printDocument");
    add(t, "ToolButton20", "Редагувати бланк", "editFormTemplate");
    addSeparator(t);
    add(t, "ToolButton10", "Виклик довідника для поточного поля", "showReferenceBook")->setEnabled(false);
    add(t, "ToolButton13", "Експорт в формат MS Word", "exportToWord")->setEnabled(false);
    // The Excel button has an empty caption, so its tool tip is empty as well.
    QAction* excelButton = add(t, "ToolButton23", QString(), "exportToExcel");
    excelButton->setVisible(false);
    excelButton->setEnabled(false);
    add(t, "ToolButton6", "Створення пакету звітності", "savePackage");
    add(t, "ToolButton17", "Експорт в формат ДПІ", "exportTaxFile");
    addSeparator(t);
    add(t, "ToolButton7", "Поновити дані F6", "recalculateHeader");
    // ToolButton15 is checkable; the main window sets its first tick from the session's autoCalc.
    add(t, "ToolButton15", "Автоперерахунок", "toggleAutoRecalculation")->setCheckable(true);
    add(t, "ToolButton21", "Перевірка", "checkDocument");
    add(t, "ToolButton18", "Внести дані", "enterData");
    add(t, "ToolButton12", "Пошук (Ctrl+F)", "searchRows");
    add(t, "ToolButton19", "Версії поточного документа", "showVersions");

    m_programs = toolBar("Panel_Programs");
    QToolBar* p = m_programs;
    add(p, "ToolButton26", "Реєстр документів", "showRegistry");
    add(p, "ToolButton11", "Реєстр співробітників", "showPersonsRegistry");
    add(p, "ToolButton27", "Картка підприємства", "showOrganisationCard");
    add(p, "ToolButton22", "Виклик калькулятора", "runCalculator");
    add(p, "ToolButton16", "Параметри системи", "showSettings");
    add(p, "ToolButton28", "Виклик довідки", "showFormHelp");

    // The rows grid's popup menu; the window shows it over the grid.
    m_rowsPopup = new QMenu(window);
    m_rowsPopup->setObjectName("PopupMenu1");
    // Registered like the bar menus, so menu("PopupMenu1") finds the popup too.
    m_menus["PopupMenu1"] = m_rowsPopup;
    add(m_rowsPopup, "N6", "Додати", "addRow");
    add(m_rowsPopup, "N8", "Внести дані", "enterData");
    addSeparator(m_rowsPopup);
    add(m_rowsPopup, "N3", "Виділити всі записи", "selectAllRows");
    add(m_rowsPopup, "N4", "Виділити за умовою", "selectRowsByCondition");
    add(m_rowsPopup, "N14", "Зняти виділення", "clearSelection");
    addSeparator(m_rowsPopup);
    add(m_rowsPopup, "MenuItem1", "Вилучити", "deleteRows");

    // The items that need rows are judged each time a menu opens.
    for (QMenu* judged : {edit, m_rowsPopup}) {
        // The handler is looked up each time the menu opens, not now, so an "updateEditMenu" entry
        // only has to exist by then; without one the menu opens unchanged.
        connect(judged, &QMenu::aboutToShow, this, [this] {
            if (auto it = m_handlers.find("updateEditMenu"); it != m_handlers.end())
                it->second();
        });
    }
}

// A repeated name would replace the earlier entry in m_actions while the earlier action stayed in
// its container; the names used here are all different.
QAction* MainCommands::add(QWidget* container, const char* name, const QString& text, const char* handler,
                           const QString& shortcut)
{
    auto* action = new QAction(iconFor(handler, name), text, m_window);
    action->setObjectName(name);
    action->setToolTip(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        // With WindowShortcut the key works while any widget of the main window has focus, with
        // the menu closed.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (handler) {
        if (auto it = m_handlers.find(handler); it != m_handlers.end()) {
            // The handler is copied into the connection, so later changes to that map entry do not
            // reach this action.
            const auto run = it->second;
            connect(action, &QAction::triggered, this, [run] { run(); });
        }
    }
    container->addAction(action);
    m_actions[name] = action;
    return action;
}

void MainCommands::addSeparator(QWidget* container)
{
    // Separators belong to the window but are not stored, so action cannot fetch them.
    auto* separator = new QAction(m_window);
    separator->setSeparator(true);
    container->addAction(separator);
}

QAction* MainCommands::action(const QString& objectName) const
{
    const auto it = m_actions.find(objectName);
    if (it == m_actions.end())
        throw std::logic_error("no command " + objectName.toStdString());
    return it->second;
}

QMenu* MainCommands::menu(const QString& objectName) const
{
    const auto it = m_menus.find(objectName);
    if (it == m_menus.end())
        throw std::logic_error("no menu " + objectName.toStdString());
    return it->second;
}

void MainCommands::updateCommandState(bool documentOpen, bool modified)
{
    // Menu items and tool buttons are separate actions, so both of a command are listed, for
    // example N48 and ToolButton8 for printing. Enabling a hidden item such as N100 does not show
    // it.
    static const char* const kDocumentCommands[] = {
        "ToolButton4",  "ToolButton8",  "ToolButton6",  "ToolButton7",  "ToolButton12", "ToolButton20",
        "ToolButton15", "ToolButton13", "ToolButton17", "ToolButton18", "ToolButton19", "ToolButton21",
        "N99",          "N48",          "N34",          "N100",         "N66",          "N1",
        "N10",          "N65",          "MSWord1",      "N12",          "N9",           "N19",
    };
    for (const char* name : kDocumentCommands)
        action(name)->setEnabled(documentOpen);
    // Saving follows modified alone, whatever documentOpen says.
    action("ToolButton3")->setEnabled(modified);
    action("N32")->setEnabled(modified);
}

void MainCommands::setExtendedFunctions(bool on)
{
    // Only visibility changes here; whether these items are enabled stays with updateCommandState.
    for (const char* name : {"MSWord1", "N10", "ToolButton13", "ToolButton20"})
        action(name)->setVisible(on);
}

void MainCommands::setRowCommandsEnabled(bool haveRows)
{
    // "Додати" does not depend on them: an empty document offers only it.
    for (const char* name : {"N17", "N22", "N24", "N25", "N26", "N8", "N3", "N4", "N14", "MenuItem1"})
        action(name)->setEnabled(haveRows);
}

void MainCommands::setLookUpEnabled(bool enabled)
{
    // Both the tool button and the "Правка" item change together.
    action("ToolButton10")->setEnabled(enabled);
    action("F32")->setEnabled(enabled);
}

}  // namespace zvit

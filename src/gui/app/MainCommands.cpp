#include "app/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <stdexcept>

namespace zvit {

namespace {

// Pictures of the commands: the desktop theme's, else the style's own.
QIcon commandIcon(const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback));
}

struct IconFor {
    const char* handler;
    const char* theme;
    QStyle::StandardPixmap fallback;
};

const IconFor kIcons[] = {
    {"ToolButton1", "document-new", QStyle::SP_FileIcon},
    {"N27", "document-new", QStyle::SP_FileIcon},
    {"Action_ShowReportsExecute", "document-open", QStyle::SP_DialogOpenButton},
    {"Action_SaveExecute", "document-save", QStyle::SP_DialogSaveButton},
    {"ToolButton17Click", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"ToolButton8Click", "document-print", QStyle::SP_FileDialogDetailedView},
    {"ToolButton16Click", "document-edit", QStyle::SP_FileDialogInfoView},
    {"Button_GuideClick", "view-list-details", QStyle::SP_FileDialogListView},
    {"ToolButton13Click", "x-office-document", QStyle::SP_FileIcon},
    {"Action_PCKSaveExecute", "package-x-generic", QStyle::SP_DriveFDIcon},
    {"Action_Exp1DFExecute", "document-send", QStyle::SP_ArrowRight},
    {"Action_RecalcExecute", "view-refresh", QStyle::SP_BrowserReload},
    {"ToolButton15Click", "accessories-calculator", QStyle::SP_ComputerIcon},
    {"ToolButton21Click", "tools-check-spelling", QStyle::SP_DialogApplyButton},
    {"N8Click", "list-add", QStyle::SP_FileDialogNewFolder},
    {"ToolButton12Click", "edit-find", QStyle::SP_FileDialogContentsView},
    {"ToolButton19Click", "document-open-recent", QStyle::SP_FileDialogBack},
    {"Action_ShowPersonsExecute", "system-users", QStyle::SP_DirHomeIcon},
    {"Action_ShowOrgExecute", "go-home", QStyle::SP_DesktopIcon},
    {"Action_CalcExecute", "accessories-calculator", QStyle::SP_ComputerIcon},
    {"ToolButton161Click", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"Action_DocFormHlpExecute", "help-contents", QStyle::SP_DialogHelpButton},
    {"Action_DocHlpExecute", "help-contents", QStyle::SP_DialogHelpButton},
    {"Action_AboutExecute", "help-about", QStyle::SP_MessageBoxInformation},
    {"N411Click", "application-exit", QStyle::SP_DialogCloseButton},
    {"Action_CloseExecute", "document-close", QStyle::SP_DialogCloseButton},
    {"Action_Imp1DFExecute", "document-import", QStyle::SP_ArrowLeft},
};

// By handler, or by the command's own name for the few without one.
QIcon iconFor(const char* handler, const char* name)
{
    for (const auto& i : kIcons) {
        if ((handler && std::string_view(i.handler) == handler) || std::string_view(i.handler) == name)
            return commandIcon(i.theme, i.fallback);
    }
    return {};
}

}  // namespace

MainCommands::MainCommands(QMainWindow* window, const Handlers& handlers)
    : QObject(window), m_window(window), m_handlers(handlers)
{
    QMenuBar* bar = window->menuBar();
    bar->setObjectName("MainMenu1");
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
    add(doc, "N27", "Створити...", nullptr, "Ctrl+N")->setEnabled(false);
    add(doc, "N28", "Відкрити...", "Action_ShowReportsExecute");
    add(doc, "N34", "Закрити", "Action_CloseExecute", "Ctrl+F4");
    addSeparator(doc);
    add(doc, "N32", "Зберегти", "Action_SaveExecute", "Ctrl+S");
    add(doc, "N9", "Перевірити...", "ToolButton21Click", "F4");
    addSeparator(doc);
    QMenu* imp = submenu(doc, "N45", "Імпорт");
    for (auto [name, text] : {std::pair{"N88", "Настройка шаблонов импорта из БС"},
                              std::pair{"N57", "Данных внешних бухгалтерских систем"},
                              std::pair{"N58", "Файлов передачи данных"}}) {
        QAction* a = add(imp, name, text, nullptr);
        a->setVisible(false);
        a->setEnabled(false);
    }
    add(imp, "N8dbf1", "Форма 1ДФ (dbf) ...", "Action_Imp1DFExecute");
    add(imp, "N13", "Версія 1.х ...", "N13Click");
    QMenu* exp = submenu(doc, "N46", "Експорт");
    add(exp, "MSWord1", "MS Word ...", "ToolButton13Click");
    QAction* excel = add(exp, "MSExcel1", "MS Excel ...", "MSExcel1Click");
    excel->setVisible(false);
    excel->setEnabled(false);
    add(exp, "N100", "в пакет...", "Action_PCKSaveExecute")->setVisible(false);
    add(exp, "N99", "в формат ДПІ ...", "Action_Exp1DFExecute");
    QAction* pension = add(exp, "N101", "в формат Пенсионного фонда...", nullptr);
    pension->setVisible(false);
    pension->setEnabled(false);
    addSeparator(doc);
    add(doc, "N48", "Друк...", "ToolButton8Click", "Ctrl+P");
    add(doc, "N12", "Версії", "ToolButton19Click");
    addSeparator(doc);
    add(doc, "N52", "Вихід", "N411Click");

    QMenu* edit = menu("MenuEdit", "&Правка");
    add(edit, "N19", "Додати", "N6Click");
    add(edit, "N17", "Внести дані", "N8Click");
    addSeparator(edit);
    add(edit, "N22", "Виділити всі записи", "N3Click");
    add(edit, "N24", "Виділити за умовою", "N4Click");
    add(edit, "N25", "Зняти виділення", "N14Click");
    addSeparator(edit);
    add(edit, "F32", "Виклик довідника ", "Button_GuideClick", "F2")->setEnabled(false);
    add(edit, "N66", "Поновити дані", "Action_RecalcExecute", "F6");
    add(edit, "N1", "Пошук", "ToolButton12Click", "Ctrl+F");
    QAction* autocalc = add(edit, "N65", "Автоперерахунок", nullptr);
    autocalc->setCheckable(true);
    autocalc->setChecked(true);
    addSeparator(edit);
    add(edit, "N26", "Вилучити", "MenuItem1Click");

    QMenu* org = menu("NOrg", "Установа");
    add(org, "N79", "Картка підприємства...", "Action_ShowOrgExecute");
    add(org, "N83", "Реєстр співробітників...", "Action_ShowPersonsExecute");

    QMenu* reports = menu("N16", "Звітність");
    add(reports, "N74", "Реєстр документів...", "Action_ShowReportsExecute");

    QMenu* service = menu("N23", "Сервіс");
    add(service, "N10", "Редагувати бланк...", "ToolButton16Click");
    add(service, "N63", "Калькулятор...", "Action_CalcExecute");
    addSeparator(service);
    add(service, "N108", "Параметри системи...", "ToolButton161Click");

    QMenu* help = menu("N21", "&Довідка");
    add(help, "N94", "Рекомендацiї по заповненню бланку", "Action_DocHlpExecute", "Ctrl+F1");
    addSeparator(help);
    add(help, "N96", "Про програму", "Action_AboutExecute");

    auto toolBar = [window](const char* name) {
        auto* bar = new QToolBar(QString::fromLatin1(name), window);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        window->addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    m_toolBar1 = toolBar("ToolBar1");
    QToolBar* t = m_toolBar1;
    add(t, "ToolButton1", "Створити документ", nullptr)->setEnabled(false);
    add(t, "ToolButton2", "Відкрити документ", "Action_ShowReportsExecute");
    add(t, "ToolButton3", "Зберегти поточний документ", "Action_SaveExecute");
    addSeparator(t);
    add(t, "ToolButton4", "Попередній перегляд документа", "ToolButton17Click");
    add(t, "ToolButton8", "Друк поточного документа", "ToolButton8Click");
    add(t, "ToolButton20", "Редагувати бланк", "ToolButton16Click");
    addSeparator(t);
    add(t, "ToolButton10", "Виклик довідника для поточного поля", "Button_GuideClick")->setEnabled(false);
    add(t, "ToolButton13", "Експорт в формат MS Word", "ToolButton13Click")->setEnabled(false);
    QAction* excelButton = add(t, "ToolButton23", QString(), "MSExcel1Click");
    excelButton->setVisible(false);
    excelButton->setEnabled(false);
    add(t, "ToolButton6", "Створення пакету звітності", "Action_PCKSaveExecute");
    add(t, "ToolButton17", "Експорт в формат ДПІ", "Action_Exp1DFExecute");
    addSeparator(t);
    add(t, "ToolButton7", "Поновити дані F6", "Action_RecalcExecute");
    add(t, "ToolButton15", "Автоперерахунок", "ToolButton15Click")->setCheckable(true);
    add(t, "ToolButton21", "Перевірка", "ToolButton21Click");
    add(t, "ToolButton18", "Внести дані", "N8Click");
    add(t, "ToolButton12", "Пошук (Ctrl+F)", "ToolButton12Click");
    add(t, "ToolButton19", "Версії поточного документа", "ToolButton19Click");

    m_programs = toolBar("Panel_Programs");
    QToolBar* p = m_programs;
    add(p, "ToolButton26", "Реєстр документів", "Action_ShowReportsExecute");
    add(p, "ToolButton11", "Реєстр співробітників", "Action_ShowPersonsExecute");
    add(p, "ToolButton27", "Картка підприємства", "Action_ShowOrgExecute");
    add(p, "ToolButton22", "Виклик калькулятора", "Action_CalcExecute");
    add(p, "ToolButton16", "Параметри системи", "ToolButton161Click");
    add(p, "ToolButton28", "Виклик довідки", "Action_DocFormHlpExecute");

    // The "Правка" items that need rows are judged each time the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        if (auto it = m_handlers.find("MenuEditClick"); it != m_handlers.end())
            it->second();
    });
}

QAction* MainCommands::add(QWidget* container, const char* name, const QString& text, const char* handler,
                           const QString& shortcut)
{
    auto* action = new QAction(iconFor(handler, name), text, m_window);
    action->setObjectName(name);
    action->setToolTip(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (handler) {
        if (auto it = m_handlers.find(handler); it != m_handlers.end()) {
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
    static const char* const kDocumentCommands[] = {
        "ToolButton4", "ToolButton8", "ToolButton6", "ToolButton7", "ToolButton12", "ToolButton20",
        "ToolButton15", "ToolButton13", "ToolButton17", "ToolButton18", "ToolButton19", "ToolButton21",
        "N99",         "N48",         "N34",         "N100",        "N66",          "N1",
        "N10",         "N65",         "MSWord1",     "N12",         "N9",           "N19",
    };
    for (const char* name : kDocumentCommands)
        action(name)->setEnabled(documentOpen);
    action("ToolButton3")->setEnabled(modified);
    action("N32")->setEnabled(modified);
}

void MainCommands::setExtendedFunctions(bool on)
{
    for (const char* name : {"MSWord1", "N10", "ToolButton13", "ToolButton20"})
        action(name)->setVisible(on);
}

void MainCommands::setRowCommandsEnabled(bool haveRows)
{
    for (const char* name : {"N17", "N22", "N24", "N25", "N26"})
        action(name)->setEnabled(haveRows);
}

}  // namespace zvit

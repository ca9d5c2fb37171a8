/*
 * Shows the program settings. Each settings control carries its key in a dynamic property, and a
 * walk over the dialog's children does both the reading and the writing. fill loads every keyed
 * control from Settings when the dialog is built; write stores them back when OK is pressed. Line
 * edits hold text, with an optional per-control default, check boxes hold booleans that default to
 * checked, and the compression combo holds its text. The dialog closes only once every key is
 * written; otherwise the first failure is shown and it stays open.
 */
#include "app/SettingsDialog.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/Prompter.h"
#include "widgets/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvit {

namespace {

// Names the control and records its key as a string property. The control is returned so it can be
// made, bound and laid out in one expression.
template <class Control> Control* bind(Control* control, const char* name, std::string_view key)
{
    control->setObjectName(QLatin1String(name));
    control->setProperty(SettingsDialog::kHintProperty,
                         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return control;
}

// The meta-objects must match exactly, so a subclass of Control is not treated as Control.
template <class Control> bool isExactly(const QObject* object)
{
    return object->metaObject() == &Control::staticMetaObject;
}

// A widget with no key gives an empty string, which both walks skip.
std::string keyOf(const QObject* control)
{
    return control->property(SettingsDialog::kHintProperty).toString().toStdString();
}

}  // namespace

SettingsDialog::SettingsDialog(Settings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("ToolsFrm"));
    setWindowTitle(QStringLiteral("Параметри системи"));
    setSizeGripEnabled(true);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* portion = bind(new QLineEdit(group), "Edit1", keys::PortionSize);
    // The pack level's combo holds the levels 1 to 9; being editable, it can also take typed text,
    // which is written as is.
    auto* pack = bind(new QComboBox(group), "ComboBox1", keys::PackLevel);
    pack->setEditable(true);
    pack->setInsertPolicy(QComboBox::NoInsert);  // typed text is a value, not a new item
    for (int level = 1; level <= 9; ++level)
        pack->addItem(QString::number(level));
    auto* portionLabel = new QLabel(QStringLiteral("Кількість записів в порції даних :"), group);
    portionLabel->setObjectName(QStringLiteral("Label1"));
    portionLabel->setBuddy(portion);
    auto* packLabel = new QLabel(QStringLiteral("Рівень компресії даних (1-9) :"), group);
    packLabel->setObjectName(QStringLiteral("Label2"));
    packLabel->setBuddy(pack);

    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    fields->addRow(portionLabel, portion);
    fields->addRow(packLabel, pack);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(fields);
    // Every check box here is keyed, and an unset key reads as checked.
    const struct {
        const char* name;
        const char* caption;
        std::string_view key;
    } boxes[] = {
        {"CheckBox1", "Відкривати реєстр документів при завантаженні програми", keys::ShowReports},
        {"CheckBox2", "Зберігати версії документів", keys::SaveVersions},
        {"CheckBox3", "Вносити дату подання перед друком документа", keys::InputDate},
        {"CheckBox6", "Не проставляти номер порції", keys::NoPortion},
        {"CheckBox5", "Вимикати автоперерахунок", keys::DisableCalc},
        {"CheckBox4", "Показувати вікно завершення роботи", keys::ShowQuit},
    };
    for (const auto& box : boxes)
        groupLayout->addWidget(bind(new QCheckBox(QString::fromUtf8(box.caption), group), box.name, box.key));

    // Backups: made without asking, how many of those are kept, and where.
    auto* backups = new QGroupBox(QStringLiteral("Резервні копії"), this);
    backups->setObjectName(QStringLiteral("BackupBox"));
    auto* automatic = bind(new QCheckBox(QStringLiteral("Робити резервні копії автоматично"), backups),
                           "AutoBackupBox", keys::AutoBackup);
    auto* keep = bind(new QLineEdit(backups), "BackupKeepEdit", keys::BackupKeep);
    // An unset count of kept copies shows 10 instead of the general 0.
    keep->setProperty(kDefaultProperty, QStringLiteral("10"));
    auto* folder = bind(new QLineEdit(backups), "BackupDirEdit", keys::BackupDir);
    // A valid but empty default, so an unset folder shows empty with its placeholder instead of
    // "0".
    folder->setProperty(kDefaultProperty, QString());
    folder->setPlaceholderText(QStringLiteral("Backup у папці програми"));
    auto* browse = new QPushButton(QStringLiteral("..."), backups);
    browse->setObjectName(QStringLiteral("BackupDirButton"));
    connect(browse, &QPushButton::clicked, this, [this, folder] {
        // The folder field's text is the dialog's starting folder; when nothing is picked, the
        // text stays as it was.
        if (const auto picked = FileDialogs::chooseFolder(this, QStringLiteral("Папка резервних копій"), folder->text()))
            folder->setText(*picked);
    });
    auto* keepLabel = new QLabel(QStringLiteral("Скільки автоматичних копій зберігати :"), backups);
    keepLabel->setBuddy(keep);
    auto* folderLabel = new QLabel(QStringLiteral("Папка резервних копій :"), backups);
    folderLabel->setBuddy(folder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    auto* backupFields = new QFormLayout;
    backupFields->addRow(automatic);
    backupFields->addRow(keepLabel, keep);
    backupFields->addRow(folderLabel, folderRow);
    auto* backupLayout = new QVBoxLayout(backups);
    backupLayout->addLayout(backupFields);
    groupLayout->addWidget(backups);
    groupLayout->addStretch();

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // OK goes through acceptSettings, so the dialog closes only when the writing succeeds.
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::acceptSettings);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(ok);
    strip->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(strip);

    // Called last, once every keyed control exists.
    fill();
}

// Returns exec's result, so the caller can tell OK from Cancel.
int SettingsDialog::run(QWidget* parent, Settings& settings, Prompter& prompter)
{
    SettingsDialog dialog(settings, prompter, parent);
    return dialog.exec();
}

void SettingsDialog::acceptSettings()
{
    if (write())
        accept();
}

// Controls in the order they were made; the combo box's own line edit carries no key and is passed over.
void SettingsDialog::fill()
{
    for (QWidget* control : findChildren<QWidget*>()) {
        const std::string key = keyOf(control);
        if (key.empty())
            continue;
        if (isExactly<QLineEdit>(control)) {
            // A key without its own default shows 0 when unset, as it always has.
            const QVariant fallback = control->property(kDefaultProperty);
            // A default that is set, even an empty one, wins over "0".
            const std::string missing = fallback.isValid() ? fallback.toString().toStdString() : "0";
            static_cast<QLineEdit*>(control)->setText(QString::fromStdString(m_settings.readText(key, missing)));
        } else if (isExactly<QCheckBox>(control)) {
            // An unset key shows a checked box.
            static_cast<QCheckBox*>(control)->setChecked(m_settings.readBool(key, true));
        } else if (isExactly<QComboBox>(control)) {
            auto* combo = static_cast<QComboBox*>(control);
            const QString text = QString::fromStdString(m_settings.readText(key, "1"));
            // Index 0 is the fallback, so a stored value not among the items shows "1": a stored
            // "12", for example, matches no item and reads as level 1.
            combo->setCurrentIndex(0);
            for (int i = 0; i < combo->count(); ++i) {
                if (combo->itemText(i) == text) {
                    combo->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
}

bool SettingsDialog::write()
{
    for (const QWidget* control : findChildren<QWidget*>()) {
        const std::string key = keyOf(control);
        if (key.empty())
            continue;
        // A default-constructed Status counts as success, so a keyed widget of any other type
        // writes nothing and lets the walk go on.
        Status written;
        if (isExactly<QLineEdit>(control))
            written = m_settings.writeText(key, static_cast<const QLineEdit*>(control)->text().toStdString());
        else if (isExactly<QCheckBox>(control))
            written = m_settings.writeBool(key, static_cast<const QCheckBox*>(control)->isChecked());
        else if (isExactly<QComboBox>(control))
            written = m_settings.writeText(key, static_cast<const QComboBox*>(control)->currentText().toStdString());
        // The walk stops at the first failure; keys written before it stay written.
        if (!written) {
            m_prompter.inform(Message::error(written.error().message));
            return false;
        }
    }
    return true;
}

}  // namespace zvit

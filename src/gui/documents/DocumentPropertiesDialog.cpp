/*
 * Builds a fixed-size dialog of read-only boxes from a DocumentProperties value. Two tables pair
 * each box's object name and label with a member of DocumentProperties, and one loop makes a line
 * edit for each entry. The record boxes and the archive boxes share one form split by a line,
 * followed by the identification label and the two buttons. Tests and callers find a box
 * afterwards by its object name through box().
 */
#include "documents/DocumentPropertiesDialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvit {

namespace {

// One box: its object name, its label as UTF-8 text, and a pointer to the DocumentProperties
// string member whose text it shows.
struct Box {
    const char* name;
    const char* label;
    std::string DocumentProperties::*value;
};

const Box recordBoxes[] = {
    {"CardYear", "Рік :", &DocumentProperties::year},
    {"Period", "Квартал :", &DocumentProperties::quarter},
    {"DocNP", "Номер порції :", &DocumentProperties::portion},
    {"Comment", "Найменування :", &DocumentProperties::name},
    {"ModDate", "Дата модифікації :", &DocumentProperties::modified},
    {"CrtDate", "Дата створення :", &DocumentProperties::created},
    {"Status", "Статус :", &DocumentProperties::status},
};

const Box archiveBoxes[] = {
    {"FileName", "Назва файлу :", &DocumentProperties::fileName},
    {"FileSize", "Розмір файлу :", &DocumentProperties::size},
    {"PackedSize", "Розмір в архіві :", &DocumentProperties::compressedSize},
    {"Compression", "Компресія :", &DocumentProperties::compression},
    {"FileDate", "Модифіковано :", &DocumentProperties::entryModified},
    {"Checksum", "Контр. сума :", &DocumentProperties::checksum},
};

}  // namespace

DocumentPropertiesDialog::DocumentPropertiesDialog(const DocumentProperties& properties, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("RepProps"));
    setWindowTitle(QStringLiteral("Властивості"));
    setWindowFlag(Qt::Tool);

    // Generic over the array, so the two tables of different lengths go through one loop. Each
    // edit is a child of the dialog, which is what lets box() find it by name.
    auto addBoxes = [this, &properties](QFormLayout* form, const auto& boxes) {
        for (const Box& b : boxes) {
            auto* edit = new QLineEdit(QString::fromStdString(properties.*(b.value)), this);
            edit->setObjectName(QString::fromLatin1(b.name));
            edit->setReadOnly(true);
            form->addRow(QString::fromUtf8(b.label), edit);
        }
    };
    // One form, so that the record's and the archive's boxes line up.
    auto* form = new QFormLayout;
    addBoxes(form, recordBoxes);
    // The separating line takes a whole form row with no label.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    form->addRow(line);
    addBoxes(form, archiveBoxes);
    m_identification = new QLabel(QString::fromStdString(properties.identification), this);
    m_identification->setObjectName(QStringLiteral("LabelIdent"));

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_identification);
    layout->addLayout(buttons);
    // The dialog takes its natural size, widened to at least 330 pixels, and cannot be resized
    // afterwards.
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
}

QLineEdit* DocumentPropertiesDialog::box(const QString& objectName) const
{
    // Searches all descendants by object name. Gives null for a name that neither table holds.
    return findChild<QLineEdit*>(objectName);
}

void DocumentPropertiesDialog::showProperties(const DocumentProperties& properties, QWidget* owner)
{
    // Shown modally from the stack. Its result is not used because both buttons only close the
    // dialog.
    DocumentPropertiesDialog dialog(properties, owner);
    dialog.exec();
}

}  // namespace zvit

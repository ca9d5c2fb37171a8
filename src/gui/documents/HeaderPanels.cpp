#include "documents/HeaderPanels.h"

#include "common/Clock.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace zvit {

namespace {

const char* const kStaffHint = "проставляється найбільша з місячних за звітний період (на перше число місяця) "
                               "облікових чисельностей штатних працівників ";
const char* const kContractHint = "кількість працівників за сумісництвом (крім внутрішніх сумісників) та за "
                                  "договорами цивільно-правового характеру в звітному періоді";
const char* const kSwitchHint = "Відмічається відповідний перемикач залежно від того, який податковий розрахунок "
                                "подається";

QLabel* label(QWidget* panel, const char* name, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(QString::fromUtf8(text), panel);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}

void paint(QWidget* widget, QPalette::ColorRole baseRole, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(baseRole, colour);
    widget->setPalette(p);
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
std::string ss(const QLineEdit* box)
{
    return box->text().toStdString();
}

}  // namespace

HeaderPanels::HeaderPanels(const Clock& clock, char decimalSeparator, QWidget* parent)
    : QObject(parent), m_clock(clock), m_separator(QLatin1Char(decimalSeparator)), m_panel4(new QWidget(parent)),
      m_panel3(new QWidget(parent))
{
    m_panel4->setObjectName("Panel4");
    m_panel3->setObjectName("Panel3");
    buildPanel4();
    buildPanel3();
    // The layout's change reactions; the first resume gives it to every box.
    for (int n = 1; n <= 16; ++n) {
        if (n != 1 && n != 2 && n != 3 && n != 10 && n != 16)
            m_reacting.insert(m_edit[n]);
    }
    m_edit[16]->installEventFilter(this);
}

QLineEdit* HeaderPanels::addBox(QWidget* panel, const char* name)
{
    auto* box = new QLineEdit(panel);
    box->setObjectName(name);
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (m_reacting.contains(box))
            emit changed();
    });
    return box;
}

void HeaderPanels::buildPanel4()
{
    const QColor info = m_panel4->palette().color(QPalette::ToolTipBase);
    auto* row = new QHBoxLayout(m_panel4);
    auto digits = [this](QLineEdit* box, int length, int width) {
        box->setMaxLength(length);
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), box));
        box->setFixedWidth(width);
    };
    struct Count {
        int number;
        const char* box;
        const char* label;
        const char* text;
        int length;
        const char* hint;
    };
    const Count counts[] = {
        {11, "Edit11", "Label11", "Працювало у штаті", 5, kStaffHint},
        {12, "Edit12", "Label12", "Працювало за ЦПД", 5, kContractHint},
        {13, "Edit13", "Label15", "Порція №", 2, "Номер порції поточного документа"},
    };
    for (const Count& c : counts) {
        QLineEdit* box = m_edit[c.number] = addBox(m_panel4, c.box);
        digits(box, c.length, c.length == 2 ? 32 : 48);
        paint(box, QPalette::Base, info);
        QLabel* l = label(m_panel4, c.label, c.text, box);
        l->setToolTip(QString::fromUtf8(c.hint));
        if (c.number != 13)  // the portion's hint is its label's alone
            box->setToolTip(QString::fromUtf8(c.hint));
        row->addWidget(l);
        row->addWidget(box);
    }

    auto* group = new QGroupBox(m_panel4);
    group->setObjectName("RadioGroup1");
    group->setToolTip(QString::fromUtf8(kSwitchHint));
    group->setAutoFillBackground(true);
    paint(group, QPalette::Window, info);
    auto* items = new QHBoxLayout(group);  // three columns
    m_reportType = new QButtonGroup(this);
    const char* titles[] = {"Звітний", "Новий звітний", "Уточнюючий"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(titles[i]), group);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_reportType->addButton(item, i);
        items->addWidget(item);
    }
    m_reportType->button(0)->setChecked(true);
    connect(m_reportType, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit reportTypeChanged(static_cast<ReportType>(id));
    });
    row->addWidget(group);

    QLineEdit* debt = m_edit[16] = addBox(m_panel4, "Edit16");
    debt->setMaxLength(10);
    debt->setFixedWidth(90);
    paint(debt, QPalette::Base, info);
    row->addWidget(label(m_panel4, "Label17", "Сума под. боргу:", debt));
    row->addWidget(debt);
    row->addStretch();
}

void HeaderPanels::buildPanel3()
{
    auto* grid = new QGridLayout(m_panel3);
    struct Box {
        int number;
        const char* box;
        const char* label;
        const char* text;
        const char* hint;
    };
    // Three people in three rows: tax number, name, telephone.
    const Box people[3][3] = {
        {{4, "Edit4", "Label4", "Керівник підприємства (ІНН)", "ІНН керівника підприємства"},
         {5, "Edit5", "Label5", "(ПІБ)", "Прізвище та ініціали керівника підприємства"},
         {6, "Edit6", "Label6", "(Тел.)", "Телефон керівника підприємства"}},
        {{7, "Edit7", "Label7", "Головний бухгалтер (ІНН)", "ІНН головного бухгалтера"},
         {8, "Edit8", "Label8", "(ПІБ)", "Прізвище та ініціали головного бухгалтера"},
         {9, "Edit9", "Label9", "(Тел.)", "Телефон головного бухгалтера"}},
        {{3, "Edit3", "Label13", "Фізична особа - с.п.д", "ІНН фізичної особи"},
         {14, "Edit14", "Label16", "(ПІБ)", "Прізвище та ініціали фізичної особи"},
         {15, "Edit15", "Label14", "(Тел.)", "Телефон фізичної особи"}},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Box& b = people[r][c];
            QLineEdit* box = m_edit[b.number] = addBox(m_panel3, b.box);
            box->setToolTip(QString::fromUtf8(b.hint));
            grid->addWidget(label(m_panel3, b.label, b.text, box), r, c * 2);
            grid->addWidget(box, r, c * 2 + 1);
        }
    }
    const Box counts[3] = {
        {1, "Edit1", "Label1", "Кількість рядків:", nullptr},
        {2, "Edit2", "Label2", "Кількість фізичних осіб:", nullptr},
        {10, "Edit10", "Label3", "Кількість аркушів:", nullptr},
    };
    const QColor grey = m_panel3->palette().color(QPalette::Button);
    for (int r = 0; r < 3; ++r) {
        const Box& b = counts[r];
        QLineEdit* box = m_edit[b.number] = addBox(m_panel3, b.box);
        box->setFixedWidth(64);
        grid->addWidget(label(m_panel3, b.label, b.text, box), r, 6);
        grid->addWidget(box, r, 7);
    }
    m_edit[1]->setReadOnly(true);
    paint(m_edit[1], QPalette::Base, grey);
    paint(m_edit[2], QPalette::Base, grey);

    m_maskEdit1 = new QLineEdit(m_panel3);
    m_maskEdit1->setObjectName("MaskEdit1");
    m_maskEdit1->setInputMask("00.00.9999;_");
    m_maskEdit1->setFixedWidth(80);
    grid->addWidget(label(m_panel3, "Label18", "Дата поданя:", m_maskEdit1), 3, 6);
    grid->addWidget(m_maskEdit1, 3, 7);
    setSubmissionDate(m_clock.now().date);
}

HeaderValues HeaderPanels::values() const
{
    HeaderValues h;
    h.staffCount = ss(m_edit[11]);
    h.contractCount = ss(m_edit[12]);
    h.portion = ss(m_edit[13]);
    h.reportType = reportType();
    h.headTin = ss(m_edit[4]);
    h.headName = ss(m_edit[5]);
    h.headPhone = ss(m_edit[6]);
    h.accountantTin = ss(m_edit[7]);
    h.accountantName = ss(m_edit[8]);
    h.accountantPhone = ss(m_edit[9]);
    h.individualTin = ss(m_edit[3]);
    h.individualName = ss(m_edit[14]);
    h.individualPhone = ss(m_edit[15]);
    h.rowCount = ss(m_edit[1]);
    h.personCount = ss(m_edit[2]);
    h.sheetCount = ss(m_edit[10]);
    h.debt = ss(m_edit[16]);
    return h;
}

void HeaderPanels::fillBoxes(const HeaderValues& values, const QString& debt)
{
    // In the order the opening fills them: the switch reacts between the counts and the people.
    m_edit[11]->setText(qs(values.staffCount));
    m_edit[12]->setText(qs(values.contractCount));
    m_edit[13]->setText(qs(values.portion));
    if (values.reportType)
        setReportType(*values.reportType);
    const std::pair<int, const std::string*> boxes[] = {
        {4, &values.headTin},       {5, &values.headName},        {6, &values.headPhone},
        {7, &values.accountantTin}, {8, &values.accountantName},  {9, &values.accountantPhone},
        {3, &values.individualTin}, {14, &values.individualName}, {15, &values.individualPhone},
    };
    for (const auto& [number, text] : boxes)
        m_edit[number]->setText(qs(*text));
    m_edit[16]->setText(debt);
    m_edit[10]->setText(qs(values.sheetCount));
}

void HeaderPanels::loadDocument(const HeaderValues& values)
{
    QString debt = qs(values.debt);
    debt.replace(QLatin1Char('.'), m_separator);
    fillBoxes(values, debt);
    setSubmissionDate(m_clock.now().date);
}

void HeaderPanels::setValues(const HeaderValues& values)
{
    fillBoxes(values, qs(values.debt));
    m_edit[1]->setText(qs(values.rowCount));
    m_edit[2]->setText(qs(values.personCount));
}

void HeaderPanels::setRowCount(int count)
{
    m_edit[1]->setText(QString::number(count));
}

ReportType HeaderPanels::reportType() const
{
    const int id = m_reportType->checkedId();
    return id < 0 ? ReportType::Regular : static_cast<ReportType>(id);
}

void HeaderPanels::setReportType(ReportType type)
{
    m_reportType->button(static_cast<int>(type))->setChecked(true);
}

std::optional<Date> HeaderPanels::submissionDate() const
{
    return parseShortDate(m_maskEdit1->text().toStdString());
}

void HeaderPanels::setSubmissionDate(const Date& date)
{
    m_maskEdit1->setText(qs(formatShortDate(date)));
}

void HeaderPanels::SuspendRowReactions(bool suspend)
{
    m_reacting.clear();
    if (!suspend) {
        for (int n = 1; n <= 16; ++n)
            m_reacting.insert(m_edit[n]);
    }
}

bool HeaderPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit[16] || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace)
        return false;
    // The clipboard and undo keys are characters too, and dropped with them.
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key->matches(k))
            return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;  // moving and deleting keys type nothing
    const QChar c = text.at(0);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return false;
    if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !m_edit[16]->text().contains(m_separator))
        m_edit[16]->insert(QString(m_separator));
    return true;
}

}  // namespace zvit

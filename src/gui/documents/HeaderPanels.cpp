/*
 * Builds the two header strips of a document window and moves values between their boxes and a
 * HeaderValues. The upper strip holds the staff, contract and portion counts, a three-way report
 * type switch and the debt box. The lower strip holds three people by tax number, name and
 * telephone, the row, person and sheet counts, and the submission date. A box made by addBox emits
 * changed() on every text change, but only while it is in m_reacting; the constructor fills that
 * set with most boxes, and suspendRowReactions empties it or fills it with all of them. The debt
 * box has an event filter that lets through only digits and one decimal separator.
 */
#include "documents/HeaderPanels.h"

#include "common/Clock.h"
#include "widgets/ColumnWidths.h"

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

// Changes one colour role in a copy of the widget's palette and sets it back, leaving the other
// roles as they were.
void paint(QWidget* widget, QPalette::ColorRole baseRole, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(baseRole, colour);
    widget->setPalette(p);
}

// A box as wide as its count of digits, whole in its font.
void fitDigits(QLineEdit* box, int count)
{
    box->setFixedWidth(ColumnWidths::editWidth(box, ColumnWidths::widestDigits(box->fontMetrics(), count)));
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

// The decimal separator is kept as a Latin-1 character for loadDocument and the debt filter. Both
// strips are children of parent, which lays them out.
HeaderPanels::HeaderPanels(const Clock& clock, char decimalSeparator, QWidget* parent)
    : QObject(parent), m_clock(clock), m_separator(QLatin1Char(decimalSeparator)), m_upperStrip(new QWidget(parent)),
      m_lowerStrip(new QWidget(parent))
{
    m_upperStrip->setObjectName("Panel4");
    m_lowerStrip->setObjectName("Panel3");
    buildUpperStrip();
    buildLowerStrip();
    // The layout's change reactions; the first resume gives it to every box.
    for (QLineEdit* box : allBoxes()) {
        // Five of the sixteen boxes start outside m_reacting (row, person, individual tax number,
        // sheet and debt), leaving eleven that emit changed() from the start.
        if (box != m_rowCount && box != m_personCount && box != m_individualTin && box != m_sheetCount &&
            box != m_debtSum)
            m_reacting.insert(box);
    }
    // Only the debt box is watched; eventFilter hands every other object to QObject.
    m_debtSum->installEventFilter(this);
}

QLineEdit* HeaderPanels::addBox(QWidget* panel, const char* name)
{
    auto* box = new QLineEdit(panel);
    box->setObjectName(name);
    // Membership is checked on each change, not when connecting, so suspendRowReactions affects
    // boxes already built. setText also emits textChanged, so fillBoxes triggers changed() for
    // reacting boxes.
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (m_reacting.contains(box))
            emit changed();
    });
    return box;
}

void HeaderPanels::buildUpperStrip()
{
    // The palette's tooltip background serves as the colour of the upper boxes and the switch
    // group.
    const QColor info = m_upperStrip->palette().color(QPalette::ToolTipBase);
    auto* row = new QHBoxLayout(m_upperStrip);
    auto digits = [](QLineEdit* box, int length) {
        box->setMaxLength(length);
        // The validator accepts any run of digits, including none, and the maximum length caps it,
        // e.g. at 5 digits for the staff count.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), box));
        fitDigits(box, length);
    };
    struct Count {
        QLineEdit* HeaderPanels::*member;
        const char* box;
        const char* label;
        const char* text;
        int length;
        const char* hint;
    };
    const Count counts[] = {
        {&HeaderPanels::m_staffCount, "Edit11", "Label11", "Працювало у штаті", 5, kStaffHint},
        {&HeaderPanels::m_contractCount, "Edit12", "Label12", "Працювало за ЦПД", 5, kContractHint},
        {&HeaderPanels::m_portionNumber, "Edit13", "Label15", "Порція №", 2, "Номер порції поточного документа"},
    };
    for (const Count& c : counts) {
        // The member pointer lets one loop store each new box in its own field; the same pointer
        // is also kept in the local box.
        QLineEdit* box = this->*c.member = addBox(m_upperStrip, c.box);
        digits(box, c.length);
        paint(box, QPalette::Base, info);
        QLabel* l = label(m_upperStrip, c.label, c.text, box);
        l->setToolTip(QString::fromUtf8(c.hint));
        if (c.member != &HeaderPanels::m_portionNumber)  // the portion's hint is its label's alone
            box->setToolTip(QString::fromUtf8(c.hint));
        row->addWidget(l);
        row->addWidget(box);
    }

    auto* group = new QGroupBox(m_upperStrip);
    group->setObjectName("RadioGroup1");
    group->setToolTip(QString::fromUtf8(kSwitchHint));
    group->setAutoFillBackground(true);
    paint(group, QPalette::Window, info);
    auto* items = new QHBoxLayout(group);  // three columns
    // Button ids 0..2 are positions in titles. reportType and the toggle handler cast them
    // straight to ReportType, so the enum is read in this order.
    m_reportType = new QButtonGroup(this);
    const char* titles[] = {"Звітний", "Новий звітний", "Уточнюючий"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(titles[i]), group);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_reportType->addButton(item, i);
        items->addWidget(item);
    }
    // The first button is checked before the toggle signal is connected, so building the panel
    // emits no reportTypeChanged.
    m_reportType->button(0)->setChecked(true);
    // idToggled fires both for the button turned off and for the one turned on; only the one
    // turned on is reported.
    connect(m_reportType, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit reportTypeChanged(static_cast<ReportType>(id));
    });
    row->addWidget(group);

    QLineEdit* debt = m_debtSum = addBox(m_upperStrip, "Edit16");
    // The debt box has no validator. Its maximum is 10 characters, and eventFilter decides which
    // keys it takes.
    debt->setMaxLength(10);
    fitDigits(debt, 10);
    paint(debt, QPalette::Base, info);
    row->addWidget(label(m_upperStrip, "Label17", "Сума под. боргу:", debt));
    row->addWidget(debt);
    row->addStretch();
}

void HeaderPanels::buildLowerStrip()
{
    auto* grid = new QGridLayout(m_lowerStrip);
    struct Box {
        QLineEdit* HeaderPanels::*member;
        const char* box;
        const char* label;
        const char* text;
        const char* hint;
    };
    // Three people in three rows: tax number, name, telephone.
    const Box people[3][3] = {
        {{&HeaderPanels::m_headTin, "Edit4", "Label4", "Керівник підприємства (ІНН)", "ІНН керівника підприємства"},
         {&HeaderPanels::m_headName, "Edit5", "Label5", "(ПІБ)", "Прізвище та ініціали керівника підприємства"},
         {&HeaderPanels::m_headPhone, "Edit6", "Label6", "(Тел.)", "Телефон керівника підприємства"}},
        {{&HeaderPanels::m_accountantTin, "Edit7", "Label7", "Головний бухгалтер (ІНН)", "ІНН головного бухгалтера"},
         {&HeaderPanels::m_accountantName, "Edit8", "Label8", "(ПІБ)", "Прізвище та ініціали головного бухгалтера"},
         {&HeaderPanels::m_accountantPhone, "Edit9", "Label9", "(Тел.)", "Телефон головного бухгалтера"}},
        {{&HeaderPanels::m_individualTin, "Edit3", "Label13", "Фізична особа - с.п.д", "ІНН фізичної особи"},
         {&HeaderPanels::m_individualName, "Edit14", "Label16", "(ПІБ)", "Прізвище та ініціали фізичної особи"},
         {&HeaderPanels::m_individualPhone, "Edit15", "Label14", "(Тел.)", "Телефон фізичної особи"}},
    };
    // Each person fills one grid row, and each box sits in column c*2+1 to the right of its label
    // in c*2, giving six columns.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Box& b = people[r][c];
            QLineEdit* box = this->*b.member = addBox(m_lowerStrip, b.box);
            box->setToolTip(QString::fromUtf8(b.hint));
            grid->addWidget(label(m_lowerStrip, b.label, b.text, box), r, c * 2);
            grid->addWidget(box, r, c * 2 + 1);
        }
    }
    // The counts go in columns 6 and 7, right of the people's six columns. The date goes below
    // them in row 3.
    const Box counts[3] = {
        {&HeaderPanels::m_rowCount, "Edit1", "Label1", "Кількість рядків:", nullptr},
        {&HeaderPanels::m_personCount, "Edit2", "Label2", "Кількість фізичних осіб:", nullptr},
        {&HeaderPanels::m_sheetCount, "Edit10", "Label3", "Кількість аркушів:", nullptr},
    };
    const QColor grey = m_lowerStrip->palette().color(QPalette::Button);
    for (int r = 0; r < 3; ++r) {
        const Box& b = counts[r];
        QLineEdit* box = this->*b.member = addBox(m_lowerStrip, b.box);
        fitDigits(box, 10);  // as many digits as the registry's count fields hold
        grid->addWidget(label(m_lowerStrip, b.label, b.text, box), r, 6);
        grid->addWidget(box, r, 7);
    }
    // Only the row count is read-only; the person count is greyed but can still be typed in.
    m_rowCount->setReadOnly(true);
    paint(m_rowCount, QPalette::Base, grey);
    paint(m_personCount, QPalette::Base, grey);

    m_submissionDate = new QLineEdit(m_lowerStrip);
    m_submissionDate->setObjectName("MaskEdit1");
    // The mask takes two digits, a dot, two digits, a dot and up to four optional digits, with
    // blanks shown as underscores. The width allows eight digits and the two dots.
    m_submissionDate->setInputMask("00.00.9999;_");
    m_submissionDate->setFixedWidth(ColumnWidths::editWidth(
        m_submissionDate, ColumnWidths::widestDigits(m_submissionDate->fontMetrics(), 8) + QStringLiteral("..")));
    grid->addWidget(label(m_lowerStrip, "Label18", "Дата поданя:", m_submissionDate), 3, 6);
    grid->addWidget(m_submissionDate, 3, 7);
    // The date starts as today by the clock.
    setSubmissionDate(m_clock.now().date);
}

std::array<QLineEdit*, 16> HeaderPanels::allBoxes() const
{
    // Every line edit member except the submission date, which addBox does not make and which
    // therefore never emits changed().
    return {m_rowCount,      m_personCount,    m_individualTin,   m_headTin,    m_headName,   m_headPhone,
            m_accountantTin, m_accountantName, m_accountantPhone, m_sheetCount, m_staffCount, m_contractCount,
            m_portionNumber, m_individualName, m_individualPhone, m_debtSum};
}

HeaderValues HeaderPanels::values() const
{
    // Each box is read as typed, so the debt keeps the user's separator. The report type comes
    // from the switch, and the submission date is not read here.
    HeaderValues h;
    h.staffCount = ss(m_staffCount);
    h.contractCount = ss(m_contractCount);
    h.portion = ss(m_portionNumber);
    h.reportType = reportType();
    h.headTin = ss(m_headTin);
    h.headName = ss(m_headName);
    h.headPhone = ss(m_headPhone);
    h.accountantTin = ss(m_accountantTin);
    h.accountantName = ss(m_accountantName);
    h.accountantPhone = ss(m_accountantPhone);
    h.individualTin = ss(m_individualTin);
    h.individualName = ss(m_individualName);
    h.individualPhone = ss(m_individualPhone);
    h.rowCount = ss(m_rowCount);
    h.personCount = ss(m_personCount);
    h.sheetCount = ss(m_sheetCount);
    h.debt = ss(m_debtSum);
    return h;
}

void HeaderPanels::fillBoxes(const HeaderValues& values, const QString& debt)
{
    // In the order the opening fills them: the switch reacts between the counts and the people.
    m_staffCount->setText(qs(values.staffCount));
    m_contractCount->setText(qs(values.contractCount));
    m_portionNumber->setText(qs(values.portion));
    // A values object with no report type leaves the switch as it is.
    if (values.reportType)
        setReportType(*values.reportType);
    // The row and person counts are left out here: loadDocument keeps them as they were, and
    // setValues sets them afterwards.
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {m_headTin, &values.headTin},
        {m_headName, &values.headName},
        {m_headPhone, &values.headPhone},
        {m_accountantTin, &values.accountantTin},
        {m_accountantName, &values.accountantName},
        {m_accountantPhone, &values.accountantPhone},
        {m_individualTin, &values.individualTin},
        {m_individualName, &values.individualName},
        {m_individualPhone, &values.individualPhone},
    };
    for (const auto& [box, text] : boxes)
        box->setText(qs(*text));
    m_debtSum->setText(debt);
    m_sheetCount->setText(qs(values.sheetCount));
}

void HeaderPanels::loadDocument(const HeaderValues& values)
{
    QString debt = qs(values.debt);
    // The stored debt uses a dot and is shown with the local separator: with ',' a stored 1234.50
    // shows as 1234,50.
    debt.replace(QLatin1Char('.'), m_separator);
    fillBoxes(values, debt);
    // Opening a document resets the submission date to today instead of taking one from the
    // values.
    setSubmissionDate(m_clock.now().date);
}

void HeaderPanels::setValues(const HeaderValues& values)
{
    // The debt text goes in as given, without the separator swap, and the date is left alone.
    fillBoxes(values, qs(values.debt));
    m_rowCount->setText(qs(values.rowCount));
    m_personCount->setText(qs(values.personCount));
}

void HeaderPanels::setRowCount(int count)
{
    // Plain digits with no grouping, e.g. 1234. This emits changed() only after reactions have
    // been resumed for all boxes.
    m_rowCount->setText(QString::number(count));
}

ReportType HeaderPanels::reportType() const
{
    const int id = m_reportType->checkedId();
    // With no checked button, checkedId gives -1, which reads as Regular.
    return id < 0 ? ReportType::Regular : static_cast<ReportType>(id);
}

void HeaderPanels::setReportType(ReportType type)
{
    // type has to be one of the ids 0..2, since only those have a button.
    m_reportType->button(static_cast<int>(type))->setChecked(true);
}

std::optional<Date> HeaderPanels::submissionDate() const
{
    // Gives an empty optional whenever parseShortDate rejects the text, such as a partly typed
    // mask.
    return parseShortDate(m_submissionDate->text().toStdString());
}

QString HeaderPanels::submissionDateText() const
{
    return m_submissionDate->text();
}

void HeaderPanels::setSubmissionDate(const Date& date)
{
    m_submissionDate->setText(qs(formatShortDate(date)));
}

void HeaderPanels::suspendRowReactions(bool suspend)
{
    // Suspending empties the set, so no box emits changed(). Resuming adds all sixteen, including
    // the five left out at construction.
    m_reacting.clear();
    if (!suspend) {
        for (QLineEdit* box : allBoxes())
            m_reacting.insert(box);
    }
}

bool HeaderPanels::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the debt box are filtered; everything else goes to the default filter.
    if (watched != m_debtSum || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace goes through to the box and deletes as usual.
    if (key->key() == Qt::Key_Backspace)
        return false;
    // The clipboard and undo keys are characters too, and dropped with them.
    for (QKeySequence::StandardKey k :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key->matches(k))
            return true;
    }
    const QString text = key->text();
    // Keys that type nothing printable, such as arrows and Delete, reach the box unchanged.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;  // moving and deleting keys type nothing
    const QChar c = text.at(0);
    // Digits go through and are typed as usual.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return false;
    // Either '.' or ',' inserts the local separator, but only if the text has none yet. The key
    // itself is swallowed, and so is every other printable character, so typing 12a5 gives 125.
    if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !m_debtSum->text().contains(m_separator))
        m_debtSum->insert(QString(m_separator));
    return true;
}

}  // namespace zvit

/*
 * A tool window with a caption panel and a line edit, for one incremental search. `GridSearch`
 * creates it and hands over the data set, field and options through `setSearch`, then sizes,
 * places and shows it. Every text change locates the data set and calls `followDataSet` on the
 * component. Esc, Enter or losing activation queue a close. `closeEvent` runs its work once: it
 * returns to the remembered record on Esc, forgets the shared position, and on Esc or Enter gives
 * the focus back to the grid.
 */
#include "editing/GridSearchPopup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

#include <algorithm>

namespace zvit {

namespace {

Qt::WindowFlags popupFlags(bool framed)
{
    const Qt::WindowFlags common = Qt::Tool;
    // Framed gives a title bar with a close button only; otherwise there is no frame at all.
    return framed ? common | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint
                  : common | Qt::FramelessWindowHint;
}

}  // namespace

GridSearchPopup::GridSearchPopup(QWidget* owner, bool framed, const QString& title) : QWidget(owner, popupFlags(framed))
{
    setObjectName(QStringLiteral("TfdbgridEhSearchdlg"));
    // Deleted after closing, which clears `GridSearch`'s pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (framed)
        setWindowTitle(title);

    m_captionPanel = new QFrame(this);
    m_captionPanel->setObjectName(QStringLiteral("pnCaption"));
    m_captionPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Starting width; `GridSearch` sets it to the caption's width or hides the panel.
    m_captionPanel->setFixedWidth(97);
    m_captionLabel = new QLabel(m_captionPanel);
    m_captionLabel->setObjectName(QStringLiteral("lblCaption"));
    m_captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* captionLayout = new QHBoxLayout(m_captionPanel);
    captionLayout->setContentsMargins(2, 0, 2, 0);
    captionLayout->addWidget(m_captionLabel);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_edit = new QLineEdit(m_panel);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &GridSearchPopup::searchTextChanged);

    // The edit exists by now, so `naturalHeight` can use its size hint.
    resize(228, naturalHeight());
}

GridSearchPopup::~GridSearchPopup()
{
    // Destroyed with its owner without having been closed: the search is over all the same.
    if (!m_closed)
        GridSearch::forgetPosition();
}

void GridSearchPopup::setSearch(GridSearch* component, DbfCursor* dataSet, const std::string& field,
                                std::optional<DbfField> stored, bool caseInsensitive,
                                GridSearch::CustomSearchHandler handler, bool locate)
{
    m_component = component;
    m_dataSet = dataSet;
    m_field = field;
    m_stored = std::move(stored);
    m_caseInsensitive = caseInsensitive;
    m_handler = std::move(handler);
    m_locate = locate;
}

int GridSearchPopup::naturalHeight() const
{
    // Never lower than 23. For example, an edit hint of 19 with `editLeft` 1 gives 21, raised to
    // 23.
    return std::max(23, m_edit->sizeHint().height() + 2 * editLeft);
}

void GridSearchPopup::layOutControls()
{
    const int h = height();
    // A hidden caption takes no width and the panel fills the popup.
    const int captionWidth = m_captionPanel->isHidden() ? 0 : m_captionPanel->width();
    m_captionPanel->setGeometry(0, 0, captionWidth, h);
    m_panel->setGeometry(captionWidth, 0, width() - captionWidth, h);
    // The edit sits `editLeft` in from the panel's left and top, and as far plus the frame from
    // its right.
    m_edit->setGeometry(editLeft, editLeft, m_panel->width() - m_panel->frameWidth() - 2 * editLeft, h - 2 * editLeft);
}

void GridSearchPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutControls();
}

bool GridSearchPopup::acceptsCharacter(QChar character) const
{
    // Control and non-printing characters always pass, so editing keys keep working.
    if (character.unicode() < 32 || !character.isPrint())
        return true;
    // Without a stored numeric field any character is allowed.
    if (!m_stored || !m_stored->numeric())
        return true;
    const char16_t c = character.unicode();
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
        return true;
    const bool fractional = m_stored->kind == FieldKind::Float || m_stored->decimals > 0;
    // The point the table writes, or the separator the user's locale writes amounts with.
    const bool separator = c == u'.' || QString(character) == QLocale().decimalPoint();
    // A numeric field with 0 decimals accepts only digits and signs. A Float field also accepts
    // '.', the locale's separator such as ',' and 'e' or 'E'.
    return fractional && (separator || c == u'e' || c == u'E');
}

void GridSearchPopup::typeCharacter(QChar character)
{
    if (!acceptsCharacter(character)) {
        QApplication::beep();
        return;
    }
    m_edit->insert(QString(character));
}

void GridSearchPopup::searchTextChanged(const QString& text)
{
    if (m_dataSet == nullptr || !m_dataSet->active())
        return;
    const LocateOptions options{true, m_caseInsensitive};
    // The custom handler runs before the popup's own locate.
    if (m_handler && m_component)
        m_handler(*m_component, *this, *m_dataSet, m_field, text, options);
    if (!m_locate) {
        // The handler has positioned the data set.
    } else if (text.isEmpty()) {
        // Empty text goes back to the first record.
        m_dataSet->first();
    } else if (m_stored) {
        m_dataSet->locate(m_field, FieldValue(text.toStdString()), options);
    }
    // A field the table does not store is the custom handler's to search.
    if (m_component)
        m_component->followDataSet();
}

bool GridSearchPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        finish(Result::Cancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(Result::Ok);
        return true;
    default:
        break;
    }
    const QString text = key->text();
    // Rejected characters beep and are swallowed; the rest reach the edit.
    if (!text.isEmpty() && !acceptsCharacter(text.front())) {
        QApplication::beep();
        return true;
    }
    return false;
}

void GridSearchPopup::finish(Result result)
{
    m_result = result;
    m_closing = true;
    // The close runs after the current event has returned. `m_closing` stops deactivation from
    // queueing a second one.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

bool GridSearchPopup::event(QEvent* event)
{
    // Leaving the popup keeps the record found.
    if (event->type() == QEvent::WindowDeactivate && !m_closing) {
        m_closing = true;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void GridSearchPopup::showEvent(QShowEvent* event)
{
    // Reset on each show so deactivation can queue a close again.
    m_closing = false;
    QWidget::showEvent(event);
}

void GridSearchPopup::closeEvent(QCloseEvent* event)
{
    // `close` can arrive more than once (queued and direct); the work runs only on the first.
    if (!m_closed) {
        m_closed = true;
        // Only Esc goes back; Enter and deactivation keep the record found.
        if (m_result == Result::Cancel && m_dataSet != nullptr && m_dataSet->active() &&
            GridSearch::positionRemembered()) {
            m_dataSet->moveToRecNo(GridSearch::rememberedPosition());
            if (m_component)
                m_component->followDataSet();
        }
        // Every close forgets, so the next `preparePopup` records the position afresh.
        GridSearch::forgetPosition();
        // Esc and Enter hand the keyboard back to the grid; a click elsewhere keeps it there.
        if (m_result != Result::None && m_component && m_component->grid()) {
            QTableView* grid = m_component->grid();
            grid->activateWindow();
            grid->setFocus();
        }
    }
    QWidget::closeEvent(event);
}

}  // namespace zvit

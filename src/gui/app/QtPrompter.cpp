/*
 * Bridges core's Prompter to Qt: messages and questions become modal QMessageBoxes over the
 * parent, and progress goes to a single ProgressWindow inside it. Each beginProgress pushes a wait
 * cursor and restarts the shared window with its text and range; each endProgress pops one cursor,
 * and only the outermost one hides and deletes the window. Text and position calls made outside an
 * operation do nothing.
 */
#include "app/QtPrompter.h"

#include "app/ProgressWindow.h"
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace zvit {

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    // Icon::None, and any value not listed above, gives a box with no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(Button b)
{
    switch (b) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    }
    // A Button value outside the enumeration falls back to Ok.
    return QMessageBox::Ok;
}

// Maps exec's result back to a Button; any code other than Yes, No or Cancel, Ok included, reads
// as Ok.
Button fromBox(int b)
{
    switch (b) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Cancel:
        return Button::Cancel;
    default:
        return Button::Ok;
    }
}

int showBox(QWidget* parent, const Message& message)
{
    QMessageBox box(boxIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::NoButton, parent);
    for (Button b : message.buttons)
        box.addButton(boxButton(b));
    box.setDefaultButton(boxButton(message.defaultButton));
    // Esc answers Cancel only when Cancel is one of the buttons offered.
    if (std::find(message.buttons.begin(), message.buttons.end(), Button::Cancel) != message.buttons.end())
        box.setEscapeButton(QMessageBox::Cancel);
    // A short message keeps its caption whole all the same: the box is at least as wide.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer sits in a new bottom row across every column, so it widens the box without
        // moving its text or buttons.
        grid->addItem(new QSpacerItem(WindowFit::captionWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // An arrow is pushed over any wait cursor, such as that of a running progress, so the box can
    // be used; the pop afterwards brings the previous cursor back.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    QApplication::restoreOverrideCursor();
    return result;
}

}  // namespace

QtPrompter::~QtPrompter()
{
    // The QPointer is null if the window is already gone, and deleting null does nothing.
    delete m_progress;
}

void QtPrompter::inform(const Message& message)
{
    showBox(m_parent, message);
}

Button QtPrompter::ask(const Message& message)
{
    return fromBox(showBox(m_parent, message));
}

void QtPrompter::beginProgress(const std::string& text, int maximum)
{
    ++m_progressDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_progress)
        m_progress = new ProgressWindow(m_parent);
    // A nested begin reuses the outer window, replacing its text and range.
    m_progress->start(QString::fromStdString(text), maximum);
}

void QtPrompter::setProgressText(const std::string& text)
{
    if (m_progress)
        m_progress->setText(QString::fromStdString(text));
}

void QtPrompter::setProgress(int position)
{
    if (m_progress)
        m_progress->setPosition(position);
}

void QtPrompter::endProgress()
{
    // An end without a matching begin is ignored, so no cursor is popped that this prompter did
    // not push.
    if (m_progressDepth == 0)
        return;
    QApplication::restoreOverrideCursor();
    if (--m_progressDepth == 0 && m_progress) {
        m_progress->hide();
        delete m_progress;
    }
}

}  // namespace zvit

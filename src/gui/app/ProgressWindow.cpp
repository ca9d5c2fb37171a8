#include "app/ProgressWindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zvit {

ProgressWindow::ProgressWindow(QWidget* owner)
    : QWidget(owner, owner ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_Waiting"));
    setAttribute(Qt::WA_DeleteOnClose);  // a close request frees it
    setFixedSize(345, 50);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outer and raised inner bevel
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(palette);

    m_label = new QLabel(panel);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(14);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 4, 8, 6);
    panelLayout->setSpacing(3);
    panelLayout->addWidget(m_label);
    panelLayout->addWidget(m_progress);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    hide();
}

void ProgressWindow::start(const QString& text, int steps)
{
    m_label->setText(text);
    // A bar of 0 to 0 would run Qt's busy animation; an operation of no steps shows an empty bar.
    m_progress->setRange(0, steps > 0 ? steps : 1);
    m_progress->setValue(0);
    if (QWidget* owner = parentWidget()) {
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    paintNow();
}

void ProgressWindow::setText(const QString& text)
{
    m_label->setText(text);
    paintNow();
}

void ProgressWindow::setPosition(int position)
{
    // The bar ignores values out of its range; it repaints itself at once when the change shows.
    m_progress->setValue(qBound(m_progress->minimum(), position, m_progress->maximum()));
}

QString ProgressWindow::text() const
{
    return m_label->text();
}

int ProgressWindow::position() const
{
    return m_progress->value();
}

int ProgressWindow::maximum() const
{
    return m_progress->maximum();
}

void ProgressWindow::paintNow()
{
    // The operation holds the one thread: let the window appear and paint without taking input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

}  // namespace zvit

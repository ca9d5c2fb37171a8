/*
 * Shows a frameless about box. A picture that loads sets the window's size. The version label sits
 * at the bottom left, the name above it, and the close button at the top right, all placed from
 * that size. run shows the box modally. It closes through dismiss, either from the button or from
 * a left-button release on the picture, the version or the name, which the window watches through
 * an event filter.
 */
#include "app/AboutWindow.h"

#include "app/ProgramVersion.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace zvit {

namespace {

constexpr QSize kLayoutSize(414, 228);  // the window's size when there is no picture

QIcon closeGlyph()
{
    // Drawn at run time as an 8 by 7 cross of two diagonal lines on a transparent ground.
    QPixmap glyph(8, 7);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(0.5, 0.5), QPointF(7.5, 6.5));
    painter.drawLine(QPointF(0.5, 6.5), QPointF(7.5, 0.5));
    return QIcon(glyph);
}

}  // namespace

AboutWindow::AboutWindow(const fs::path& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash_Form"));
    setWindowTitle(QStringLiteral("Про програму"));

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    QPixmap pixmap;
    // If the picture fails to load, the label stays empty at kLayoutSize and everything else is
    // laid out over that size.
    m_hasPicture = pixmap.load(QString::fromStdString(picture.string()));
    if (m_hasPicture) {
        m_image->setPixmap(pixmap);
        m_image->setGeometry(QRect(QPoint(0, 0), pixmap.size()));
    } else {
        m_image->setGeometry(QRect(QPoint(0, 0), kLayoutSize));
    }
    // Every later position comes from this size, so the picture must be set before anything else
    // is placed.
    const QSize size = m_image->size();

    m_version = new QLabel(QString::fromUtf8(kProgramVersion.data(), static_cast<int>(kProgramVersion.size())), this);
    m_version->setObjectName(QStringLiteral("lblVer"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    m_version->setFont(font);
    // Auto-filled so the grey ground shows behind the text where it lies over the picture.
    m_version->setAutoFillBackground(true);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_version->setPalette(palette);
    m_version->setContentsMargins(4, 1, 4, 1);
    // Sized to its text first, because the move below needs its height: 16 pixels in from the left
    // and 16 up from the bottom.
    m_version->adjustSize();
    m_version->move(16, size.height() - m_version->height() - 16);

    // The program's name over the picture's blue ground, above the version.
    m_name = new QLabel(QStringLiteral("Звіт 1ДФ"), this);
    m_name->setObjectName(QStringLiteral("lblName"));
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPixelSize(30);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    QPalette namePalette = m_name->palette();
    // White over the picture, and black over the empty window when there is no picture.
    namePalette.setColor(QPalette::WindowText, m_hasPicture ? QColor(Qt::white) : QColor(Qt::black));
    m_name->setPalette(namePalette);
    m_name->adjustSize();
    // The name's bottom sits 10 pixels above the version's top.
    m_name->move(16, m_version->y() - m_name->height() - 10);

    auto* type = new QLabel(this);  // kept empty; transparent over the picture
    type->setObjectName(QStringLiteral("lblZType"));
    type->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Zero-sized and placed 20 pixels above the version.
    type->setGeometry(m_version->x(), m_version->y() - 20, 0, 0);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_closeButton->setIcon(closeGlyph());
    m_closeButton->setIconSize(QSize(8, 7));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // 15 by 14 pixels, 2 pixels in from the top and right edges.
    m_closeButton->setGeometry(size.width() - 15 - 2, 2, 15, 14);
    connect(m_closeButton, &QToolButton::clicked, this, &AboutWindow::dismiss);

    // Only these three labels are watched, and eventFilter dismisses on a left-button release over
    // any of them.
    m_image->installEventFilter(this);
    m_version->installEventFilter(this);
    m_name->installEventFilter(this);
    // Fixed to the size of the picture or layout, so the window cannot be resized away from it.
    setFixedSize(size);
    // Centred on the desktop rather than over the window that opened it.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutWindow::run(const fs::path& picture, QWidget* parent)
{
    AboutWindow form(picture, parent);
    // exec blocks until the window closes; the window lives on the stack and is destroyed when the
    // call returns.
    form.exec();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool onPicture = watched == m_image || watched == m_version || watched == m_name;
    if (onPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        dismiss();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::dismiss()
{
    // Rejecting ends the exec call in run.
    reject();
}

}  // namespace zvit

/*
 * Draws one layout box, either a text box or a line, on the designer's scene, where one unit is a
 * millimetre. It turns mouse drags and arrow keys into moved and resized signals that carry the
 * box's band and index. A drag changes the item as it goes and signals once, on release. A key
 * press only signals, so the new geometry comes back through setBox. The box's top-left sits at
 * its x and at bandTop plus its y, and every new coordinate is rounded to a tenth of a millimetre
 * with x kept at or above zero.
 */
#include "print/DesignBoxItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace zvit {

namespace {

// How near the bottom-right corner a press starts a resize, and the least size, in millimetres.
constexpr double kCorner = 1.5;
constexpr double kLeast = 1.0;
// One press of an arrow key, in millimetres.
constexpr double kNudge = 0.5;

// Puts a value on the 0.1 mm grid: 7.06 becomes 70.6, rounds to 71, and comes back as 7.1.
double tenth(double mm)
{
    return std::round(mm * 10) / 10;
}

}  // namespace

DesignBoxItem::DesignBoxItem(int band, int box, const LayoutBox& layoutBox, double bandTop, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_band(band), m_box(box)
{
    // Selectable so that the scene's selection can drive the designer, and focusable so that the
    // arrow keys reach keyPressEvent.
    setFlags(ItemIsSelectable | ItemIsFocusable);
    setAcceptHoverEvents(true);
    setBox(layoutBox, bandTop);
}

void DesignBoxItem::setBox(const LayoutBox& box, double bandTop)
{
    // Must come before the size changes so that the scene forgets the old bounding rect; without
    // it, parts of the old box could stay painted.
    prepareGeometryChange();
    m_layoutBox = box;
    // The scene position is the band's top plus the box's offset: a band top of 20 and a y of 3.5
    // give a scene y of 23.5.
    setPos(box.x, bandTop + box.y);
    update();
}

QRectF DesignBoxItem::area() const
{
    // Normalized because a line's w or h may be negative: QRectF(0, 0, -10, 5) becomes the rect
    // from x -10 to 0.
    return QRectF(0, 0, m_layoutBox.w, m_layoutBox.h).normalized();
}

QRectF DesignBoxItem::boundingRect() const
{
    // Half a millimetre of margin, so that a zero-height line still has an area to repaint.
    return area().adjusted(-0.5, -0.5, 0.5, 0.5);
}

QPainterPath DesignBoxItem::shape() const
{
    QPainterPath path;
    // Lines and flat boxes can be picked within half a millimetre of them.
    path.addRect(area().adjusted(-0.5, -0.5, 0.5, 0.5));
    return path;
}

void DesignBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const LayoutBox& b = m_layoutBox;
    const bool selected = option->state & QStyle::State_Selected;
    // The pen is never thinner than 0.1 mm, so a line width of zero still draws.
    QPen pen(Qt::black, std::max(0.1, b.lineWidth));
    painter->setPen(pen);
    if (b.kind == BoxKind::Line) {
        // A line runs from the item's origin to (w, h), so a change of size moves its far end.
        painter->drawLine(QPointF(0, 0), QPointF(b.w, b.h));
    } else {
        const QRectF r = area();
        // A text holding a bracket, as the inserted [field] references do, gets a pale blue fill,
        // so bound fields stand out from fixed text.
        painter->fillRect(r, b.text.find('[') != std::string::npos ? QColor(235, 245, 255) : QColor(250, 250, 250));
        if (b.cells > 0) {
            painter->drawRect(r);
            // Splits the width into equal cells: 4 cells on a width of 20 draw dividers at 5, 10
            // and 15.
            for (int i = 1; i < b.cells; ++i)
                painter->drawLine(QPointF(r.left() + r.width() * i / b.cells, r.top()),
                                  QPointF(r.left() + r.width() * i / b.cells, r.bottom()));
        }
        if (b.frame.top)
            painter->drawLine(r.topLeft(), r.topRight());
        if (b.frame.bottom)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (b.frame.left)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (b.frame.right)
            painter->drawLine(r.topRight(), r.bottomRight());
        // A box with no frame and no cells gets a dotted grey outline, so that it can still be
        // seen and picked.
        if (!b.frame.any() && b.cells == 0) {
            painter->setPen(QPen(Qt::lightGray, 0.1, Qt::DotLine));
            painter->drawRect(r);
        }
        QFont f(QStringLiteral("Arial"));
        // The scene is in millimetres: a point is 0.3528 mm.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround((b.fontSize > 0 ? b.fontSize : 8) * 0.3528 * 10))));
        f.setBold(b.bold);
        painter->save();
        // Scaled down so that text sizes finer than a millimetre can be drawn; the rect is
        // multiplied by 10 to match.
        painter->scale(0.1, 0.1);
        painter->setFont(f);
        painter->setPen(Qt::black);
        const int align = (b.align == HAlign::Center  ? Qt::AlignHCenter
                           : b.align == HAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft) |
                          (b.valign == VAlign::Top      ? Qt::AlignTop
                           : b.valign == VAlign::Bottom ? Qt::AlignBottom
                                                        : Qt::AlignVCenter) |
                          (b.wrap ? Qt::TextWordWrap : 0);
        // Fields show by their names alone, so that they read in boxes of a character or two.
        QString shown = QString::fromStdString(b.text);
        shown.replace(QStringLiteral("[frClientDataSet1."), QStringLiteral("["));
        shown.replace(QStringLiteral("[frClientDataSet2."), QStringLiteral("["));
        const QRectF inside(r.x() * 10, r.y() * 10, r.width() * 10, r.height() * 10);
        // The clip keeps text that overflows inside the box's own area.
        painter->setClipRect(inside);
        painter->drawText(inside, align, shown);
        painter->restore();
    }
    // The blue square at the bottom-right is the grip that nearCorner tests for.
    if (selected) {
        painter->setPen(QPen(QColor(0, 90, 200), 0.3, Qt::DashLine));
        painter->drawRect(area());
        painter->fillRect(QRectF(area().bottomRight() - QPointF(kCorner, kCorner), QSizeF(kCorner, kCorner)),
                          QColor(0, 90, 200));
    }
}

bool DesignBoxItem::nearCorner(QPointF point) const
{
    const QPointF corner = area().bottomRight();
    // Both axes must be within kCorner of the corner, in item coordinates: on a 30×5 box, a press
    // at (29, 4) is 1 away on each axis and starts a resize.
    return std::abs(point.x() - corner.x()) <= kCorner && std::abs(point.y() - corner.y()) <= kCorner;
}

void DesignBoxItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class handles the click's selection first.
    QGraphicsObject::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    // Only text boxes resize from the corner; a line is always dragged whole.
    m_resizing = m_layoutBox.kind == BoxKind::Text && nearCorner(event->pos());
    // The press point in item coordinates is subtracted from the pointer's scene position while
    // moving, so the grabbed spot stays under the cursor.
    m_pressOffset = event->pos();
    // Kept so that the release can tell a real move from a plain click.
    m_startPos = pos();
    event->accept();
}

void DesignBoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (m_resizing) {
        prepareGeometryChange();
        // While resizing, the pointer's item position is the new size: a pointer at (25.37, 0.4)
        // gives 25.4 × 1.0 after rounding and the least size.
        m_layoutBox.w = std::max(kLeast, tenth(event->pos().x()));
        m_layoutBox.h = std::max(kLeast, tenth(event->pos().y()));
        update();
    } else {
        const QPointF to = event->scenePos() - m_pressOffset;
        // Only x is held at zero; y is left free so the box can be dragged into another band.
        setPos(std::max(0.0, tenth(to.x())), tenth(to.y()));
    }
}

void DesignBoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // One signal per drag; a click that did not move the box emits nothing.
    if (m_resizing)
        emit resized(m_band, m_box, QSizeF(m_layoutBox.w, m_layoutBox.h));
    else if (pos() != m_startPos)
        emit moved(m_band, m_box, pos());
    m_resizing = false;
}

void DesignBoxItem::keyPressEvent(QKeyEvent* event)
{
    // Only the four arrow keys are handled; any other key goes to the base class.
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -kNudge;
        break;
    case Qt::Key_Right:
        dx = kNudge;
        break;
    case Qt::Key_Up:
        dy = -kNudge;
        break;
    case Qt::Key_Down:
        dy = kNudge;
        break;
    default:
        QGraphicsObject::keyPressEvent(event);
        return;
    }
    event->accept();
    // The item itself is not changed here; the new values go out by signal and come back through
    // setBox. For example, w 30 with Shift+Left asks for 29.5.
    if (event->modifiers() & Qt::ShiftModifier) {
        // A line's end may go anywhere; a text box keeps a least size.
        const double least = m_layoutBox.kind == BoxKind::Line ? -1000 : kLeast;
        emit resized(m_band, m_box,
                     QSizeF(std::max(least, tenth(m_layoutBox.w + dx)), std::max(least, tenth(m_layoutBox.h + dy))));
    } else {
        emit moved(m_band, m_box, QPointF(std::max(0.0, tenth(pos().x() + dx)), tenth(pos().y() + dy)));
    }
}

}  // namespace zvit

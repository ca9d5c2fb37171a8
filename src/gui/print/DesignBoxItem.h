#pragma once

#include "print/ReportLayout.h"

#include <QGraphicsObject>

#include <functional>

namespace zvit {

// A box of the layout on the designer's sheet, in millimetres of the scene. It can be
// picked, dragged (the bottom-right corner resizes it) and nudged with the arrow keys
// (with Shift they resize); it tells the designer what the user did and shows what the
// designer gives it.
class DesignBoxItem : public QGraphicsObject {
    Q_OBJECT
public:
    DesignBoxItem(int band, int box, const LayoutBox& layoutBox, double bandTop, QGraphicsItem* parent = nullptr);

    int band() const { return m_band; }
    int box() const { return m_box; }
    void setBox(const LayoutBox& box, double bandTop);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    // The user moved the box's top-left corner to (x, y) of the scene.
    void moved(int band, int box, QPointF topLeft);
    // The user changed the box's size.
    void resized(int band, int box, QSizeF size);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF area() const;
    bool nearCorner(QPointF point) const;

    int m_band;
    int m_box;
    LayoutBox m_layoutBox;
    bool m_resizing = false;
    QPointF m_pressOffset;
    QPointF m_startPos;
};

}  // namespace zvit

#pragma once

#include "print/PageDrawing.h"

#include <QWidget>

#include <memory>

namespace zvit {

class FormPages;

// One prepared page drawn on screen at a zoom, as white paper with a thin edge. Only the
// page shown has a drawing; turning the page makes the next one.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(std::shared_ptr<const FormPages> pages, QWidget* parent = nullptr);

    void setPage(int index);
    int page() const { return m_page; }
    // 1.0 shows the page at its real size on a screen of the widget's resolution.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The zoom at which the page's width fills `width` pixels.
    double zoomForWidth(int width) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerMm() const;

    std::shared_ptr<const FormPages> m_pages;
    PageDrawing m_drawing;
    int m_page = -1;
    double m_zoom = 1.0;
};

}  // namespace zvit

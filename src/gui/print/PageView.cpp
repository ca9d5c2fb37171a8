/*
 * Shows one prepared page as a widget. The constructor keeps a shared handle to the pages and asks
 * for page 0. setPage makes the drawing for a new index and repaints. setZoom clamps the factor,
 * resizes the widget to sizeHint and repaints. sizeHint converts the layout's page size from
 * millimetres to pixels with the widget's horizontal logical DPI. paintEvent scales the painter by
 * the zoom, so the drawing is painted in pixels at zoom 1.0.
 */
#include "print/PageView.h"

#include "print/FormPages.h"
#include "render/FormPainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace zvit {

PageView::PageView(std::shared_ptr<const FormPages> pages, QWidget* parent) : QWidget(parent), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("PageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // m_page starts at -1, so this call is not skipped as a repeat and page 0 gets its drawing.
    // With no pages it returns at once, leaving m_page at -1 and an empty drawing.
    setPage(0);
}

void PageView::setPage(int index)
{
    if (index == m_page || index < 0 || index >= m_pages->pageCount())
        return;
    m_page = index;
    m_drawing = m_pages->page(index);
    update();
}

void PageView::setZoom(double zoom)
{
    // Any factor outside 0.1 to 8.0 is pulled to the nearer end.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    // The fixed size lets the scroll area show scroll bars for the zoomed page.
    setFixedSize(sizeHint());
    update();
}

double PageView::dotsPerMm() const
{
    return logicalDpiX() / 25.4;
}

double PageView::zoomForWidth(int width) const
{
    const double page = m_pages->layout().page.width * dotsPerMm();
    // Example: a 210 mm page at 96 dpi is about 793.7 px wide, so 600 px gives about 0.756. A page
    // width of zero or less gives 1.0.
    return page > 0 ? width / page : 1.0;
}

QSize PageView::sizeHint() const
{
    const LayoutPage& page = m_pages->layout().page;
    // Each side is truncated to whole pixels and then one pixel is added.
    return QSize(static_cast<int>(page.width * dotsPerMm() * m_zoom) + 1,
                 static_cast<int>(page.height * dotsPerMm() * m_zoom) + 1);
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setPen(Qt::darkGray);
    // The edge is drawn before the painter is scaled, so it stays one pixel wide at any zoom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.scale(m_zoom, m_zoom);
    FormPainter form;
    form.paint(painter, m_drawing);
}

}  // namespace zvit

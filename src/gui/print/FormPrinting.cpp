#include "print/FormPrinting.h"

#include "print/FormPages.h"
#include "render/FormPainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace zvit::form_printing {

PrintDialog standardPrintDialog(QWidget* parent)
{
    return [parent](QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Друк"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };
}

void preparePrinter(QPrinter& printer, const FormPages& pages)
{
    const LayoutPage& page = pages.layout().page;
    printer.setFullPage(true);
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm = a4.size(QPageSize::Millimeter);
    if (std::abs(mm.width() - page.width) < 0.5 && std::abs(mm.height() - page.height) < 0.5)
        printer.setPageSize(a4);
    else
        printer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
    printer.setDocName(QStringLiteral("Форма № 1ДФ"));
}

bool printPages(const FormPages& pages, QPrinter& printer)
{
    int from = 1;
    int to = pages.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        to = from;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    FormPainter form;
    // The printer makes the copies itself where it can; the others are printed here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = from; i <= to; ++i) {
            if (!first)
                printer.newPage();
            first = false;
            form.paint(painter, pages.page(i - 1));
        }
    }
    return painter.end();
}

bool printWithDialog(const FormPages& pages, QPrinter& printer, const PrintDialog& dialog)
{
    printer.setFromTo(1, std::max(1, pages.pageCount()));
    if (!dialog(printer))
        return false;
    return printPages(pages, printer);
}

}  // namespace zvit::form_printing

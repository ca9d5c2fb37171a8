/*
 * Prints a form's prepared pages on a QPrinter. printWithDialog first sets the printer's range to
 * this document, then runs a PrintDialog, which is either Qt's dialog from standardPrintDialog or
 * a substitute. It then uses chosenPages to check that the range names at least one existing page.
 * printPages paints each chosen page with FormPainter, repeating the whole set for each copy that
 * the printer cannot make itself. preparePrinter is called separately to pick the paper from the
 * layout.
 */
#include "print/FormPrinting.h"

#include "common/Prompter.h"
#include "print/FormPages.h"
#include "render/FormPainter.h"

#include <QApplication>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace zvit::form_printing {

PrintDialog standardPrintDialog(QWidget* parent, int pageCount)
{
    return [parent, pageCount](QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Друк"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // At least 1, so that a document with no pages still gives the dialog a valid range.
        dialog.setMinMax(1, std::max(1, pageCount));
        return dialog.exec() == QDialog::Accepted;
    };
}

void preparePrinter(QPrinter& printer, const FormPages& pages)
{
    const LayoutPage& page = pages.layout().page;
    // Full page: coordinates start at the paper's corner and not at the printable area.
    printer.setFullPage(true);
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm = a4.size(QPageSize::Millimeter);
    // A layout within half a millimetre of A4 gets the named A4 size; any other layout gets a
    // custom size in millimetres.
    if (std::abs(mm.width() - page.width) < 0.5 && std::abs(mm.height() - page.height) < 0.5)
        printer.setPageSize(a4);
    else
        printer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
    printer.setDocName(QStringLiteral("Форма № 1ДФ"));
}

std::vector<int> chosenPages(const QPrinter& printer, int pageCount)
{
    std::vector<int> chosen;
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty()) {
        // The dialog's page list may leave gaps ("1,3-4").
        const QPageRanges ranges = printer.pageRanges();
        // The loop is bounded by both the range and the document: ranges "1,3-4" over 3 pages test
        // pages 1 to 3 and keep 1 and 3.
        for (int page = std::max(1, ranges.firstPage()); page <= std::min(pageCount, ranges.lastPage()); ++page) {
            if (ranges.contains(page))
                chosen.push_back(page);
        }
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The first page stands for the current one.
        if (pageCount > 0)
            chosen.push_back(1);
    } else {
        for (int page = 1; page <= pageCount; ++page)
            chosen.push_back(page);
    }
    return chosen;
}

bool printPages(const FormPages& pages, QPrinter& printer)
{
    const std::vector<int> chosen = chosenPages(printer, pages.pageCount());
    QPainter painter;
    // If the printer cannot start, nothing is printed and false is returned.
    if (!painter.begin(&printer))
        return false;
    FormPainter form;
    // The printer makes the copies itself where it can; the others are printed here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page : chosen) {
            // A new page goes between pages and never before the first, which would leave a blank
            // sheet. Copies are collated: 2 copies of pages {1, 2} print 1, 2, 1, 2.
            if (!first)
                printer.newPage();
            first = false;
            // Page numbers are 1-based here, while page() takes a 0-based index.
            form.paint(painter, pages.page(page - 1));
        }
    }
    return painter.end();
}

bool printWithDialog(const FormPages& pages, QPrinter& printer, const PrintDialog& dialog, Prompter& prompter)
{
    const int count = pages.pageCount();
    printer.setFromTo(1, std::max(1, count));
    if (!dialog(printer))
        return false;
    // A range that names no existing page, such as "5-6" in a 3-page document, is reported with
    // the range and the page count.
    if (chosenPages(printer, count).empty()) {
        const QString ranges = printer.pageRanges().toString();
        const std::string named = ranges.isEmpty() ? std::string() : " (" + ranges.toStdString() + ")";
        prompter.inform(Message::error("Вибраних сторінок" + named + " у документі немає: сторінок у ньому " +
                                       std::to_string(count) + ". Нічого не надруковано."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored whatever printPages returns.
    const bool printed = printPages(pages, printer);
    QApplication::restoreOverrideCursor();
    if (!printed)
        prompter.inform(Message::error("Не вдалося надрукувати документ: принтер недоступний."));
    return printed;
}

}  // namespace zvit::form_printing

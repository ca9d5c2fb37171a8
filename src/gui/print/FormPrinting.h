#pragma once

#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace zvit {

class FormPages;
class Prompter;

// Printing the prepared pages: the print dialog, then the pages it chose on the printer.
namespace form_printing {

// Shows the print dialog on the printer (pages, copies, printer); true when accepted.
// Tests put their own answer in place of the dialog.
using PrintDialog = std::function<bool(QPrinter& printer)>;
// Qt's dialog, its page numbers held to the document's pages 1..pageCount.
PrintDialog standardPrintDialog(QWidget* parent, int pageCount);

// Sets a new printer up for the form: the whole sheet as the drawing's page, the layout's
// paper. Done once per printer, so that a page setup chosen later stays.
void preparePrinter(QPrinter& printer, const FormPages& pages);

// The pages of the printer's range (every page without one) that a document of pageCount
// pages has, 1-based and in order: a range that goes past the last page ends there, and
// one that begins past it names none.
std::vector<int> chosenPages(const QPrinter& printer, int pageCount);

// The chosen pages, each copy as the printer asks. False when the printer could not be started.
bool printPages(const FormPages& pages, QPrinter& printer);

// The print command: the printer's range set to this document's pages 1..n before the
// dialog (the printer is kept from one document to the next), the dialog, then the pages
// under the wait cursor. A cancelled dialog does nothing; a range with none of the
// document's pages prints nothing, and that and a printer that cannot start are told
// through the prompter. True when printed.
bool printWithDialog(const FormPages& pages, QPrinter& printer, const PrintDialog& dialog, Prompter& prompter);

}  // namespace form_printing

}  // namespace zvit

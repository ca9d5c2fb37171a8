#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace zvit {

class FormPages;

// Printing the prepared pages: the print dialog, then the pages it chose on the printer.
namespace form_printing {

// Shows the print dialog on the printer (pages, copies, printer); true when accepted.
// Tests put their own answer in place of the dialog.
using PrintDialog = std::function<bool(QPrinter& printer)>;
PrintDialog standardPrintDialog(QWidget* parent);

// Sets a new printer up for the form: the whole sheet as the drawing's page, the layout's
// paper. Done once per printer, so that a page setup chosen later stays.
void preparePrinter(QPrinter& printer, const FormPages& pages);

// The pages of the printer's range (all of them without one), each copy as the printer asks.
// False when the printer could not be started.
bool printPages(const FormPages& pages, QPrinter& printer);

// The print command: the dialog offering pages 1..n, then the pages. False when cancelled or failed.
bool printWithDialog(const FormPages& pages, QPrinter& printer, const PrintDialog& dialog);

}  // namespace form_printing

}  // namespace zvit

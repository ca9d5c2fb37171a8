#pragma once

#include "common/FileOps.h"

#include <QString>

#include <optional>

class QWidget;

namespace zvit {

class FormPages;
class Prompter;

// The Word export of the printed form from the windows: the file dialog, then the pages
// written as RTF with the completion message.
namespace word_export {

// A save dialog for the RTF file: "Файли MS Word (*.rtf)", ".rtf" added to a bare name,
// a new file may be named and an existing one is replaced only after the user agrees.
std::optional<QString> askWordFile(QWidget* parent);

// Writes the pages (1.3 times as wide as the printed form) and says
// "Експорт завершено. Дані знаходяться в файлі …"; a file that cannot be written is
// reported instead and no completion message is shown. True when written.
bool exportPages(const FormPages& pages, const fs::path& file, Prompter& prompter);

}  // namespace word_export

}  // namespace zvit

#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

namespace zvit {

class FormPages;
class Prompter;

// The printed form as a PDF file: the layout's page size (A4), the texts as real text a
// reader can search and copy, the fonts embedded. Written whole or not at all: the pages go
// to a temporary file beside the target, which replaces it only when complete.
//
// Needs Qt's Gui layer but no window system: without a running application object one is
// made for the time of the call, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. The header names no Qt type, so the command line can call it as it is.
Status writeFormPdf(const FormPages& pages, const fs::path& file, Prompter& prompter);

}  // namespace zvit

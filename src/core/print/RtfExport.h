#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>

namespace zvit {

class FormPages;
class Prompter;
struct PageDrawing;

// The Word export of the printed form: the prepared pages as Rich Text, each band a run
// of table rows whose cells follow the edges of the band's boxes, with the frames as cell
// borders, so that a word processor shows the form as tables it can edit. Texts are
// Windows-1251 under a Cyrillic font. The exported page is scaled like the form's own
// RTF filter: 1.3 times as wide as the printed page and as tall.
struct RtfScale {
    double horizontal = 1.3;
    double vertical = 1.0;
};

// Writes every page, whole or not at all (a temporary file beside the target is renamed
// over it when complete), with progress per page. A file that cannot be written comes
// back as an error naming it.
Status writeRtf(const FormPages& pages, const fs::path& file, Prompter& prompter, RtfScale scale = {});

namespace rtf {
// The document's opening: character set, fonts, paper and margins of a page.
std::string documentStart(const PageDrawing& page, RtfScale scale);
// One page's tables; `last` leaves out the page break after it.
std::string pageBody(const PageDrawing& page, RtfScale scale, bool last);
// Millimetres to twips, rounded.
int twips(double millimetres);
}  // namespace rtf

}  // namespace zvit

#pragma once

#include "print/ReportLayout.h"

#include <string>
#include <vector>

namespace zvit {

// One prepared page of the printed form as a list of things to draw, in millimetres from
// the page's top-left corner. The painter of the windows and the PDF draws it, the RTF
// writer turns each band into table rows. Nothing here depends on a font: the painter
// fits a text that is too wide for its box.

struct DrawnText {
    double x = 0, y = 0, w = 0, h = 0;
    std::string text;  // UTF-8; "\n" breaks a line
    double fontSize = 8;
    bool bold = false, italic = false, wrap = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
};

struct DrawnLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.2;
};

// A band as placed on the page: where it starts, how high it is, and what it draws.
struct DrawnBand {
    BandKind kind = BandKind::Row;
    double top = 0;
    double height = 0;
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
};

struct PageDrawing {
    double width = 210, height = 297;
    double left = 10;  // where the bands' boxes start
    double right = 10;
    std::string font = "Arial";
    std::vector<DrawnBand> bands;
};

// Merges lines that lie along one another and touch into as few as draw the same (framed
// boxes side by side draw their shared edges twice, their top and bottom edges in pieces).
// Straight lines come first, sorted; slanted ones follow as they were.
void mergeLines(std::vector<DrawnLine>& lines);

}  // namespace zvit

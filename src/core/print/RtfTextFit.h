#pragma once

#include <string_view>

namespace zvit {

// How a text fits a table cell of the Word export. A word processor wraps a cell's text at
// the cell's edges, and a row of exact height cuts off the lines below it, so each text is
// made smaller in half-point steps, as the PDF makes it, until its lines fit the cell; a
// text that does not fit even at the least size asks for a taller row.
//
// Widths are those of DejaVu Sans, wider than Arial and Liberation Sans in nearly every
// letter, so that a text that fits by these measures fits whatever sans font the word
// processor puts in Arial's place. Texts are Windows-1251 bytes, as the export writes them.
class RtfTextFit {
public:
    // The least size a text is made, in points, as on the printed page.
    static constexpr double kLeastPoints = 3.0;
    // The height of a line, in font sizes.
    static constexpr double kLineSpacing = 1.17;

    struct Fit {
        double points = 0;  // the size the text is written in
        int height = 0;     // twips its lines take at that size
    };

    // The text's width on one line, in twips.
    static int width(std::string_view cp1251, double points, bool bold);
    // The lines the text takes in a cell `width` twips wide: "\n" breaks a line, a line too
    // long breaks between words, a word too long between letters.
    static int lines(std::string_view cp1251, int width, double points, bool bold);
    // The twips `lines` lines take.
    static int lineHeight(double points, int lines = 1);
    // The largest size from `points` down to the least whose lines fit `width` x `height`,
    // with the height the lines take then (more than `height` when even the least size
    // does not fit).
    static Fit fit(std::string_view cp1251, int width, int height, double points, bool bold);
};

}  // namespace zvit

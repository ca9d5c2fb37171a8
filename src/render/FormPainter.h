#pragma once

#include "print/PageDrawing.h"

#include <QFont>
#include <QHash>

class QPainter;

namespace zvit {

// Draws prepared pages on a QPainter: the preview's pictures, the printer's pages and the
// PDF's. The device's resolution says how many dots a millimetre takes, so one drawing
// comes out the same on all three. A text wider or higher than its box is drawn smaller
// until it fits, down to a least size, rather than spilling over its neighbours.
class FormPainter {
public:
    // The smallest size a text is shrunk to, in points.
    static constexpr double kLeastFontSize = 3.0;

    // Paints the page with its top-left corner at the painter's origin. A painter whose
    // device has no resolution (a picture) is taken as 25.4 dots to the millimetre.
    void paint(QPainter& painter, const PageDrawing& page);

    // The font of a text, before any shrinking.
    QFont font(const std::string& family, double pointSize, bool bold, bool italic);

private:
    void paintText(QPainter& painter, const DrawnText& text, double dotsPerMm, const std::string& family);

    QHash<QString, QFont> m_fonts;
    // The size each text was fitted to in its box: a form repeats the same few texts (digits,
    // signs, dates) in boxes of the same few sizes, and fitting lays the text out once more.
    QHash<QString, double> m_fitted;
};

}  // namespace zvit

#pragma once

#include "print/PageDrawing.h"

#include <QFont>
#include <QGlyphRun>
#include <QPointF>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class QPainter;

namespace zvit {

// Draws prepared pages on a QPainter: the preview's pictures, the printer's pages and the
// PDF's. The device's resolution says how many dots a millimetre takes, so one drawing
// comes out the same on all three. A text wider or higher than its box is drawn smaller
// until it fits, down to a least size, rather than spilling over its neighbours.
//
// A form repeats the same few texts (digits, signs, dates) in boxes of the same few sizes,
// thousands of times a page. Each such text is fitted and laid out once: its glyphs and
// where they stand in its box are kept, and a page's one-line texts are drawn as one run of
// glyphs per font, so the PDF gets one text object a font instead of one a box.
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
    // A text fitted to a box of a size: its size, and for a text of one line its glyphs
    // from the top-left corner of the box's inner part.
    struct Fitted {
        double size = 0;
        bool oneLine = false;
        std::vector<QGlyphRun> runs;
    };
    // The glyphs of a page in one font, gathered to be drawn at once.
    struct Batch {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    const Fitted& fitted(QPainter& painter, const DrawnText& text, const QRectF& inner, int flags,
                         const std::string& family, double dotsPerMm);
    void paintText(QPainter& painter, const DrawnText& text, double dotsPerMm, const std::string& family,
                   std::vector<Batch>& batches);

    std::map<std::tuple<std::string, double, bool, bool>, QFont> m_fonts;
    std::unordered_map<std::string, Fitted> m_fitted;
};

}  // namespace zvit

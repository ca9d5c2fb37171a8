/*
 * Measures Windows-1251 text by per-byte advance widths to find the largest font size at which it
 * fits a table cell. `fit` tries sizes from the largest down. For each size, `lines` splits the
 * text at line breaks and hands each paragraph to `paragraphLines`, which wraps words using
 * `width` and `charWidth`. `lineHeight` then turns the line count into twips. Nothing keeps state
 * between calls; every function reads only the two constant width tables.
 */
#include "print/RtfTextFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zvit {

namespace {

// Advance widths in thousandths of the font size, by Windows-1251 byte (made by
// src/tools/font-widths.py from DejaVuSans.ttf and DejaVuSans-Bold.ttf).
constexpr std::array<std::uint16_t, 256> kRegular = {
    0,    0,   0,    0,   0,    0,    0,   0,   0,   0,    0,   0,    0,   0,    0,    0,   0,    0,    0,    0,
    0,    0,   0,    0,   0,    0,    0,   0,   0,   0,    0,   0,    318, 401,  460,  838, 636,  950,  780,  275,
    390,  390, 500,  838, 318,  361,  318, 337, 636, 636,  636, 636,  636, 636,  636,  636, 636,  636,  337,  337,
    838,  838, 838,  531, 1000, 684,  686, 698, 770, 632,  575, 775,  752, 295,  295,  656, 557,  863,  748,  787,
    603,  787, 695,  635, 611,  732,  684, 989, 685, 611,  685, 390,  337, 390,  838,  500, 500,  613,  635,  550,
    635,  615, 352,  635, 634,  278,  278, 579, 278, 974,  634, 612,  635, 635,  411,  521, 392,  634,  592,  818,
    592,  592, 525,  636, 337,  636,  838, 0,   786, 610,  318, 525,  518, 1000, 500,  500, 636,  1342, 1094, 400,
    1045, 710, 786,  752, 625,  318,  318, 518, 518, 590,  500, 1000, 531, 1000, 902,  400, 898,  604,  652,  654,
    318,  609, 592,  295, 636,  610,  337, 500, 632, 1000, 698, 612,  838, 361,  1000, 295, 500,  838,  295,  278,
    525,  636, 636,  318, 615,  1040, 549, 612, 278, 635,  521, 278,  684, 686,  686,  610, 781,  632,  1077, 641,
    748,  748, 710,  752, 863,  752,  787, 752, 603, 698,  611, 609,  861, 685,  776,  686, 1069, 1094, 833,  882,
    686,  698, 1080, 695, 613,  617,  589, 525, 691, 615,  901, 532,  650, 650,  604,  639, 754,  654,  612,  654,
    635,  550, 583,  592, 855,  592,  681, 591, 915, 942,  707, 790,  589, 549,  842,  602,
};
// Same layout as the regular table, indexed by the same bytes, used when `bold` is set.
constexpr std::array<std::uint16_t, 256> kBold = {
    0,    0,   0,    0,   0,    0,    0,   0,    0,    0,    0,   0,    0,   0,    0,    0,   0,    0,    0,    0,
    0,    0,   0,    0,   0,    0,    0,   0,    0,    0,    0,   0,    348, 456,  521,  838, 696,  1002, 872,  306,
    457,  457, 523,  838, 380,  415,  380, 365,  696,  696,  696, 696,  696, 696,  696,  696, 696,  696,  400,  400,
    838,  838, 838,  580, 1000, 774,  762, 734,  830,  683,  683, 821,  837, 372,  372,  775, 637,  995,  837,  850,
    733,  850, 770,  720, 682,  812,  774, 1103, 771,  724,  725, 457,  365, 457,  838,  500, 500,  675,  716,  593,
    716,  678, 435,  716, 712,  343,  343, 665,  343,  1042, 712, 687,  716, 716,  493,  595, 478,  712,  652,  924,
    645,  652, 582,  712, 365,  712,  838, 0,    878,  637,  380, 522,  657, 1000, 500,  500, 696,  1440, 1154, 412,
    1130, 817, 878,  837, 714,  380,  380, 657,  657,  639,  500, 1000, 580, 1000, 991,  412, 956,  679,  734,  691,
    348,  771, 652,  372, 636,  637,  365, 500,  683,  1000, 734, 646,  838, 415,  1000, 372, 500,  838,  372,  343,
    522,  736, 636,  380, 678,  1203, 593, 646,  343,  720,  595, 343,  774, 762,  762,  637, 891,  683,  1224, 710,
    837,  837, 817,  831, 995,  837,  850, 837,  733,  734,  682, 771,  992, 771,  928,  808, 1235, 1326, 939,  1036,
    762,  734, 1174, 770, 675,  698,  633, 522,  808,  678,  995, 581,  701, 701,  679,  732, 817,  691,  687,  691,
    716,  593, 580,  652, 992,  645,  741, 687,  1062, 1105, 751, 904,  632, 593,  972,  642,
};

// Twips of a font size in points: 20 a point.
double twipsOf(double points)
{
    return points * 20.0;
}

int charWidth(char c, double points, bool bold)
{
    // Bytes above 127 are negative as `char`; the cast makes them index 128–255 instead.
    const auto b = static_cast<unsigned char>(c);
    // Each character is rounded up to whole twips on its own, so a word measures at least its true
    // width. For example, a table value of 636 at 10 points is 636 × 200 / 1000 = 127.2, which
    // becomes 128.
    return static_cast<int>(std::ceil((bold ? kBold : kRegular)[b] * twipsOf(points) / 1000.0));
}

// The lines of one paragraph (no line breaks in it).
int paragraphLines(std::string_view text, int width, double points, bool bold)
{
    // Leading and repeated spaces are skipped below, so only one space's width is charged between
    // two words on a line.
    const int space = charWidth(' ', points, bold);
    // Starts at one, so an empty or all-space paragraph still takes one line.
    int lines = 1;
    int used = 0;  // on the current line
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(at, end - at);
        const int wordWidth = RtfTextFit::width(word, points, bold);
        // A word joins the current line only if the line already holds something and the word
        // still fits with its space. The first word on a line takes no space before it.
        if (used > 0 && used + space + wordWidth <= width) {
            used += space + wordWidth;
        } else if (wordWidth <= width) {
            // A new line is counted only when the current one has content, so a fitting word at
            // the start of a line stays on that line.
            lines += used > 0 ? 1 : 0;
            used = wordWidth;
        } else {
            // A word wider than the cell is broken between letters.
            lines += used > 0 ? 1 : 0;
            used = 0;
            for (char c : word) {
                const int w = charWidth(c, points, bold);
                // The first letter of a line is always placed, even when it alone is wider than
                // the cell, so the loop never stalls. The last partial line's width stays in
                // `used`, so the next word may join it.
                if (used > 0 && used + w > width) {
                    ++lines;
                    used = 0;
                }
                used += w;
            }
        }
        at = end;
    }
    return lines;
}

}  // namespace

int RtfTextFit::width(std::string_view cp1251, double points, bool bold)
{
    int total = 0;
    for (char c : cp1251)
        total += charWidth(c, points, bold);
    return total;
}

// Each `\n` starts a new paragraph. A trailing `\n` therefore adds an empty paragraph, which
// counts one line.
int RtfTextFit::lines(std::string_view cp1251, int width, double points, bool bold)
{
    int total = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = cp1251.find('\n', at);
        total += paragraphLines(cp1251.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at),
                                width, points, bold);
        if (end == std::string_view::npos)
            return total;
        at = end + 1;
    }
}

int RtfTextFit::lineHeight(double points, int lines)
{
    // For example, two lines at 10 points take 200 × 1.17 × 2 = 468 twips, rounded up.
    return static_cast<int>(std::ceil(twipsOf(points) * kLineSpacing * lines));
}

RtfTextFit::Fit RtfTextFit::fit(std::string_view cp1251, int width, int height, double points, bool bold)
{
    // Half points, as the file writes sizes.
    double size = std::max(kLeastPoints, std::round(points * 2) / 2);
    while (true) {
        const int needed = lineHeight(size, lines(cp1251, width, size, bold));
        // The loop always ends, because the size drops by half a point until it reaches
        // `kLeastPoints`. At that size the needed height is returned even if it exceeds `height`,
        // so the caller can make the row taller.
        if (needed <= height || size <= kLeastPoints)
            return {size, needed};
        size = std::max(kLeastPoints, size - 0.5);
    }
}

}  // namespace zvit

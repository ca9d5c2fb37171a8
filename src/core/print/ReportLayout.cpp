/*
 * Looks up a layout's bands by kind, and translates band kinds to and from the layout file's words
 * and the designer's captions. kWords holds one pair per kind, and bandWord and bandFromWord
 * search it linearly in opposite directions.
 */
#include "print/ReportLayout.h"

#include <array>
#include <utility>

namespace zvit {

namespace {

constexpr std::array<std::pair<BandKind, std::string_view>, 7> kWords = {{
    {BandKind::PageHeader, "page-header"},
    {BandKind::Title, "title"},
    {BandKind::ColumnHeader, "column-header"},
    {BandKind::Row, "row"},
    {BandKind::Totals, "totals"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "page-footer"},
}};

}  // namespace

const LayoutBand* ReportLayout::band(BandKind kind) const
{
    // Gives the first band of the kind in the vector's order.
    for (const auto& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

LayoutBand* ReportLayout::band(BandKind kind)
{
    // The non-const overload reuses the const search; casting the result back is allowed because
    // the object itself is not const.
    return const_cast<LayoutBand*>(std::as_const(*this).band(kind));
}

double ReportLayout::height(BandKind kind) const
{
    const LayoutBand* b = band(kind);
    return b ? b->height : 0;
}

std::string_view bandWord(BandKind kind)
{
    for (const auto& [k, word] : kWords) {
        if (k == kind)
            return word;
    }
    // Gives an empty word for a kind that kWords does not list.
    return {};
}

bool bandFromWord(std::string_view word, BandKind& kind)
{
    for (const auto& [k, w] : kWords) {
        // On no match, kind is left as it was and false is returned, so callers must test the
        // result before reading kind.
        if (w == word) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::string bandCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return "Заголовок сторінки";
    case BandKind::Title:
        return "Заголовок звіту";
    case BandKind::ColumnHeader:
        return "Заголовок таблиці";
    case BandKind::Row:
        return "Рядок документа";
    case BandKind::Totals:
        return "Підсумок таблиці";
    case BandKind::Summary:
        return "Підписи";
    case BandKind::PageFooter:
        return "Низ сторінки";
    }
    // Reached only for a value outside the enumerators; it gives an empty caption.
    return {};
}

}  // namespace zvit

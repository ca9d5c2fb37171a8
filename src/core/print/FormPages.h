#pragma once

#include "common/Result.h"
#include "print/PageDrawing.h"
#include "print/RegistryPrintSource.h"
#include "print/ReportLayout.h"
#include "print/RowsPrintSource.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The prepared pages of the printed form: a layout laid out over the registry record and
// the document's rows. Bands have fixed heights, so where every row falls is worked out
// at once from the heights alone; a page's drawing is made only when it is asked for,
// and nothing keeps it afterwards. A 99,990-row document thus holds its rows and a few
// numbers per page, never every page's drawing.
//
// Pages: the page header and footer on every page; the title on the first; the table
// header above the rows on every page that has rows or the totals; the rows; the totals
// after the last row and the summary after them, each moved to a page of its own when the
// current one has no room left.
//
// The pages do not change once prepared: the sources are copies.
class FormPages {
public:
    // Resolves every field the layout names. A field neither source has, or a band higher
    // than a page can hold, gives ErrorCode::Damaged naming the layout's line.
    static Result<FormPages> prepare(ReportLayout layout, RegistryPrintSource registry, RowsPrintSource rows,
                                     std::string label = "TMPL\\J0500103.frf");

    FormPages(FormPages&&) noexcept;
    FormPages& operator=(FormPages&&) noexcept;
    ~FormPages();

    int pageCount() const;
    int rowCount() const;
    // The drawing of page `index` (0-based); an index outside the pages gives an empty page.
    PageDrawing page(int index) const;
    // The first page from `from` on (going round to the first page after the last) that
    // shows the text, without regard to letter case; a text split into single-character
    // boxes is found as the band's characters run together. None when no page shows it.
    std::optional<int> findPage(std::string_view utf8, int from) const;

    // The first row (0-based) and the number of rows on a page.
    std::pair<int, int> rowsOn(int index) const;

    const ReportLayout& layout() const;
    const PrintSource& registry() const;
    const PrintSource& rows() const;

private:
    struct Prepared;
    explicit FormPages(std::unique_ptr<Prepared> prepared);
    std::unique_ptr<Prepared> m_prepared;
};

}  // namespace zvit

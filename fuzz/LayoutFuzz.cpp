// libFuzzer target: any text as the printed form's layout file, then the pages of a small
// document laid out by it. A layout the parser accepts must come back the same when the
// designer writes it and reads it again, and must lay out; a damaged one is refused with
// an error value.
#include "FuzzSupport.h"
#include "print/FormPages.h"
#include "print/LayoutFile.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"

#include <cstdio>

using namespace zvit;

namespace {

// Opens an in-memory copy of the shipped file's bytes, so the rows the document appends never
// reach the shared file on disk.
std::shared_ptr<DbfTable> tableFromShipped(const std::string& name)
{
    const fs::path& file = fuzz::shippedTable(name);
    auto bytes = readWholeFile(file);
    if (!bytes)
        fuzz::fail("a shipped table does not read");
    auto table = DbfTable::inMemory(*bytes, name + ".dbf", fuzz::fuzzClock());
    if (!table)
        fuzz::fail("a shipped table does not open in memory");
    return std::shared_ptr<DbfTable>(std::move(*table));
}

// Document 1 of the third quarter of 2011, with three rows.
struct SmallDocument {
    // Builds one registry record and three rows of document 1. The rows include a text with
    // Cyrillic letters, an empty TIN and a negative amount, so the layouts meet those cases too.
    SmallDocument()
    {
        DbfCursor card{tableFromShipped("Card")};
        card.append();
        card.setInteger("DOCID", 1);
        card.setInteger("DOCNP", 2);
        card.setInteger("PERIOD", 3);
        card.setInteger("CARDYEAR", 2011);
        card.setText("EDRPOU", "12345678");
        card.setText("FIRM_NM", "ТОВ «Ґрунт»");
        card.setText("N1", "X");
        card.setScaled("TA31", 30010, 2);
        // A refused post means the shipped tables and these values no longer match, and the target
        // cannot go on without a document.
        if (!card.post())
            fuzz::fail("the registry record does not post");
        registry = RegistryPrintSource(card.current(), card.fields());

        DbfCursor doc{tableFromShipped("EmptyDoc")};
        const struct {
            int np;
            const char* tin;
            long long nar;
            int sign;
        } lines[] = {{1, "1234567890", 100010, 101}, {2, "АБ123456", 5, 102}, {3, "", -1999, 127}};
        for (const auto& line : lines) {
            doc.append();
            doc.setInteger("CARDID", 1);
            doc.setInteger("NP", line.np);
            doc.setText("TIN", line.tin);
            doc.setScaled("S_NAR", line.nar, 2);
            doc.setScaled("S_DOX", line.nar, 2);
            doc.setInteger("OZN_DOX", line.sign);
            doc.setInteger("OZNAKA", 1);
            if (!doc.post())
                fuzz::fail("a row does not post");
        }
        rows = RowsPrintSource(doc, PrintFieldsContext{});
    }

    RegistryPrintSource registry;
    RowsPrintSource rows;
};

// A static, so the tables and print sources are built once per process, not once per input.
const SmallDocument& smallDocument()
{
    static const SmallDocument document;
    return document;
}

// Reads every text and line count of the page's bands through a volatile sink, so drawing the page
// cannot be optimised away.
void touch(const PageDrawing& page)
{
    volatile std::size_t sink = 0;
    for (const DrawnBand& band : page.bands) {
        for (const DrawnText& text : band.texts)
            sink = sink + text.text.size();
        sink = sink + band.lines.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto layout = layout_file::parse(fuzz::asText(data, size));
    // Refusal is the expected answer for a damaged layout, so it is not a failure.
    if (!layout)
        return 0;
    // Only the written form is compared, never the input: formatting, parsing again and formatting
    // once more must give identical text.
    const std::string written = layout_file::format(*layout);
    auto again = layout_file::parse(written);
    if (!again) {
        std::fprintf(stderr, "%s\n--- written:\n%s\n", again.error().message.c_str(), written.c_str());
        fuzz::fail("a layout written by the designer does not read again");
    }
    if (layout_file::format(*again) != written)
        fuzz::fail("a layout read again is written otherwise");

    const SmallDocument& document = smallDocument();
    // The layout is moved in here and is not used again afterwards. A layout that parses may still
    // be refused here, and that also ends the input quietly.
    auto pages = FormPages::prepare(std::move(*layout), document.registry, document.rows);
    if (!pages)
        return 0;
    // Three rows go in, so the pages must count all three.
    if (pages->pageCount() < 1 || pages->rowCount() != document.rows.rowCount())
        fuzz::fail("pages without a page or without every row");
    // Draws the first and the last page; with a single page that is the same page twice.
    touch(pages->page(0));
    touch(pages->page(pages->pageCount() - 1));
    (void)pages->findPage("ґрунт", 0);
    return 0;
}

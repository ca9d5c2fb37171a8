/*
 * Gathers what the properties dialog shows of a document. Period, portion, name, dates and status
 * come as stored texts from the registry record. The figures come from the archive listing of the
 * document's versions, taken from the entry captioned as current, and each is turned into display
 * text.
 */
#include "documents/DocumentProperties.h"

#include "documents/DocumentVersions.h"
#include "store/Archive.h"
#include "store/RecordView.h"

#include <algorithm>

namespace zvit {

Result<DocumentProperties> documentProperties(const RecordView& card, const Archive& archive)
{
    auto text = [&card](const char* name) {
        const int f = card.findField(name);
        return f < 0 ? std::string() : card.text(f);
    };
    DocumentProperties p;
    p.year = text("CARDYEAR");
    p.quarter = text("PERIOD");
    p.portion = text("DOCNP");
    p.name = text("COMMENT");
    p.modified = text("MODDATE");
    p.created = text("CRTDATE");
    p.status = text("STATUS");
    // IS_DEL equal to "1" marks identification by passport series; any other value, empty
    // included, means tax numbers.
    p.identification =
        text("IS_DEL") == "1" ? "Ідентиф. співробітників: серія паспорта" : "Ідентиф. співробітників: ІНН";

    const int docIdField = card.findField("DOCID");
    // A record without DOCID counts as document 0. A negative number skips the archive and leaves
    // the entry's texts empty.
    const long long docId = docIdField < 0 ? 0 : card.integer(docIdField);
    if (docId < 0)
        return p;
    // The versions' listing gives the current entry with its figures, compared without case.
    const auto listing = DocumentVersions(static_cast<int>(docId)).list(archive);
    // A listing that fails ends the call with its error, not with properties filled in part.
    if (!listing)
        return listing.error();
    const auto current = std::find_if(listing->rows.begin(), listing->rows.end(),
                                      [](const auto& row) { return row.caption == DocumentVersions::kCurrentCaption; });
    // No current entry leaves the archive texts empty while the record's texts stay filled.
    if (current == listing->rows.end())
        return p;
    const DocumentVersions::Row& entry = *current;
    p.fileName = entry.name;
    p.size = std::to_string(entry.size) + " б.";
    p.compressedSize = std::to_string(entry.compressedSize) + " б.";
    p.compression = std::to_string(entry.compressionPercent) + "%";
    p.entryModified = formatDateTime(entry.modified);
    p.checksum = std::to_string(entry.crc32);
    return p;
}

}  // namespace zvit

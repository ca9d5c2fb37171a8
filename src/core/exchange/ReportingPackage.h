#pragma once

#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/Result.h"

namespace zvit {

class DbfCursor;
class Prompter;
struct Message;

struct PackageRequest {
    int docId = 0;    // the open document, as the registry knows it
    fs::path folder;  // where the file goes (it must exist)
    Date today;       // the day the package is made
};

// The reporting package's file name: "VOKT", the document number, ".PCK".
std::string packageFileName(int docId);

// Writes the open document with the organisation's details as a reporting package
// VOKT<DOCID>.PCK in request.folder; gives the file's full path.
//
// The package holds a 256-byte header, the organisation block (the first organisation
// record) and the document block: a descriptor, the form code, the registry record of the
// document as last saved and every visible row of `rows` in its order, each as a value list,
// both blocks cut into chunks and packed (see PackageChunks.h). The header carries a
// checksum of everything after its first 8 bytes.
//
// The file is written under a temporary name beside the target and renamed over it, so a
// failure leaves an earlier package as it was. No data set is moved. A document missing
// from the registry is ErrorCode::NotFound; a date the package's 16-bit day numbers cannot
// hold, or more rows than it can count, is ErrorCode::Invalid; file failures come back as
// errors. Shows the progress "Формування пакету звітності..." counting rows.
Result<fs::path> writePackage(DbfCursor& organisation, DbfCursor& registry, DbfCursor& rows,
                              const PackageRequest& request, Prompter& prompter);

// "Сформований пакет знаходиться в файлi:" and the file's full path.
Message packageDoneMessage(const fs::path& file);

}  // namespace zvit

#pragma once

#include <string>

namespace zvit {

// The main window's marks that describe the open document.
struct DocumentMarks {
    bool noDocument = true;
    bool modified = false;
    bool closeRefused = false;
    int docId = 0;
    int quarter = 0;
    int year = 0;
    std::string periodDate;

    bool open() const { return !noDocument; }
    // The document commands work only on an open document; saving only when there is something to save.
    bool documentCommandsEnabled() const { return open(); }
    bool saveEnabled() const { return open() && modified; }
};

}  // namespace zvit

#pragma once

#include "common/FileOps.h"
#include "editing/RowReactions.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace zvit {

class Database;
class DbfCursor;
class Prompter;

// The look-ups' lists: the list window made, for one showing, a chooser of persons
// ("Реєстр співробітників"), of income signs ("Довідник ознак доходу") or of benefit
// signs ("Довідник пільг"), with its OK and cancel buttons.
//
// Opened from the rows grid, the income signs list only the codes of 100 and more and the
// persons list does nothing on a double click; opened from the bulk entry or the
// conditions, every code shows and a double click on a person opens the person card.
// A click never turns a person's mark for new documents.
class ReferenceChooser {
public:
    struct Context {
        Database& database;
        fs::path dataFolder;
        DbfCursor& persons;  // the main window's persons table, open
        Prompter& prompter;
    };

    ReferenceChooser(Context context, QWidget* owner) : m_context(std::move(context)), m_owner(owner) {}

    // The chosen person's tax number NUM (as text, empty for a person without one), or
    // nothing on Cancel. The list opens on the person whose NUM is tin, or where it stood.
    std::optional<std::string> choosePerson(const std::string& tin, bool fromGrid) const;
    // The chosen code, or nothing on Cancel.
    std::optional<long long> chooseCode(RowReactions::LookUp lookUp, bool fromGrid) const;
    // Either, as the text a box shows.
    std::optional<QString> chooseText(RowReactions::LookUp lookUp, bool fromGrid) const;

private:
    Context m_context;
    QWidget* m_owner;
};

}  // namespace zvit

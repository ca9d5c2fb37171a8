#pragma once

class QWidget;

namespace zvit {

class DbfCursor;
class Prompter;
class ListWindow;

// The list window made the persons registry: all record commands, the person card for
// add and edit, the mark column and the persons' columns, over the open persons table.
class PersonsRegistryWindow {
public:
    static void configure(ListWindow& list, DbfCursor& persons, Prompter& prompter);
};

}  // namespace zvit

#pragma once

#include <string_view>

namespace zvit {

class Settings;

// What the program opens once the main window is up.
enum class StartupChoice {
    OrganisationCard,  // no organisation entered yet
    DocumentRegistry,  // SHOW_REPORTS is on
    Nothing,           // the empty main window
};

// An empty organisation code wins over SHOW_REPORTS: nothing can be done without it.
StartupChoice chooseStartup(std::string_view organisationCode, const Settings& settings);

}  // namespace zvit

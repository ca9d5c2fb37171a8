/*
 * Picks the first screen: an empty or all-space organisation code opens its card; otherwise
 * SHOW_REPORTS, yes when absent, decides on the registry.
 */
#include "app/StartupChoice.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"

namespace zvit {

StartupChoice chooseStartup(std::string_view organisationCode, const Settings& settings)
{
    const auto blank = organisationCode.find_first_not_of(' ') == std::string_view::npos;
    if (blank)
        return StartupChoice::OrganisationCard;
    return settings.readBool(keys::ShowReports, true) ? StartupChoice::DocumentRegistry : StartupChoice::Nothing;
}

}  // namespace zvit

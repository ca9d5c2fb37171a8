/*
 * Holds the known setting keys with their kind and default. It finds a key by name regardless of
 * case, and reads a setting as text the way its kind dictates.
 */
#include "app/SettingKeys.h"

#include "app/Settings.h"
#include "common/CodePage.h"

#include <algorithm>

namespace zvit {

const std::vector<SettingKey>& settingKeys()
{
    static const std::vector<SettingKey> table = {
        {keys::ShowReports, SettingKind::YesNo, 1},   {keys::PortionSize, SettingKind::WholeNumber, 1000},
        {keys::PackLevel, SettingKind::WholeNumber, 1}, {keys::SaveVersions, SettingKind::YesNo, 1},
        {keys::InputDate, SettingKind::YesNo, 1},     {keys::ShowQuit, SettingKind::YesNo, 1},
        {keys::DisableCalc, SettingKind::YesNo, 1},   {keys::NoPortion, SettingKind::WholeNumber, 1},
        {keys::AutoCalc, SettingKind::YesNo, 1},      {keys::ExtFunc, SettingKind::YesNo, 0},
        {keys::AutoBackup, SettingKind::YesNo, 1},    {keys::BackupKeep, SettingKind::WholeNumber, 10},
        {keys::BackupDir, SettingKind::Text, 0},
    };
    return table;
}

const SettingKey* findSettingKey(std::string_view name)
{
    // The name is upper-cased in code page 1251, so lower-case input matches the table's names.
    const std::string wanted = upperCp1251(name);
    for (const auto& key : settingKeys()) {
        if (key.name == wanted)
            return &key;
    }
    return nullptr;
}

std::string readAsProgramDoes(const Settings& settings, const SettingKey& key)
{
    // Text defaults to empty. Yes/no prints "1" or "0". Whole numbers print with the table's
    // default when unset.
    if (key.kind == SettingKind::Text)
        return settings.readText(key.name, "");
    if (key.kind == SettingKind::YesNo)
        return settings.readBool(key.name, key.defaultValue != 0) ? "1" : "0";
    return std::to_string(settings.readInt(key.name, key.defaultValue));
}

// Example: a stored 0 gives 1, 12 gives 9, and an unset level gives 1.
int packLevel(const Settings& settings)
{
    // A level typed outside 1..9 is brought to the nearest one the archive can use.
    return static_cast<int>(std::clamp<long long>(settings.readInt(keys::PackLevel, 1), 1, 9));
}

}  // namespace zvit

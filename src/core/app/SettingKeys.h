#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class Settings;

// The keys of Params.ini with the kind and default their readers use.
namespace keys {
inline constexpr std::string_view ShowReports = "SHOW_REPORTS";
inline constexpr std::string_view PortionSize = "PORTION_SIZE";
inline constexpr std::string_view PackLevel = "PACK_LEVEL";
inline constexpr std::string_view SaveVersions = "SAVE_VERSIONS";
inline constexpr std::string_view InputDate = "INPUT_DATE";
inline constexpr std::string_view ShowQuit = "SHOW_QUIT";
inline constexpr std::string_view DisableCalc = "DISABLE_CALC";
inline constexpr std::string_view NoPortion = "NOPORTION";
inline constexpr std::string_view AutoCalc = "AUTOCALC";
inline constexpr std::string_view ExtFunc = "EXT_FUNC";
inline constexpr std::string_view AutoBackup = "AUTO_BACKUP";
inline constexpr std::string_view BackupKeep = "BACKUP_KEEP";
inline constexpr std::string_view BackupDir = "BACKUP_DIR";
}  // namespace keys

enum class SettingKind { YesNo, WholeNumber, Text };

struct SettingKey {
    std::string_view name;
    SettingKind kind;
    long long defaultValue;  // none for a text, whose default is empty
};

const std::vector<SettingKey>& settingKeys();
const SettingKey* findSettingKey(std::string_view name);  // case-insensitive; null when unknown

// The value as the program's reader of that key reads it: "1"/"0" for yes/no, the number otherwise.
std::string readAsProgramDoes(const Settings& settings, const SettingKey& key);

// The archive's compression level: PACK_LEVEL clamped to 1..9.
int packLevel(const Settings& settings);

}  // namespace zvit

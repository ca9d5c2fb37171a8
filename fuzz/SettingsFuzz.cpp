// libFuzzer target: any bytes as the settings file Params.ini. Every key reads as its
// reader reads it; then one key is written, and it must read back as written while every
// other key reads as before.
#include "FuzzSupport.h"
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "app/StartupChoice.h"
#include "print/PrintPreparation.h"
#include "store/BackupContent.h"

#include <optional>
#include <vector>

using namespace zvit;

namespace {

std::vector<std::optional<std::string>> everyKey(const Settings& settings)
{
    std::vector<std::optional<std::string>> values;
    for (const SettingKey& key : settingKeys()) {
        values.push_back(settings.find(key.name));
        (void)readAsProgramDoes(settings, key);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path program = fuzz::scratchFolder() / "program";
    fs::create_directories(program);
    const fs::path file = program / "Params.ini";
    if (!fuzz::writeBytes(file, fuzz::asText(data, size)))
        return 0;
    Settings settings(file);
    const auto before = everyKey(settings);
    const int level = packLevel(settings);
    if (level < 1 || level > 9)
        fuzz::fail("a pack level out of 1..9");
    if (!backup_content::backupFolder(settings, program).is_absolute())
        fuzz::fail("a backup folder that is not absolute");
    (void)chooseStartup("12345678", settings);
    (void)printFieldsContext(settings, ReportType::Regular, ',');

    const auto& keys = settingKeys();
    const std::size_t written = size % keys.size();
    const std::string value = size % 2 ? "Резервні копії" : "7";
    if (!settings.writeText(keys[written].name, value))
        return 0;
    const auto after = everyKey(settings);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i == written ? after[i] != value : after[i] != before[i])
            fuzz::fail(i == written ? "a key does not read back as written" : "writing one key changed another");
    }
    return 0;
}

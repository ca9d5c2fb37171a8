/*
 * Runs `settings get KEY` and `settings set KEY VALUE` for known keys only. get prints the value
 * read by the key's kind and default; set writes the text.
 */
#include "CliCommands.h"

#include "app/SettingKeys.h"

namespace zvit {

namespace {

// Joins the key names with ", " in table order for the error message.
std::string knownKeys()
{
    std::string list;
    for (const auto& k : settingKeys())
        list += (list.empty() ? "" : ", ") + std::string(k.name);
    return list;
}

}  // namespace

int runSettings(CliContext& context, const CliArgs& args)
{
    const bool get = args.size() == 2 && args[0] == "get";
    const bool set = args.size() == 3 && args[0] == "set";
    if (!get && !set)
        return context.fail("використання: settings get KEY | settings set KEY VALUE");
    const SettingKey* key = findSettingKey(args[1]);
    if (!key)
        return context.fail("невідомий параметр \"" + args[1] + "\"; відомі: " + knownKeys());
    if (get) {
        context.out << readAsProgramDoes(context.settings, *key) << "\n";
        return 0;
    }
    if (auto s = context.settings.writeText(key->name, args[2]); !s)
        return context.fail(s.error().message);
    return 0;
}

}  // namespace zvit

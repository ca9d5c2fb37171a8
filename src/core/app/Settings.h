#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace zvit {

// The settings file Params.ini, section Main. Nothing is cached: every read goes to
// the file and every write rewrites it at once, so a value changed by one window is
// what the next reader sees. Texts are UTF-8 here and Windows-1251 in the file.
class Settings {
public:
    explicit Settings(fs::path file);

    const fs::path& file() const { return m_file; }

    // Yes/no: any whole number other than 0 is yes; missing or not a number gives the default.
    bool readBool(std::string_view key, bool defaultValue) const;
    // Decimal, or hexadecimal after "0x"; missing or not a number gives the default.
    long long readInt(std::string_view key, long long defaultValue) const;
    std::string readText(std::string_view key, const std::string& defaultValue) const;
    // The raw entry, or nothing when the key is absent.
    std::optional<std::string> find(std::string_view key) const;

    // Yes/no are written as "1" and "0". The file and the section are created by the
    // first write; a read-only file gives ErrorCode::ReadOnly and stays as it was.
    Status writeBool(std::string_view key, bool value);
    Status writeText(std::string_view key, std::string_view value);

    static constexpr std::string_view kSection = "Main";

private:
    fs::path m_file;
};

// "12" -> 12, "0x1F" -> 31, "-3" -> -3; anything else, including "12a", is no number.
std::optional<long long> parseIniInteger(std::string_view text);

}  // namespace zvit

#pragma once

#include "app/ProgramVersion.h"
#include "common/DateTime.h"
#include "common/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// Who made a backup: the user (kept until the user removes it) or the program (older
// ones go when there are more than BACKUP_KEEP).
enum class BackupKind { Manual, Automatic };

struct BackupFile {
    std::string path;  // relative to the program folder, '/' between parts ("DB/Card.dbf")
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};

struct BackupPeriod {
    int year = 0;
    int quarter = 0;
    int documents = 0;
};

// The manifest entry of a backup: what it is of and what it must hold. UTF-8 text, one
// "key=value" a line after a first line naming the format, so that a person can read it
// with any unzip.
struct BackupManifest {
    static constexpr std::string_view kEntryName = "zvit1df-manifest.txt";

    std::string programVersion;
    DateTime made;
    BackupKind kind = BackupKind::Manual;
    std::string orgCode;
    std::string orgName;
    int documents = 0;
    std::vector<BackupPeriod> periods;
    std::vector<BackupFile> files;

    std::string text() const;
    // Refuses (ErrorCode::Damaged) a text that is not a whole manifest of this format;
    // `what` names the backup in the message.
    static Result<BackupManifest> parse(std::string_view text, const std::string& what);

    // "зв. I кв. 2024 (2), ..." for lists and messages.
    std::string periodsText() const;
};


}  // namespace zvit

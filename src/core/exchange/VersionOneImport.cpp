#include "exchange/VersionOneImport.h"

#include "app/SettingKeys.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "exchange/FormerDataBackup.h"
#include "exchange/OldRowsSplit.h"
#include "exchange/OldTableValues.h"
#include "exchange/VersionOneFolder.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace zvit {

namespace {

constexpr std::size_t kRowsTable = 0;
constexpr std::size_t kRegistryTable = 1;

// The old tables, open for reading, and the data folder's tables they replace, held
// exclusively from the checks to the end so that nothing else in this program or in
// another one has them open while they are replaced.
struct TablesInHand {
    std::array<DbfCursor, VersionOneFolder::kTables.size()> old;
    std::vector<DbfCursor> current;
};

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

Error foreign(const DbfCursor& table, const std::string& why)
{
    return makeError(ErrorCode::Invalid,
                     "Таблиця " + displayPath(table.table().path()) + " не підходить для імпорту: " + why);
}

// Opens the old tables and holds the current ones. A table of the old folder must have
// every field of the table it replaces; the rows table is checked by the split.
Status openTables(Database& database, const fs::path& dataFolder, const VersionOneFolder& old, TablesInHand& hand)
{
    for (std::size_t i = 0; i < VersionOneFolder::kTables.size(); ++i) {
        const fs::path& file = old.table(i);
        auto opened = DbfCursor::open(database, file.parent_path(), file.filename().string(), {false, true});
        if (!opened)
            return opened.error();
        hand.old[i] = std::move(*opened);
    }
    for (std::size_t i = 0; i < VersionOneFolder::kTables.size(); ++i) {
        const std::string name = VersionOneFolder::kTables[i];
        std::error_code ec;
        // The data folder has no rows table of its own until a first import leaves one.
        if (i == kRowsTable && !fs::exists(dataFolder / name, ec))
            continue;
        auto held = DbfCursor::open(database, dataFolder, name, {true, false});
        if (!held)
            return held.error();
        if (i != kRowsTable) {
            for (const DbfField& field : held->fields()) {
                if (!hand.old[i].hasField(field.name))
                    return foreign(hand.old[i], "немає поля " + field.name + ", яке має таблиця " + name + ".");
            }
        }
        hand.current.push_back(std::move(*held));
    }
    return {};
}

// The DOCIDs of the old registry in its order: each a number of its own, with a quarter
// the program knows when it has one. Two records of one number would share one rows file.
Result<std::vector<int>> registryNumbers(DbfCursor& registry)
{
    const int docId = registry.field("DOCID");
    const int period = registry.findField("PERIOD");
    std::vector<int> numbers;
    std::unordered_map<long long, std::uint32_t> seen;
    const int count = registry.recordCount();
    numbers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const RecordView record = registry.recordAt(i);
        const std::uint32_t recNo = registry.recNoAt(i);
        const long long number = record.integer(docId);
        if (record.isNull(docId) || number <= 0 || number > INT_MAX)
            return foreign(registry, "запис " + std::to_string(recNo) + " не має правильного номера документа DOCID.");
        if (const auto [first, added] = seen.try_emplace(number, recNo); !added)
            return oldValueError(registry, recNo, "DOCID",
                                 "номер документа " + std::to_string(number) + " вже має запис " +
                                     std::to_string(first->second) + ".");
        if (period >= 0) {
            const long long quarter = record.integer(period);
            if (!record.isNull(period) && (quarter < 1 || quarter > 4))
                return oldValueError(registry, recNo, "PERIOD",
                                     "значення \"" + record.text(period) + "\" не є номером кварталу (1–4).");
        }
        numbers.push_back(static_cast<int>(number));
    }
    return numbers;
}

// An entry of a document: its rows file "<DOCID>.dbf" or a version "<DOCID>.<n>".
bool isDocumentEntry(std::string_view name)
{
    const auto dot = name.find('.');
    return dot != std::string_view::npos && dot > 0 &&
           std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The steps that change the data folder, and what they changed so far.
struct Replacement {
    std::vector<std::string> tablesReplaced;
    bool archiveReplaced = false;
};

// The archive first, in one commit: the former documents' entries and versions go and every
// rows file comes in. Then the tables, each copied whole over its namesake.
Status replaceData(const VersionOneFolder& old, const fs::path& dataFolder, const std::vector<SplitRowsFile>& files,
                   Archive& archive, int level, Replacement& done)
{
    const Status stored = archive.edit([&](ArchiveEdit& edit) -> Status {
        for (const std::string& name : edit.names()) {
            if (isDocumentEntry(name)) {
                if (auto s = edit.remove(name); !s)
                    return s;
            }
        }
        for (const SplitRowsFile& file : files) {
            if (auto s = edit.addMade(file.file, std::to_string(file.docId) + ".dbf", level); !s)
                return s;
        }
        return {};
    });
    // The commit and each copy replace their file in one step or leave it as it was, so
    // only what succeeded needs putting back.
    if (!stored)
        return stored;
    done.archiveReplaced = true;
    for (std::size_t i = 0; i < VersionOneFolder::kTables.size(); ++i) {
        const std::string name = VersionOneFolder::kTables[i];
        if (auto s = copyFileReplacing(old.table(i), dataFolder / name); !s)
            return s;
        done.tablesReplaced.push_back(name);
    }
    return {};
}

// Puts back what a failed replacement changed; the first failure to put something back.
Status restore(const FormerDataBackup& backup, const Replacement& done)
{
    Status restored;
    if (done.archiveReplaced) {
        if (auto s = backup.restoreArchive(); !s)
            restored = s;
    }
    for (auto it = done.tablesReplaced.rbegin(); it != done.tablesReplaced.rend(); ++it) {
        if (auto s = backup.restoreTable(*it); !s && restored)
            restored = s;
    }
    return restored;
}

std::string backupNames(const FormerDataBackup& backup)
{
    std::string names;
    if (!backup.archiveCopy().empty())
        names += "архів документів " + displayPath(backup.archiveCopy()) + ", ";
    return names + "таблиці в теці " + displayPath(backup.tablesFolder());
}

}  // namespace

VersionOneImport::VersionOneImport(Database& database, fs::path dataFolder, const Settings& settings,
                                   const Clock& clock, Prompter& prompter)
    : m_database(database), m_dataFolder(std::move(dataFolder)), m_settings(settings), m_clock(clock),
      m_prompter(prompter)
{
}

bool VersionOneImport::confirm()
{
    return m_prompter.ask(Message::question("Підтвердження",
                                            "Перед імпортом даних з програми версії 1.х всі поточні дані буде "
                                            "видалено.\n Ви дійсно бажаєте провести імпорт даних?",
                                            {Button::Yes, Button::No}, Button::No)) == Button::Yes;
}

Error VersionOneImport::refuse(const Error& error)
{
    m_prompter.inform(Message::error(error.message + "\nПоточні дані не змінено."));
    return error;
}

Result<VersionOneImportSummary> VersionOneImport::run(const fs::path& chosenFolder)
{
    // The whole replacement under the data folder's lock: no other copy of the program
    // reads or writes the folder half imported.
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock) {
        m_prompter.inform(Message::error(lock.error().message));
        return lock.error();
    }
    auto located = VersionOneFolder::locate(chosenFolder);
    if (!located) {
        m_prompter.inform(Message::error(located.error().message));
        return located.error();
    }
    const VersionOneFolder& old = *located;
    if (sameFolder(old.folder(), m_dataFolder))
        return refuse(makeError(ErrorCode::Invalid, "Тека " + displayPath(old.folder()) +
                                                        " є текою даних цієї програми, а не програми версії 1.х."));

    TablesInHand hand;
    if (auto s = openTables(m_database, m_dataFolder, old, hand); !s)
        return refuse(s.error());
    // Every value is read before anything is made of it: what cannot be read now would
    // turn into zeros and empty dates in the documents later.
    for (std::size_t i = 0; i < hand.old.size(); ++i) {
        const Status readable = i == kRowsTable ? checkOldValues(hand.old[i], OldRowsSplit::kNotCopied)
                                                : checkOldValues(hand.old[i]);
        if (!readable)
            return refuse(readable.error());
    }
    const auto registry = registryNumbers(hand.old[kRegistryTable]);
    if (!registry)
        return refuse(registry.error());
    auto split = OldRowsSplit::prepare(m_database, hand.old[kRowsTable], m_dataFolder / "EmptyDoc.dbf");
    if (!split)
        return refuse(split.error());

    VersionOneImportSummary summary;
    summary.oldFolder = old.folder();
    Archive archive(m_dataFolder / "1DFData", m_clock);
    std::optional<FormerDataBackup> backup;
    Status refused;
    Replacement done;
    Status changed;
    {
        ProgressScope progress(m_prompter, kProgressText, static_cast<int>(registry->size()));
        // Every rows file is made, and so every old row checked, before the first change.
        auto written = split->split(*registry, progress);
        if (written) {
            summary.documents = static_cast<int>(written->files.size());
            summary.rows = written->rows;
            summary.rowsLeftOut = written->leftOut;
            const std::vector<std::string> tables(VersionOneFolder::kTables.begin(), VersionOneFolder::kTables.end());
            auto made = FormerDataBackup::make(m_dataFolder, archive.path(), tables, m_clock.now());
            if (made)
                backup = std::move(*made);
            else
                refused = made.error();
        } else {
            refused = written.error();
        }
        if (backup) {
            summary.archiveBackup = backup->archiveCopy();
            summary.tablesBackup = backup->tablesFolder();
            try {
                changed = replaceData(old, m_dataFolder, written->files, archive, packLevel(m_settings), done);
            } catch (const std::exception& e) {
                changed = makeError(ErrorCode::Io, systemErrorText(e));
            }
        }
    }
    if (!refused)
        return refuse(refused.error());
    if (!changed) {
        const Status restored = restore(*backup, done);
        std::string text = "Помилка імпорту даних з програми версії 1.х: " + changed.error().message + "\n";
        if (!done.archiveReplaced && done.tablesReplaced.empty())
            text += "Поточні дані не змінено. Їх копії збережено: " + backupNames(*backup) + ".";
        else if (restored)
            text += "Попередні дані відновлено. Їх копії збережено: " + backupNames(*backup) + ".";
        else
            text += "Не вдалося відновити попередні дані: " + restored.error().message +
                    "\nЇх копії збережено: " + backupNames(*backup) + ".";
        m_prompter.inform(Message::error(text));
        return changed.error();
    }
    m_prompter.inform(Message::information("Імпорт завершено."));
    return summary;
}

}  // namespace zvit

/*
 * Restores a backup over the program folder in a fixed order. run takes the data folder's
 * exclusive lock, finishes any restore left half done, and has BackupReader check the backup while
 * extracting its files into the prepared folder. replace then builds the move plan, refuses tables
 * open in this process, asks the user, backs up the current data, and rolls the plan through
 * RestoreJournal. faultAt runs before each step that changes files: m_step numbers those steps for
 * the test hook, and m_stopped tells run and replace to leave the work folder as a kill would,
 * instead of tidying it.
 */
#include "store/BackupRestore.h"

#include "store/AutomaticBackup.h"
#include "store/BackupReader.h"
#include "store/FolderLock.h"
#include "store/RestoreJournal.h"

#include <algorithm>
#include <cerrno>

namespace zvit {

namespace {

// Puts the name in guillemets with its code; an empty code is shown as the words for "not given"
// rather than as an empty pair of parentheses.
std::string organisationText(const std::string& name, const std::string& code)
{
    return "«" + name + "» (код " + (code.empty() ? std::string("не вказано") : code) + ")";
}

}  // namespace

BackupRestore::BackupRestore(fs::path programFolder, const Settings& settings, const Clock& clock, Prompter& prompter)
    : m_root(std::move(programFolder)), m_settings(settings), m_clock(clock), m_prompter(prompter)
{
}

// The plain question is replaced, not extended, when the current data has an organisation code and
// the backup's code differs. An empty current code never brings the foreign-organisation wording.
// Both forms end with the line saying the current data will be backed up, and No is the default
// button.
Message BackupRestore::question(const fs::path& backup, const BackupManifest& manifest,
                                const backup_content::Facts& current)
{
    std::string text = "Відновити дані з резервної копії " + displayPath(backup) + " від " +
                       formatDateTime(manifest.made) + " (документів: " + std::to_string(manifest.documents) + ")?";
    if (!current.orgCode.empty() && manifest.orgCode != current.orgCode)
        text = "Резервна копія " + displayPath(backup) + " зроблена для іншої установи: " +
               organisationText(manifest.orgName, manifest.orgCode) + ". Зараз у програмі дані установи " +
               organisationText(current.orgName, current.orgCode) + ".\nЗамінити їх даними з копії від " +
               formatDateTime(manifest.made) + " (документів: " + std::to_string(manifest.documents) + ")?";
    text += "\nПоточні дані буде збережено в резервній копії.";
    return Message::question("Підтвердження", text, {Button::Yes, Button::No}, Button::No);
}

// Asks the hook about the current step, then advances the counter, so the error names m_step - 1.
// For example, the first call asks about step 0 and reports step 0 if told Fail. With no hook set,
// every step passes. m_stopped is only rewritten when a step fails, and then it is true only for
// Stop.
Status BackupRestore::faultAt()
{
    const Fault fault = m_fault ? m_fault(m_step) : Fault::None;
    ++m_step;
    if (fault == Fault::None)
        return {};
    m_stopped = fault == Fault::Stop;
    return makeError(ErrorCode::Io, "Не вдалося записати файл: збій на кроці " + std::to_string(m_step - 1) + ".");
}

Result<RestoreOutcome> BackupRestore::run(const fs::path& backup)
{
    const fs::path data = m_root / "DB";
    // The lock object lives until run returns, so the whole restore, including the user's answer,
    // happens under it.
    auto lock = FolderLock::exclusive(data);
    if (!lock)
        return lock.error();
    // What a restore left here earlier is finished before anything is decided.
    if (auto s = RestoreJournal::finishInterrupted(m_root); !s)
        return s.error();
    // Reset for each run, so the hook's step numbers start at 0 again and a stop in an earlier run
    // does not keep this one from tidying up.
    m_step = 0;
    m_stopped = false;

    const fs::path prepared = RestoreJournal::preparedFolder(m_root);
    std::error_code ec;
    // Removes the whole work folder, not only the prepared one. Its own failure lands in ec and is
    // not reported.
    const auto dropPrepared = [&] { fs::remove_all(RestoreJournal::workFolder(m_root), ec); };
    fs::create_directories(prepared, ec);
    if (ec)
        return ioError(ec.value(), "Не вдалося створити папку", RestoreJournal::workFolder(m_root));
    // The check writes every backup file into prepared as it goes, so a refused backup can leave
    // files there; dropPrepared removes them.
    auto manifest = BackupReader::check(backup, m_clock, prepared);
    if (!manifest) {
        dropPrepared();
        return manifest.error();
    }
    auto outcome = replace(backup, *manifest);
    // After a Stop the work folder stays as it is, for finishInterrupted to complete on the next
    // run. Any other failure, including the user saying No, removes it.
    if (!outcome && !m_stopped)
        dropPrepared();
    return outcome;
}

Result<RestoreOutcome> BackupRestore::replace(const fs::path& backup, const BackupManifest& manifest)
{
    // plan.in is every path the manifest lists, and plan.out is every current data file the backup
    // lacks. Moving forward therefore leaves exactly the backup's set of files.
    RestoreJournal::Plan plan;
    for (const BackupFile& f : manifest.files)
        plan.in.push_back(f.path);
    for (const std::string& f : backup_content::dataFiles(m_root)) {
        if (std::find(plan.in.begin(), plan.in.end(), f) == plan.in.end())
            plan.out.push_back(f);
    }
    for (const auto* list : {&plan.in, &plan.out}) {
        for (const std::string& f : *list) {
            // rfind with position 0 is a prefix test, so only paths under DB/ count as tables. The
            // check comes before the question, so a refusal changes nothing.
            if (f.rfind("DB/", 0) == 0 && FolderLock::tableOpenHere(m_root / f))
                return makeError(ErrorCode::Busy, "Таблицю " + displayPath(m_root / f) +
                                                      " відкрито; закрийте документ і реєстри та повторіть "
                                                      "відновлення. Нічого не змінено.");
        }
    }

    // Supplies the current organisation's name and code, which question compares with the
    // backup's.
    const backup_content::Facts current = backup_content::readFacts(m_root, m_clock);
    if (m_prompter.ask(question(backup, manifest, current)) != Button::Yes)
        return makeError(ErrorCode::Cancelled, "Дані з резервної копії " + displayPath(backup) + " не відновлено.");

    // If the backup of the current data fails, the restore stops before anything moves; the error
    // keeps its code and gets a leading sentence added.
    auto former = AutomaticBackup::make(m_root, m_settings, m_clock, true);
    if (!former)
        return makeError(former.error().code, "Не вдалося зберегти поточні дані перед відновленням; нічого не "
                                               "змінено. " + former.error().message);
    // formerState is an empty path when make yields no file.
    RestoreOutcome outcome{manifest, former->value_or(fs::path())};

    // Fault step 0 in a normal run: before any folder is made.
    if (auto s = faultAt(); !s)
        return s.error();
    std::error_code ec;
    // The formerFolder subfolders and the parent of every incoming file are created before the
    // journal, so the moves have folders to land in.
    for (const char* folder : {"DB", "TMPL", "Tmpl"})
        fs::create_directories(RestoreJournal::formerFolder(m_root) / folder, ec);
    for (const BackupFile& f : manifest.files)
        fs::create_directories((m_root / f.path).parent_path(), ec);
    if (ec)
        return ioError(ec.value(), "Не вдалося створити папку", RestoreJournal::workFolder(m_root));

    // From the journal on, the moves are carried through: forward here, or on the next start.
    if (auto s = faultAt(); !s)
        return s.error();
    // The journal goes down before the first move, so a kill in the middle leaves the next start
    // the plan and its direction.
    if (auto s = RestoreJournal::write(m_root, plan, RestoreJournal::Direction::Forward); !s)
        return s.error();
    // roll calls this before each move, so every move is a numbered fault step in its own right.
    const auto beforeMove = [this] { return faultAt(); };
    Status moved = RestoreJournal::roll(m_root, plan, RestoreJournal::Direction::Forward, beforeMove);
    if (!moved) {
        if (m_stopped)
            return moved.error();
        // The former data goes back: the journal says so first, in case this is killed too.
        Status back = RestoreJournal::write(m_root, plan, RestoreJournal::Direction::Back);
        // Each step of the way back runs only if the previous one succeeded. The message then
        // tells the user whether the former data is already back or will be put back on the next
        // start.
        if (back)
            back = RestoreJournal::roll(m_root, plan, RestoreJournal::Direction::Back);
        if (back)
            back = RestoreJournal::finish(m_root);
        const std::string left = back ? " Попередні дані залишилися без змін."
                                      : " Попередні дані буде відновлено під час наступного запуску програми.";
        return makeError(moved.error().code, "Дані з резервної копії " + displayPath(backup) +
                                                 " не відновлено: " + moved.error().message + left);
    }
    // The data is the backup's from here: a kill leaves the next start only the tidying,
    // and a failure to tidy fails nothing.
    if (auto s = faultAt(); !s && m_stopped)
        return s.error();
    (void)RestoreJournal::finish(m_root);
    return outcome;
}

}  // namespace zvit

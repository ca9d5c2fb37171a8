/*
 * Carries out the journal of an all-or-nothing restore. write saves the plan and the direction as
 * lines of text, and read parses them back strictly. roll moves each file by rename between the
 * program folder and the work folder's "new" and "old" subfolders, and finish deletes the journal
 * and then the work folder. finishInterrupted ties these together: with a work folder but no
 * journal it only clears up, and with a journal it runs roll again in the saved direction and then
 * finishes. Every move is chosen by which files are present, so roll can run again over a roll
 * that was cut short.
 */
#include "store/RestoreJournal.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zvit {

namespace {

// Must be a journal's first line; read rejects a file that starts any other way.
constexpr std::string_view kFirstLine = "zvit1df-restore 1";

bool present(const fs::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present. An error
    // gives an unknown status, and fs::exists reads that as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

void syncFolder(const fs::path& folder)
{
    // The folder is opened only to flush its entries, so the renames and new names in it reach the
    // disk. A folder that cannot be opened is skipped without an error.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Status move(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // The target's folder is made first, for example a subfolder under "old". A failure here is
    // ignored and then shows up as the rename's error.
    fs::create_directories(to.parent_path(), ec);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return ioError(errno, "Не вдалося перемістити файл", to);
    return {};
}

}  // namespace

fs::path RestoreJournal::workFolder(const fs::path& programFolder)
{
    return programFolder / ".zvit1df-restore";
}

Status RestoreJournal::write(const fs::path& programFolder, const Plan& plan, Direction direction)
{
    std::string text(kFirstLine);
    text += direction == Direction::Forward ? "\ndirection=forward" : "\ndirection=back";
    for (const std::string& f : plan.in)
        text += "\nin=" + f;
    for (const std::string& f : plan.out)
        text += "\nout=" + f;
    text += "\nend\n";
    // Until this succeeds there is no journal. A kill before this point leaves only prepared
    // files, which finishInterrupted just removes.
    if (auto s = writeFileAtomically(journalFile(programFolder), text); !s)
        return s;
    // Flushes the work folder so the journal's name is on the disk before any data file moves.
    syncFolder(workFolder(programFolder));
    return {};
}

Result<std::pair<RestoreJournal::Plan, RestoreJournal::Direction>> RestoreJournal::read(const fs::path& programFolder)
{
    auto text = readWholeFile(journalFile(programFolder));
    if (!text)
        return text.error();
    // Built once up front; every malformed case below returns this same error.
    const auto damaged = makeError(ErrorCode::Damaged, "Журнал відновлення даних " +
                                                           displayPath(journalFile(programFolder)) +
                                                           " пошкоджено; дані не змінено, зверніться до адміністратора.");
    Plan plan;
    std::optional<Direction> direction;
    std::string_view rest = *text;
    bool first = true, ended = false;
    // Each line must end in '\n'. A last line without one, as a cut-off write would leave, counts
    // as damage.
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        if (nl == std::string_view::npos)
            return damaged;
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        if (first) {
            if (line != kFirstLine)
                return damaged;
            first = false;
        } else if (line == "end") {
            ended = true;
        } else if (line == "direction=forward" || line == "direction=back") {
            direction = line == "direction=forward" ? Direction::Forward : Direction::Back;
        } else if (line.rfind("in=", 0) == 0 && line.size() > 3) {
            plan.in.emplace_back(line.substr(3));
        } else if (line.rfind("out=", 0) == 0 && line.size() > 4) {
            plan.out.emplace_back(line.substr(4));
        } else {
            return damaged;
        }
    }
    // Without end the write may have stopped partway, and without a direction roll would not know
    // which way to go.
    if (!ended || !direction)
        return damaged;
    return std::pair{std::move(plan), *direction};
}

Status RestoreJournal::roll(const fs::path& programFolder, const Plan& plan, Direction direction,
                            const std::function<Status()>& beforeMove)
{
    const fs::path prepared = preparedFolder(programFolder), former = formerFolder(programFolder);
    // Every rename passes through here, so beforeMove can stop the roll between any two moves.
    const auto step = [&](const fs::path& from, const fs::path& to) -> Status {
        if (beforeMove) {
            if (auto s = beforeMove(); !s)
                return s;
        }
        return move(from, to);
    };
    // A file's state: while its prepared copy is still in the work folder, the file in
    // place (if any) is the former one; once the copy is gone, the file in place is it.
    for (const std::string& f : plan.in) {
        const fs::path current = programFolder / f, restored = prepared / f, kept = former / f;
        // Forward: if the prepared copy is gone, the file has already moved in. Otherwise the
        // current file goes to "old" first, then the copy takes its place. For example, after a
        // kill between those two renames, current is absent and restored is present, so only the
        // second rename runs.
        if (direction == Direction::Forward) {
            if (!present(restored))
                continue;
            if (present(current)) {
                if (auto s = step(current, kept); !s)
                    return s;
            }
            if (auto s = step(restored, current); !s)
                return s;
        } else {
            // Back: when the copy has left "new" and something sits in place, that is the restored
            // file, so it returns to "new". When the copy is still in "new", the file in place is
            // the former one and stays.
            if (!present(restored) && present(current)) {
                if (auto s = step(current, restored); !s)
                    return s;
            }
            if (present(kept)) {
                if (auto s = step(kept, current); !s)
                    return s;
            }
        }
    }
    // Files the backup lacks only move between their place and "old": forward puts them away and
    // back brings them back. If the source side is absent, that move is already done.
    for (const std::string& f : plan.out) {
        const fs::path current = programFolder / f, kept = former / f;
        const bool forward = direction == Direction::Forward;
        if (forward ? present(current) : present(kept)) {
            if (auto s = forward ? step(current, kept) : step(kept, current); !s)
                return s;
        }
    }
    // Flushes the listed folders and, through "", the program folder itself, so the renames are on
    // the disk before the journal can be removed.
    for (const char* folder : {"DB", "TMPL", "Tmpl", ""})
        syncFolder(programFolder / folder);
    return {};
}

Status RestoreJournal::finish(const fs::path& programFolder)
{
    // The journal goes first. Once it is gone, a later finishInterrupted treats what is left of
    // the work folder as leftovers and only removes it.
    if (auto s = removeFileIfExists(journalFile(programFolder)); !s)
        return s;
    syncFolder(workFolder(programFolder));
    std::error_code ec;
    // Errors are ignored here; a work folder left behind is removed by the next finishInterrupted.
    fs::remove_all(workFolder(programFolder), ec);
    syncFolder(programFolder);
    return {};
}

Status RestoreJournal::finishInterrupted(const fs::path& programFolder)
{
    // No work folder means no restore was under way.
    if (!present(workFolder(programFolder)))
        return {};
    // Without a journal no data file has moved, so only the clean-up runs.
    if (present(journalFile(programFolder))) {
        auto journal = read(programFolder);
        if (!journal)
            return journal.error();
        if (auto s = roll(programFolder, journal->first, journal->second); !s)
            return s;
    }
    return finish(programFolder);
}

}  // namespace zvit

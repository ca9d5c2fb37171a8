/*
 * Turns a BackupManifest into its line-based text and back. text writes the fixed first line, the
 * scalar keys, one period= line per period, one file= line per file, and a closing "end". parse
 * walks the same lines in any order after the first, ignores keys it does not know, and requires
 * made, kind, documents and the end line. periodsText formats the periods for display.
 */
#include "store/BackupManifest.h"

#include <charconv>
#include <cstdio>

namespace zvit {

namespace {

constexpr std::string_view kFirstLine = "zvit1df-backup 1";

// Each field is reduced modulo its width, so the 32-byte buffer is never short and the text keeps
// the 19-character shape that readStamp expects.
std::string stampText(const DateTime& at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at.date.year % 10000, at.date.month % 100,
                  at.date.day % 100, at.hour % 100, at.minute % 100, at.second % 100);
    return text;
}

// True only when the whole text, which must not be empty, is one number in the given base, so
// "12x" fails. With base 16 it reads the CRCs of file lines.
template <class Number> bool readNumber(std::string_view text, Number& value, int base = 10)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool readStamp(std::string_view text, DateTime& at)
{
    // yyyy-mm-dd hh:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    // The separators are checked at fixed places, each field must read whole as a number, and the
    // date must pass at.date.valid().
    return readNumber(text.substr(0, 4), at.date.year) && readNumber(text.substr(5, 2), at.date.month) &&
           readNumber(text.substr(8, 2), at.date.day) && readNumber(text.substr(11, 2), at.hour) &&
           readNumber(text.substr(14, 2), at.minute) && readNumber(text.substr(17, 2), at.second) &&
           at.date.valid();
}

// "a\tb\tc" into its parts.
std::vector<std::string_view> tabParts(std::string_view text)
{
    // Splits at every tab and keeps empty parts: "a\t\tb" gives three parts, "a\t" gives two, and
    // text with no tab gives one.
    std::vector<std::string_view> parts;
    for (;;) {
        const auto tab = text.find('\t');
        parts.push_back(text.substr(0, tab));
        if (tab == std::string_view::npos)
            return parts;
        text.remove_prefix(tab + 1);
    }
}

bool oneLine(std::string_view value)
{
    return value.find_first_of("\r\n") == std::string_view::npos;
}

std::string roman(int quarter)
{
    static const char* const numerals[] = {"I", "II", "III", "IV"};
    return quarter >= 1 && quarter <= 4 ? numerals[quarter - 1] : std::to_string(quarter);
}

}  // namespace

std::string BackupManifest::text() const
{
    char crc[16];
    std::string out(kFirstLine);
    out += "\nprogram=" + programVersion;
    out += "\nmade=" + stampText(made);
    out += std::string("\nkind=") + (kind == BackupKind::Automatic ? "automatic" : "manual");
    // Names and codes are the user's texts: a line break in them would end the line.
    auto clean = [](std::string value) {
        for (char& c : value) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        return value;
    };
    out += "\norganisation-code=" + clean(orgCode);
    out += "\norganisation-name=" + clean(orgName);
    out += "\ndocuments=" + std::to_string(documents);
    for (const BackupPeriod& p : periods)
        out += "\nperiod=" + std::to_string(p.year) + "\t" + std::to_string(p.quarter) + "\t" +
               std::to_string(p.documents);
    for (const BackupFile& f : files) {
        // Eight lowercase hex digits, the exact width that parse requires for a CRC.
        std::snprintf(crc, sizeof crc, "%08x", f.crc32);
        out += "\nfile=" + std::string(crc) + "\t" + std::to_string(f.size) + "\t" + f.path;
    }
    out += "\nend\n";
    return out;
}

Result<BackupManifest> BackupManifest::parse(std::string_view text, const std::string& what)
{
    const auto wrong = [&what](const std::string& why) {
        return makeError(ErrorCode::Damaged, "Резервна копія " + what + " пошкоджена: " + why + ".");
    };
    BackupManifest m;
    bool first = true, ended = false, haveMade = false, haveKind = false, haveDocuments = false;
    // Each line must end in '\n', so text that stops mid-line counts as cut short. An empty text
    // never gets past the first-line check and so ends as incomplete.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos)
            return wrong("опис копії обірвано");
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        // Anything after "end", even an empty line, is refused, so the text must finish exactly
        // with "end\n".
        if (ended)
            return wrong("після кінця опису копії є ще рядки");
        if (first) {
            if (line != kFirstLine)
                return wrong("опис копії іншого формату");
            first = false;
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return wrong("незрозумілий рядок опису копії");
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        // A repeated scalar key overwrites the earlier value, while period and file lines
        // accumulate in order.
        if (key == "program") {
            m.programVersion = value;
        } else if (key == "made") {
            if (!(haveMade = readStamp(value, m.made)))
                return wrong("неправильний час створення");
        } else if (key == "kind") {
            if (value != "automatic" && value != "manual")
                return wrong("невідомий вид копії");
            m.kind = value == "automatic" ? BackupKind::Automatic : BackupKind::Manual;
            haveKind = true;
        } else if (key == "organisation-code") {
            m.orgCode = value;
        } else if (key == "organisation-name") {
            m.orgName = value;
        } else if (key == "documents") {
            if (!(haveDocuments = readNumber(value, m.documents) && m.documents >= 0))
                return wrong("неправильна кількість документів");
        } else if (key == "period") {
            const auto parts = tabParts(value);
            BackupPeriod p;
            if (parts.size() != 3 || !readNumber(parts[0], p.year) || !readNumber(parts[1], p.quarter) ||
                !readNumber(parts[2], p.documents))
                return wrong("неправильний період");
            m.periods.push_back(p);
        } else if (key == "file") {
            const auto parts = tabParts(value);
            BackupFile f;
            // A file line needs exactly three parts: eight hex digits, a decimal size and a
            // non-empty path. Lines are already split at '\n', so oneLine here only catches a
            // stray '\r'.
            if (parts.size() != 3 || parts[0].size() != 8 || !readNumber(parts[0], f.crc32, 16) ||
                !readNumber(parts[1], f.size) || parts[2].empty() || !oneLine(parts[2]))
                return wrong("неправильний опис файлу");
            f.path = parts[2];
            m.files.push_back(std::move(f));
        }
        // Keys of later formats are passed over.
    }
    // program and the organisation keys may be missing and then stay empty; only made, kind and
    // documents are required.
    if (first || !ended || !haveMade || !haveKind || !haveDocuments)
        return wrong("опис копії неповний");
    return m;
}

std::string BackupManifest::periodsText() const
{
    std::string out;
    for (const BackupPeriod& p : periods) {
        // Periods {Y,1,2} and {Y,2,1} give "I кв. Y (2), II кв. Y"; the count is shown only when
        // it is above one.
        out += (out.empty() ? "" : ", ") + roman(p.quarter) + " кв. " + std::to_string(p.year);
        if (p.documents > 1)
            out += " (" + std::to_string(p.documents) + ")";
    }
    return out;
}

}  // namespace zvit

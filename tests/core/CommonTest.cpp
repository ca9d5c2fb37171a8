// The common helpers and the settings file: code pages (checked against Python's codecs),
// day numbers, short dates, Params.ini, the setting keys and the scripted prompter.
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/ScriptedPrompter.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace zvit {
namespace {

using test::readFile;
using test::writeFile;

// Runs a Python script under the system interpreter and returns what it printed.
std::string runPython(const std::string& script)
{
    std::string out;
    // The script is passed as one shell-quoted argument to -c. A nonzero exit is recorded as a
    // failure, but the output is still returned, so the caller's size check fails along with it.
    const int rc = test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script), &out);
    EXPECT_EQ(rc, 0) << out;
    return out;
}

// Lines "<byte> <hex bytes or ->" -> map of byte to the bytes (nullopt for "-").
std::map<int, std::optional<std::string>> readByteTable(const std::string& text)
{
    // Reads "byte hex" pairs until extraction fails. A byte seen twice keeps its last entry, so
    // callers check the map size to catch lines that are missing.
    std::map<int, std::optional<std::string>> table;
    std::istringstream in(text);
    int byte = 0;
    std::string hex;
    while (in >> byte >> hex) {
        if (hex == "-") {
            table[byte] = std::nullopt;
            continue;
        }
        std::string bytes;
        // Takes two hex digits per byte: "0a1b" gives 0x0A then 0x1B. The i + 1 < size bound drops
        // an odd trailing digit.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        table[byte] = bytes;
    }
    return table;
}

// Writes each byte as two upper-case hex digits, so a failed comparison shows bytes rather than
// raw text. The unsigned char cast keeps bytes 0x80 and above from printing as negative ints, and
// buf holds the two digits and the terminator.
std::string hexOf(std::string_view bytes)
{
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

// --- code pages ----------------------------------------------------------------------

TEST(CodePage, EveryWindows1251ByteRoundTripsThroughUtf8AsPythonDecodesIt)
{
    // Python prints one line for each byte 0..255: the UTF-8 hex of its cp1251 decoding, or "-"
    // where the codec has no character.
    const auto table = readByteTable(runPython(R"(
for b in range(256):
    try:
        print(b, bytes([b]).decode('cp1251').encode('utf-8').hex())
    except UnicodeDecodeError:
        print(b, '-')
)"));
    // 256 distinct keys means every line was read.
    ASSERT_EQ(table.size(), 256u);
    std::string all;
    for (const auto& [byte, utf8] : table) {
        const std::string one(1, static_cast<char>(byte));
        all += one;
        if (utf8) {
            // Only bytes that Python defines are compared in their UTF-8 form. The round trip
            // below is checked for all 256.
            EXPECT_EQ(hexOf(cp1251ToUtf8(one)), hexOf(*utf8)) << "byte " << byte;
        }
        // The one byte Python leaves undefined (0x98) must still come back as itself.
        EXPECT_EQ(hexOf(utf8ToCp1251(cp1251ToUtf8(one))), hexOf(one)) << "byte " << byte;
    }
    // The whole 256-byte string must convert just as its bytes do one at a time.
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(CodePage, CharactersOutsideWindows1251BecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* cp1251;
        bool fits;
    };
    // Each case gives the expected Windows-1251 bytes and whether the text fits. The first literal
    // is split after \xB9 so that the hex escape does not take in the '5' that follows.
    const Case cases[] = {
        {"Їжак №5 €", "\xAF\xE6\xE0\xEA \xB9" "5 \x88", true},
        {"Ωmega", "?mega", false},
        {"ä", "?", false},
        {"a\xF0\x9F\x98\x80z", "a?z", false},  // a character outside the basic plane
        {"\xC3", "?", false},                  // a sequence cut short
        {"", "", true},
    };
    // Every character with no Windows-1251 form becomes one '?', whether it is a four-byte
    // character or a cut-short sequence, and fitsCp1251 is false for such text. Empty text fits.
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(utf8ToCp1251(c.utf8)), hexOf(c.cp1251)) << c.utf8;
        EXPECT_EQ(fitsCp1251(c.utf8), c.fits) << c.utf8;
    }
}

// Python's cp1125 codec decides where each letter goes; only letters and "№" move.
TEST(CodePage, Cp1125TablesAgreeWithPythonCodecForLettersAndNumeroSign)
{
    // Covers bytes 1..255 only, because zero ends the conversion (see
    // Cp1125KeepsOtherBytesAndStopsAtZero). A byte at 0x80 or above that decodes to a letter or
    // "№" is re-encoded in cp1125. Every other byte, and any letter cp1125 lacks, maps to itself.
    const auto toDos = readByteTable(runPython(R"(
import unicodedata
for b in range(1, 256):
    c = bytes([b]).decode('cp1251', errors='replace')
    out = bytes([b])
    if b >= 0x80 and (unicodedata.category(c).startswith('L') or c == '\u2116'):
        try:
            out = c.encode('cp1125')
        except UnicodeEncodeError:
            pass
    print(b, out.hex())
)"));
    // Built the same way, from cp1125 back to Windows-1251.
    const auto toWin = readByteTable(runPython(R"(
import unicodedata
for b in range(1, 256):
    c = bytes([b]).decode('cp1125')
    out = bytes([b])
    if b >= 0x80 and (unicodedata.category(c).startswith('L') or c == '\u2116'):
        try:
            out = c.encode('cp1251')
        except UnicodeEncodeError:
            pass
    print(b, out.hex())
)"));
    // 255 entries, one for each byte from 1 to 255.
    ASSERT_EQ(toDos.size(), 255u);
    ASSERT_EQ(toWin.size(), 255u);
    int movedToDos = 0;
    int movedToWin = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(hexOf(cp1251ToCp1125(one)), hexOf(*toDos.at(b))) << "Windows-1251 byte " << b;
        EXPECT_EQ(hexOf(cp1125ToCp1251(one)), hexOf(*toWin.at(b))) << "1125 byte " << b;
        // A byte counts as moved when its table entry differs from the byte itself. The comparison
        // adds as 0 or 1.
        movedToDos += *toDos.at(b) != one;
        movedToWin += *toWin.at(b) != one;
    }
    // 64 letters А..я, Ё ё Ґ ґ Є є І і Ї ї, and №.
    EXPECT_EQ(movedToDos, 75);
    EXPECT_EQ(movedToWin, 75);
}

// Other programs' tables in code page 866: Python's codec says what each byte is, and
// what Windows-1251 lacks becomes '?'.
TEST(CodePage, Cp866ToWindows1251AgreesWithPythonCodecs)
{
    // errors='replace' turns what Windows-1251 lacks into '?', and cp866ToCp1251 must give the
    // same.
    const auto table = readByteTable(runPython(R"(
for b in range(1, 256):
    print(b, bytes([b]).decode('cp866').encode('cp1251', errors='replace').hex())
)"));
    ASSERT_EQ(table.size(), 255u);
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(hexOf(cp866ToCp1251(std::string(1, static_cast<char>(b)))), hexOf(*table.at(b))) << "866 byte " << b;
    // A whole multi-byte string, taken through cp866ToCp1251 and then into UTF-8.
    EXPECT_EQ(cp1251ToUtf8(cp866ToCp1251("\x8F\xA5\xE2\xE0\xA5\xAD\xAA\xAE \xF4\xF3")), "Петренко Їє");
}

TEST(CodePage, Cp1125KeepsOtherBytesAndStopsAtZero)
{
    struct Case {
        std::string cp1251;
        std::string cp1125;
    };
    // The std::string(pointer, length) form keeps the embedded zero bytes. Conversion stops at the
    // first zero, so "ab\0..." gives "ab" and a leading zero gives empty text.
    const Case toDos[] = {
        {utf8ToCp1251("Ї є"), "\xF8 \xF5"},
        {utf8ToCp1251("№ 12"), "\xFC 12"},
        {"\xA0\xA4\xB7", "\xA0\xA4\xB7"},  // no-break space, currency sign, middle dot stay
        {std::string("ab\0\xC0\xC1", 5), "ab"},
        {std::string("\0\xC0", 2), ""},
    };
    for (const Case& c : toDos)
        EXPECT_EQ(hexOf(cp1251ToCp1125(c.cp1251)), hexOf(c.cp1125)) << hexOf(c.cp1251);
    // The last case shows that cp1125ToCp1251 also stops at zero: three bytes go in and one comes
    // out.
    const Case toWin[] = {
        {"\xB0\xC5\xDF\xFA\xFB\xFD\xFE\xFF", "\xB0\xC5\xDF\xFA\xFB\xFD\xFE\xFF"},  // pseudo-graphics and signs stay
        {utf8ToCp1251("Їжак Євген"), "\xF8\xA6\xA0\xAA \xF4\xA2\xA3\xA5\xAD"},
        {utf8ToCp1251("ря"), "\xE0\xEF"},
        {utf8ToCp1251("П"), std::string("\x8F\0\x80", 3)},
    };
    for (const Case& c : toWin)
        EXPECT_EQ(hexOf(cp1125ToCp1251(c.cp1125)), hexOf(c.cp1251)) << hexOf(c.cp1125);
    // A name survives the trip to the persons file and back.
    const std::string name = utf8ToCp1251("Їжак Ґанна Євгенівна, №7, ЁёІі");
    EXPECT_EQ(cp1125ToCp1251(cp1251ToCp1125(name)), name);
}

TEST(CodePage, UpperCaseAgreesWithPythonAndCoversUkrainianLetters)
{
    // Uses Python's upper() of each byte's character, kept only when it is a single character that
    // encodes back into Windows-1251. Otherwise, and for undefined bytes, the byte stays as it is.
    const auto upper = readByteTable(runPython(R"(
for b in range(256):
    c = bytes([b]).decode('cp1251', errors='replace')
    u = c.upper()
    try:
        out = u.encode('cp1251') if len(u) == 1 and c != '\ufffd' else bytes([b])
    except UnicodeEncodeError:
        out = bytes([b])
    print(b, out.hex())
)"));
    ASSERT_EQ(upper.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(hexOf(std::string(1, upperCp1251(static_cast<char>(b)))), hexOf(*upper.at(b))) << "byte " << b;

    // Ukrainian letters and ё are upper-cased alongside Latin letters, while spaces and digits
    // stay.
    const std::pair<const char*, const char*> words[] = {
        {"ґанна", "ҐАННА"}, {"їжак", "ЇЖАК"}, {"євген", "ЄВГЕН"}, {"іван", "ІВАН"}, {"щастя ё", "ЩАСТЯ Ё"},
        {"Mixed Ґ і 5", "MIXED Ґ І 5"},
    };
    for (const auto& [lower, up] : words)
        EXPECT_EQ(cp1251ToUtf8(upperCp1251(utf8ToCp1251(lower))), up) << lower;
}

// --- dates -------------------------------------------------------------------------------

// Day numbers worked out with Python's date arithmetic (days after 27.02.1876).
TEST(DayNumber, KnownDatesRangeEndsAndNoDate)
{
    struct Case {
        Date date;
        std::uint16_t number;
        std::int32_t serial;
    };
    // The numbers follow number = serial + 8707: 40647 + 8707 = 49354 for 14.04.2011, and serial 0
    // falls on 30.12.1899. Serial 61 for 01.03.1900 is 2 + 31 + 28 days, so 1900 counts as a
    // common year. 65535 is the largest uint16, so 02.08.2055 is the last date that has a number.
    const Case cases[] = {
        {{2011, 4, 14}, 49354, 40647}, {{1876, 2, 28}, 1, -8706},    {{2055, 8, 2}, 65535, 56828},
        {{2000, 1, 1}, 45233, 36526},  {{1900, 3, 1}, 8768, 61},      {{1899, 12, 30}, 8707, 0},
        {{1900, 1, 1}, 8709, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daySerial(c.date), c.serial) << formatShortDate(c.date);
        EXPECT_EQ(dayNumber(c.date), std::optional<std::uint16_t>(c.number)) << formatShortDate(c.date);
        EXPECT_EQ(dateFromDayNumber(c.number), std::optional<Date>(c.date)) << c.number;
    }
    // Dates outside the range have no number, and neither do an impossible date (29.02.2011) or
    // the all-zero date. Number 0 has no date.
    const Date outside[] = {{1876, 2, 27}, {2055, 8, 3}, {1800, 1, 1}, {9999, 12, 31}, {2011, 2, 29}, {0, 0, 0}};
    for (const Date& d : outside)
        EXPECT_EQ(dayNumber(d), std::nullopt) << formatShortDate(d);
    EXPECT_EQ(dateFromDayNumber(0), std::nullopt);
}

TEST(DayNumber, EveryNumberIsTheDayAfterThePreviousOne)
{
    // Starts on the day before number 1. Every number up to 65535 must give a valid date exactly
    // one serial later, and ASSERT stops at the first gap rather than reporting thousands.
    Date previous{1876, 2, 27};
    for (int n = 1; n <= 65535; ++n) {
        const auto d = dateFromDayNumber(static_cast<std::uint16_t>(n));
        ASSERT_TRUE(d && d->valid()) << n;
        ASSERT_GT(*d, previous) << n;
        ASSERT_EQ(daySerial(*d), daySerial(previous) + 1) << n;
        ASSERT_EQ(dayNumber(*d), std::optional<std::uint16_t>(n)) << n;
        previous = *d;
    }
}

TEST(ShortDate, ParsesTheSystemFormAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    // Accepts day, month and year separated by '.', '/' or '-', with one or two digits for day and
    // month and spaces around the whole. Two-digit years 07 and 49 land in 2007 and 2049, and 50
    // lands in 1950. Impossible dates, wrong digit counts, signs, inner spaces and trailing text
    // are refused.
    const Case cases[] = {
        {"14.04.2011", Date{2011, 4, 14}},
        {"1.2.2011", Date{2011, 2, 1}},
        {" 01.02.2011 ", Date{2011, 2, 1}},
        {"31/12/1999", Date{1999, 12, 31}},
        {"5-6-07", Date{2007, 6, 5}},
        {"5.6.49", Date{2049, 6, 5}},
        {"5.6.50", Date{1950, 6, 5}},
        {"29.02.2012", Date{2012, 2, 29}},
        {"29.02.2000", Date{2000, 2, 29}},
        {"29.02.1900", std::nullopt},
        {"29.02.2011", std::nullopt},
        {"31.04.2011", std::nullopt},
        {"32.01.2011", std::nullopt},
        {"01.13.2011", std::nullopt},
        {"00.01.2011", std::nullopt},
        {"", std::nullopt},
        {"14.04", std::nullopt},
        {"14.04.201", std::nullopt},
        {"14.04.20111", std::nullopt},
        {"014.04.2011", std::nullopt},
        {"14..2011", std::nullopt},
        {"14.04.2011x", std::nullopt},
        {"+1.04.2011", std::nullopt},
        {"1 .04.2011", std::nullopt},
        {"a.b.cccc", std::nullopt},
        {"20110414", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseShortDate(c.text), c.date) << '"' << c.text << '"';
        if (c.date) {
            // Each accepted date must parse back the same from formatShortDate's text.
            EXPECT_EQ(parseShortDate(formatShortDate(*c.date)), c.date) << formatShortDate(*c.date);
        }
    }
    // Day and month are padded to two digits.
    EXPECT_EQ(formatShortDate(Date{2011, 4, 5}), "05.04.2011");
}

// --- Params.ini --------------------------------------------------------------------------

class SettingsFile : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so the file starts absent.
    fs::path file() const { return dir / "Params.ini"; }

    test::TempDir dir;
};

struct ReadCase {
    const char* entry;  // null: the key is absent
    std::optional<long long> number;
};

TEST_F(SettingsFile, ReadsYesNoAndNumbersWithDefaults)
{
    // Accepted: decimal with one optional '-', hex after 0x, and spaces around. Refused: empty
    // text, a bare 0x, extra or misplaced signs, fractions, and values beyond long long. Defaults
    // 42 and -9 are both tried, and no parsed case equals both, so a fallback never passes for a
    // parsed value.
    const ReadCase cases[] = {
        {"1", 1},          {"0", 0},          {"7", 7},         {"0x10", 16},    {"-3", -3},
        {" 12 ", 12},      {"0x0", 0},        {"abc", {}},      {"", {}},        {nullptr, {}},
        {"0x", {}},        {"12a", {}},       {"1.5", {}},      {"--5", {}},     {"+-5", {}},
        {"0x-5", {}},      {"0xG", {}},       {"99999999999999999999", {}},
    };
    for (const ReadCase& c : cases) {
        // OTHER=5 is in every file so that the read must pick the right key. Lines end in CRLF.
        std::string text = "[Main]\r\nOTHER=5\r\n";
        if (c.entry)
            text += std::string("KEY=") + c.entry + "\r\n";
        writeFile(file(), text);
        const Settings s(file());
        const std::string what = c.entry ? std::string("\"") + c.entry + "\"" : "absent";
        EXPECT_EQ(s.readInt("KEY", 42), c.number.value_or(42)) << what;
        EXPECT_EQ(s.readInt("KEY", -9), c.number.value_or(-9)) << what;
        // True for any nonzero number. The default is returned when the entry is absent or does
        // not parse.
        EXPECT_EQ(s.readBool("KEY", true), c.number ? *c.number != 0 : true) << what;
        EXPECT_EQ(s.readBool("KEY", false), c.number ? *c.number != 0 : false) << what;
    }
}

TEST_F(SettingsFile, ReadsOnlySectionMainAndEveryReadGoesToTheFile)
{
    // The object is made before the file exists. Later changes to the file show up in its reads,
    // so nothing is kept between reads.
    const Settings s(file());
    EXPECT_EQ(s.readInt("PORTION_SIZE", 1000), 1000);  // no file at all
    EXPECT_EQ(s.readText("NAME", "x"), "x");

    writeFile(file(), "[Other]\r\nPORTION_SIZE=5\r\n");
    EXPECT_EQ(s.readInt("PORTION_SIZE", 1000), 1000);

    // Section and key names match without regard to case. The same key under [Other] is ignored.
    writeFile(file(), "[Other]\r\nPORTION_SIZE=5\r\n[main]\r\nportion_size=250\r\n");
    EXPECT_EQ(s.readInt("PORTION_SIZE", 1000), 250);  // names without regard to case

    // LF line ends and spaces around '=' are accepted.
    writeFile(file(), "[Main]\nPORTION_SIZE = 300\n");
    EXPECT_EQ(s.readInt("PORTION_SIZE", 1000), 300);  // a change by hand is seen at once
}

TEST_F(SettingsFile, FirstWriteCreatesFileAndSection)
{
    Settings s(file());
    // The first write creates the file and [Main]. writeBool stores "0" or "1", as find shows
    // below.
    ASSERT_TRUE(s.writeBool("SHOW_QUIT", false).ok());
    ASSERT_TRUE(s.writeBool("INPUT_DATE", true).ok());
    ASSERT_TRUE(s.writeText("NAME", "Привіт, Ґанно").ok());
    EXPECT_FALSE(s.readBool("SHOW_QUIT", true));
    EXPECT_TRUE(s.readBool("INPUT_DATE", false));
    EXPECT_EQ(s.readText("NAME", ""), "Привіт, Ґанно");
    EXPECT_EQ(s.find("SHOW_QUIT"), std::optional<std::string>("0"));
    EXPECT_EQ(s.find("INPUT_DATE"), std::optional<std::string>("1"));
    EXPECT_NE(readFile(file()).find(utf8ToCp1251("Привіт, Ґанно")), std::string::npos);  // Windows-1251 on disk
}

TEST_F(SettingsFile, WriteKeepsOtherSectionsKeysAndCommentsForAnIniReader)
{
    // The file holds a comment line, a section before Main with the same key, a blank line, and a
    // section after Main.
    writeFile(file(), "; settings\r\n[Other]\r\nSHOW_QUIT=1\r\nA=1\r\n\r\n[Main]\r\nB=x\r\nSHOW_QUIT=1\r\n"
                      "\r\n[Tail]\r\nC=3\r\n");
    Settings s(file());
    ASSERT_TRUE(s.writeBool("SHOW_QUIT", false).ok());
    ASSERT_TRUE(s.writeText("PACK_LEVEL", "7").ok());
    ASSERT_TRUE(s.writeText("NAME", "Їжак").ok());

    // Python's configparser as an independent reader of the file.
    const std::string out = runPython("import configparser\n"
                                      "p = configparser.ConfigParser(interpolation=None)\n"
                                      "p.optionxform = str\n"
                                      "p.read('" + file().string() + "', encoding='cp1251')\n"
                                      "for s in p.sections():\n"
                                      "    for k, v in p[s].items():\n"
                                      "        print(s + '.' + k + '=' + v)\n");
    // The changed key keeps its place, and new keys come at the end of Main before [Tail].
    // Other.SHOW_QUIT stays 1.
    EXPECT_EQ(out, "Other.SHOW_QUIT=1\nOther.A=1\nMain.B=x\nMain.SHOW_QUIT=0\nMain.PACK_LEVEL=7\nMain.NAME=Їжак\n"
                   "Tail.C=3\n");
    EXPECT_EQ(readFile(file()).rfind("; settings", 0), 0u);
}

TEST_F(SettingsFile, ReadOnlyFileRefusesTheWriteAndStaysAsItWas)
{
    const std::string before = "[Main]\r\nSHOW_QUIT=1\r\n";
    writeFile(file(), before);
    // Tests may run as root, for whom the mode bits alone do not stop a write: the
    // settings object must honour the read-only mark itself.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    Settings s(file());
    // Both writes run before the loop starts. Each must fail with ReadOnly and name the file's
    // path.
    for (const Status& st : {s.writeBool("SHOW_QUIT", false), s.writeText("PACK_LEVEL", "3")}) {
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().code, ErrorCode::ReadOnly);
        EXPECT_NE(st.error().message.find(file().string()), std::string::npos) << st.error().message;
    }
    // The bytes, the value read back and the 0444 mode are all unchanged.
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(s.readBool("SHOW_QUIT", false));
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0444));
}

TEST_F(SettingsFile, KeysReadWithTheirDefaultsAndPackLevelIsClamped)
{
    Settings s(file());
    // readAsProgramDoes gives these texts for a file with no entries. BACKUP_DIR defaults to empty
    // text.
    const std::map<std::string_view, std::string> defaults = {
        {keys::ShowReports, "1"}, {keys::PortionSize, "1000"}, {keys::PackLevel, "1"}, {keys::SaveVersions, "1"},
        {keys::InputDate, "1"},   {keys::ShowQuit, "1"},       {keys::DisableCalc, "1"}, {keys::NoPortion, "1"},
        {keys::AutoCalc, "1"},    {keys::ExtFunc, "0"},         {keys::AutoBackup, "1"},  {keys::BackupKeep, "10"},
        {keys::BackupDir, ""},
    };
    // Equal sizes, with every name found below, means the key table holds exactly these keys.
    ASSERT_EQ(settingKeys().size(), defaults.size());
    for (const auto& [name, value] : defaults) {
        const SettingKey* key = findSettingKey(name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_EQ(readAsProgramDoes(s, *key), value) << name;
    }
    // Lookup ignores case but needs the full name; a prefix finds nothing.
    EXPECT_NE(findSettingKey("pack_level"), nullptr);
    EXPECT_EQ(findSettingKey("PACK"), nullptr);

    // packLevel clamps to 1..9: 12 gives 9, and 0 and -3 give 1. Text that does not parse,
    // including empty text, gives 1, and 0x5 parses as 5.
    const std::pair<const char*, int> levels[] = {
        {"7", 7}, {"9", 9}, {"1", 1}, {"12", 9}, {"0", 1}, {"-3", 1}, {"abc", 1}, {"0x5", 5}, {"", 1},
    };
    for (const auto& [text, level] : levels) {
        ASSERT_TRUE(s.writeText(keys::PackLevel, text).ok());
        EXPECT_EQ(packLevel(s), level) << '"' << text << '"';
    }
}

// --- scripted prompter -------------------------------------------------------------------

struct PrompterCase {
    const char* name;
    // Queues the expected messages and their answers before play runs.
    std::function<void(ScriptedPrompter&)> script;
    // Makes the calls the code under test would make.
    std::function<void(ScriptedPrompter&)> play;
    bool ok;
    const char* reported;  // a piece of the report when not ok
};

TEST(ScriptedPrompterTest, FaultsOnAnythingOffTheScript)
{
    const Message done = Message::information("Імпорт завершено.");
    const Message sure = Message::question("Підтвердження", "Видалити?", {Button::Yes, Button::No}, Button::No);
    // Cases that break the script: a message when none is expected, an answer never asked for,
    // different text, a question where a notice is expected, and progress begun but never ended.
    // In the notice case ask returns No, the question's default button.
    const PrompterCase cases[] = {
        {"as scripted", [&](ScriptedPrompter& p) { p.expect(sure, Button::Yes).expect(done); },
         [&](ScriptedPrompter& p) {
             EXPECT_EQ(p.ask(sure), Button::Yes);
             p.inform(done);
         },
         true, ""},
        {"unexpected message", [](ScriptedPrompter&) {}, [&](ScriptedPrompter& p) { p.inform(done); }, false,
         "Імпорт завершено."},
        {"leftover answer", [&](ScriptedPrompter& p) { p.expect(sure, Button::Yes); }, [](ScriptedPrompter&) {},
         false, "Видалити?"},
        {"other text", [&](ScriptedPrompter& p) { p.expect(Message::information("Експорт завершено.")); },
         [&](ScriptedPrompter& p) { p.inform(done); }, false, "Імпорт завершено."},
        {"question for a notice", [&](ScriptedPrompter& p) { p.expect(sure); },
         [&](ScriptedPrompter& p) { EXPECT_EQ(p.ask(sure), Button::No); }, false, "expected a message"},
        {"progress left open", [](ScriptedPrompter&) {}, [](ScriptedPrompter& p) { p.beginProgress("Експорт", 3); },
         false, "progress"},
    };
    for (const PrompterCase& c : cases) {
        // A fresh prompter for each case. ok and report are read after play, so expectations left
        // unused count as faults.
        ScriptedPrompter p;
        c.script(p);
        c.play(p);
        EXPECT_EQ(p.ok(), c.ok) << c.name << ": " << p.report();
        if (!c.ok) {
            EXPECT_NE(p.report().find(c.reported), std::string::npos) << c.name << ": " << p.report();
        }
    }
}

}  // namespace
}  // namespace zvit

// The persons file (.fzl): export, import and the clearing before it. The expected files
// are laid out here from the format's table, offset by offset, not by the program's writer.
#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/ScriptedPrompter.h"
#include "org/PersonsFileExport.h"
#include "org/PersonsFileImport.h"
#include "org/PersonsRegistry.h"

#include "OrgFixture.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zvit::test {
namespace {

// One record as the format's table places it. Texts are the bytes of the file (code page
// 1125 where the table says so); a text as long as its slot leaves no zero byte.
struct FzlPerson {
    // Texts hold the file's bytes, so non-ASCII text is given as escapes in the file's code page,
    // not as UTF-8.
    std::string num, name;
    unsigned char sex = 0;
    std::int32_t docCode = 0;
    std::string serDoc, numDoc, vydDoc;
    std::uint16_t dateDoc = 0;
    std::string numTel, addr;
    std::uint16_t birthDate = 0;
    std::int32_t code = 0;
    // Bit 0 follows WOFEE and bit 1 follows SHARED, as the three records below pair them with
    // their registry rows (0x01, 0x03, 0x02).
    unsigned char flags = 0;
};

// Writes the low size bytes of value, least significant first. For example, 0x01020304 with size 4
// gives 04 03 02 01, and with size 2 only 04 03, with the upper bytes dropped.
void putLe(std::string& out, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void putSlot(std::string& out, std::size_t at, std::size_t size, const std::string& text)
{
    // ASSERT in a void helper fails the test and returns without writing. A text as long as the
    // slot fills it with no zero after; a shorter one keeps the zeros the record started with.
    ASSERT_LE(text.size(), size);
    out.replace(at, text.size(), text);
}

std::string fzlRecord(const FzlPerson& p)
{
    // Starting all zero gives each slot its trailing zeros, and leaves bytes 77 to 127, which no
    // field uses, zero too.
    std::string r(342, '\0');
    putSlot(r, 0, 11, p.num);
    putSlot(r, 11, 61, p.name);
    r[72] = static_cast<char>(p.sex);
    // docCode fills offsets 73 to 76, right after the sex byte. A negative value goes in as its
    // two's-complement bytes.
    putLe(r, 73, static_cast<std::uint32_t>(p.docCode), 4);
    putSlot(r, 128, 11, p.serDoc);
    putSlot(r, 139, 11, p.numDoc);
    putSlot(r, 150, 51, p.vydDoc);
    putLe(r, 201, p.dateDoc, 2);
    putSlot(r, 203, 31, p.numTel);
    putSlot(r, 234, 101, p.addr);
    putLe(r, 335, p.birthDate, 2);
    putLe(r, 337, static_cast<std::uint32_t>(p.code), 4);
    r[341] = static_cast<char>(p.flags);
    return r;
}

std::string fzlFile(const std::vector<FzlPerson>& people, std::optional<std::int32_t> count = std::nullopt)
{
    std::string file(4, '\0');
    // The count is people.size() unless one is given, which lets a test write a count that
    // disagrees with the records. For example, -1 is written as FF FF FF FF.
    putLe(file, 0, static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(people.size()))), 4);
    for (const FzlPerson& p : people)
        file += fzlRecord(p);
    return file;
}

// Where two byte strings first differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            // Positions after the four-byte count map to record (i - 4) / 342 and byte (i - 4) %
            // 342. For example, offset 346 is record 1, byte 0.
            return "offset " + std::to_string(i) + " (record " + std::to_string((i - 4) / 342) + ", byte " +
                   std::to_string((i - 4) % 342) + "): " + std::to_string(static_cast<unsigned char>(a[i])) + " vs " +
                   std::to_string(static_cast<unsigned char>(b[i]));
        }
    }
    // If no byte differs within the shorter length, the result is "none" for equal sizes, or both
    // sizes otherwise.
    return a.size() == b.size() ? "none" : "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// A person of the registry as the card writes one: field name and UTF-8 text.
using PersonFields = std::vector<std::pair<const char*, std::string>>;

class PersonsFileTest : public OrgFixture {
protected:
    void SetUp() override
    {
        OrgFixture::SetUp();
        // Each test starts with a cursor on the empty persons table built by OrgFixture::SetUp,
        // which must run first.
        persons = open("PhysPersons.dbf");
    }
    void TearDown() override { EXPECT_TRUE(prompter.ok()) << prompter.report(); }

    void add(DbfCursor& table, const PersonFields& fields)
    {
        table.append();
        for (const auto& [name, value] : fields)
            table.setText(name, value);
        ASSERT_TRUE(table.post().ok());
    }

    Result<PersonsImportOutcome> importFile(const fs::path& file, DbfCursor& into)
    {
        // A read error is returned as it is, so a damaged file never reaches the registry or the
        // prompter.
        auto people = readPersonsFile(file, into.fields());
        if (!people)
            return people.error();
        PersonsRegistry registry(m_database, m_dir.path(), into);
        return importPersons(registry, into, *people, prompter);
    }

    static Message clearQuestion()
    {
        return Message::question("Підтверждення", "Очистити реєстр співробітників?",
                                 {Button::Yes, Button::No, Button::Cancel}, Button::No);
    }

    DbfCursor persons;
    ScriptedPrompter prompter;
};

const PersonFields kFirst = {
    {"NUM", "1234567890"},   {"NAME", "Їжак Євген"}, {"SEX", "1"},      {"DOCCODE", "1"},
    {"SERDOC", "АБ"},        {"NUMDOC", "123456"},   {"VYDDOC", "РВ"},  {"DATEDOC", "14.04.2011"},
    {"NUMTEL", "555-55-55"}, {"ADDR", "м. Київ"},    {"BIRTHDATE", ""}, {"CODE", "17"},
    {"WOFEE", "1"},          {"SHARED", "0"}};
const PersonFields kSecond = {{"NUM", "2222222222"},
                              {"NAME", "Петренко Петро"},
                              {"SEX", "2"},
                              {"DOCCODE", "1"},
                              {"BIRTHDATE", "1.1.1980"},
                              {"CODE", "-5"},
                              {"WOFEE", "1"},
                              {"SHARED", "1"}};
// SEX 300 does not fit the one-byte slot, so the record keeps 300 & 0xFF = 44, and the import test
// reads back "44".
const PersonFields kThird = {{"NAME", "є"}, {"SEX", "300"}, {"DOCCODE", "5"}, {"SHARED", "1"}};

// Fields follow FzlPerson's order; the empty BIRTHDATE is written as 0.
const FzlPerson kFirstRecord{"1234567890",
                             "\xF8\xA6\xA0\xAA \xF4\xA2\xA3\xA5\xAD",
                             1,
                             1,
                             "\x80\x81",
                             "123456",
                             "\x90\x82",
                             49354,
                             "555-55-55",
                             "\xAC. \x8A\xA8\xF9\xA2",
                             0,
                             17,
                             0x01};
const FzlPerson kSecondRecord{
    "2222222222", "\x8F\xA5\xE2\xE0\xA5\xAD\xAA\xAE \x8F\xA5\xE2\xE0\xAE", 2, 1, "", "", "", 0, "", "", 37928, -5,
    0x03};
// kThird has SHARED 1 and no WOFEE, so only bit 1 is set.
const FzlPerson kThirdRecord{"", "\xF5", 300 & 0xFF, 5, "", "", "", 0, "", "", 0, 0, 0x02};

TEST_F(PersonsFileTest, ExportWritesEveryPersonByteForByte)
{
    for (const auto* person : {&kFirst, &kSecond, &kThird})
        add(persons, *person);
    const fs::path file = m_dir / "persons.fzl";
    ASSERT_TRUE(exportPersonsFile(persons, file, prompter).ok());
    const std::string written = readFile(file);
    // 4 + 3 × 342 = 1030.
    EXPECT_EQ(written.size(), 1030u);
    const std::string expected = fzlFile({kFirstRecord, kSecondRecord, kThirdRecord});
    EXPECT_TRUE(written == expected) << firstDifference(written, expected);
    // One progress window is titled with the total of 3, moved to 3, and closed by the end.
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Експорт даних.../3"});
    EXPECT_EQ(prompter.lastProgressPosition(), 3);
    EXPECT_FALSE(prompter.progressOpen());
    EXPECT_EQ(personsExportDoneMessage(), Message::information("Експорт завершено."));
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 4);
}

TEST_F(PersonsFileTest, ExportRefusesWhatTheFileCannotHoldNamingPersonAndField)
{
    struct Case {
        const char* field;
        std::string value;
        ErrorCode code;
        const char* named;  // what the message must name besides the person
    };
    // Each value is just past what fits. A slot keeps a zero, so SERDOC's eleven bytes take ten
    // letters. CODE is one above the int32 maximum, and DOCCODE does not fit four bytes. The dates
    // are a day that does not exist, an unreadable word, and the days just outside the two-byte
    // range. Unreadable dates give Conversion; values that do not fit give Invalid.
    const Case cases[] = {
        {"SERDOC", "АБВГДЕЖЗИЙК", ErrorCode::Invalid, "SERDOC"},
        {"NUMDOC", "12345678901", ErrorCode::Invalid, "NUMDOC"},
        {"VYDDOC", std::string(51, 'x'), ErrorCode::Invalid, "VYDDOC"},
        {"NUMTEL", std::string(31, '5'), ErrorCode::Invalid, "NUMTEL"},
        {"ADDR", std::string(101, 'a'), ErrorCode::Invalid, "ADDR"},
        {"BIRTHDATE", "31.02.2011", ErrorCode::Conversion, "BIRTHDATE"},
        {"DATEDOC", "вчора", ErrorCode::Conversion, "DATEDOC"},
        {"BIRTHDATE", "03.08.2055", ErrorCode::Invalid, "BIRTHDATE"},
        {"DATEDOC", "27.02.1876", ErrorCode::Invalid, "DATEDOC"},
        {"CODE", "2147483648", ErrorCode::Invalid, "CODE"},
        {"DOCCODE", "9999999999", ErrorCode::Invalid, "DOCCODE"},
    };
    const fs::path file = m_dir / "persons.fzl";
    // This content must survive each refused export, so the file is not touched until every person
    // has been checked.
    writeFile(file, "earlier file");
    for (const Case& c : cases) {
        persons.first();
        while (!persons.isEmpty())
            ASSERT_TRUE(persons.deleteRecord().ok());
        add(persons, kSecond);
        // The bad value sits on the second person, after a valid one, and the message must name
        // that person.
        add(persons, {{"NUM", "3333333333"}, {"NAME", "Ґудзь Іван"}, {c.field, c.value}});
        const Status s = exportPersonsFile(persons, file, prompter);
        ASSERT_FALSE(s.ok()) << c.field << " " << c.value;
        EXPECT_EQ(s.error().code, c.code) << c.field;
        const std::string& message = s.error().message;
        EXPECT_NE(message.find("Ґудзь Іван"), std::string::npos) << message;
        EXPECT_NE(message.find("3333333333"), std::string::npos) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(readFile(file), "earlier file") << c.field;
        EXPECT_FALSE(prompter.progressOpen());
    }
    // The widest values that fit are written.
    persons.first();
    while (!persons.isEmpty())
        ASSERT_TRUE(persons.deleteRecord().ok());
    // 28.02.1876 is written as 1 and 02.08.2055 as FFFF, the two ends of the two-byte range.
    // 2147483647 is the int32 maximum.
    add(persons, {{"SERDOC", "АБВГДЕЖЗИЙ"},
                  {"VYDDOC", std::string(50, 'x')},
                  {"ADDR", std::string(100, 'a')},
                  {"BIRTHDATE", "28.02.1876"},
                  {"DATEDOC", "02.08.2055"},
                  {"CODE", "2147483647"}});
    ASSERT_TRUE(exportPersonsFile(persons, file, prompter).ok());
    const std::string written = readFile(file);
    ASSERT_EQ(written.size(), 4u + 342u);
    // Ten letters, then the zero the exporter keeps in the eleventh byte.
    EXPECT_EQ(written.substr(4 + 128, 11), std::string("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89", 10) + '\0');
    EXPECT_EQ(written.substr(4 + 335, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(written.substr(4 + 201, 2), std::string("\xFF\xFF", 2));
    EXPECT_EQ(written.substr(4 + 337, 4), std::string("\xFF\xFF\xFF\x7F", 4));
}

TEST_F(PersonsFileTest, PunctuationCodePage1125LacksIsWrittenAsItsPlainLookAlike)
{
    struct Case {
        const char* name;        // as stored
        std::string written;     // the NAME slot's bytes up to its zero
    };
    // Typographic apostrophes, quotes, dashes and the ellipsis become ASCII ', ", - and .... The
    // number sign, no-break space, middle dot and currency sign have their own bytes in code page
    // 1125 and keep them.
    const Case cases[] = {
        {"Д’Артаньян", "\x84'\x80\xE0\xE2\xA0\xAD\xEC\xEF\xAD"},
        {"‘Ая’", "'\x80\xEF'"},
        {"ТОВ «Ґрунт»", "\x92\x8E\x82 \"\xF2\xE0\xE3\xAD\xE2\""},
        {"„Я“ і ”я”", "\"\x9F\" \xF7 \"\xEF\""},
        {"А–Б—В", "\x80-\x81-\x82"},
        {"Я…", "\x9F..."},
        {"№ 5", "\xFC 5"},
        {"А\u00A0Б·В¤", "\x80\xFF\x81\xFA\x82\xFD"},  // the signs 1125 has, at its own bytes
    };
    const fs::path file = m_dir / "persons.fzl";
    for (const Case& c : cases) {
        persons.first();
        while (!persons.isEmpty())
            ASSERT_TRUE(persons.deleteRecord().ok());
        add(persons, {{"NUM", "1234567890"}, {"NAME", c.name}});
        ASSERT_TRUE(exportPersonsFile(persons, file, prompter).ok()) << c.name;
        const std::string written = readFile(file);
        ASSERT_EQ(written.size(), 4u + 342u);
        const std::string slot = written.substr(4 + 11, 61);
        EXPECT_EQ(slot.substr(0, slot.find('\0')), c.written) << c.name;
        // Every byte after the written text, up to the slot's end, must be zero.
        EXPECT_EQ(slot.find_first_not_of('\0', c.written.size()), std::string::npos) << c.name;
    }

    // "…" spelt out takes two more characters of the slot: a name that fits as stored but
    // not so is refused, never cut.
    persons.first();
    while (!persons.isEmpty())
        ASSERT_TRUE(persons.deleteRecord().ok());
    // 99 letters plus "…" make 100 characters and fit ADDR as stored, but spelt as "..." they need
    // 102 bytes where 100 are allowed.
    add(persons, {{"NUM", "1234567890"}, {"ADDR", std::string(99, 'a') + "…"}});
    writeFile(file, "earlier file");
    const Status tooLong = exportPersonsFile(persons, file, prompter);
    ASSERT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.error().message.find("ADDR"), std::string::npos) << tooLong.error().message;
    EXPECT_EQ(readFile(file), "earlier file");

    // Any other sign 1125 cannot hold is refused by name, and no file is written.
    for (const char* sign : {"°", "€", "‚", "™", "§", "Ў", "ђ"}) {
        persons.first();
        while (!persons.isEmpty())
            ASSERT_TRUE(persons.deleteRecord().ok());
        add(persons, {{"NUM", "1234567890"}, {"NAME", "Ґудзь Іван"}, {"VYDDOC", std::string("РВ ") + sign + " 1"}});
        const Status s = exportPersonsFile(persons, file, prompter);
        ASSERT_FALSE(s.ok()) << sign;
        // The message names the sign and the field in the form «sign» у полі VYDDOC, together with
        // the person's name.
        EXPECT_NE(s.error().message.find(std::string("знак «") + sign + "» у полі VYDDOC"), std::string::npos)
            << s.error().message;
        EXPECT_NE(s.error().message.find("Ґудзь Іван"), std::string::npos) << s.error().message;
        EXPECT_EQ(readFile(file), "earlier file") << sign;
    }
}

TEST_F(PersonsFileTest, ImportReadsEveryFieldAsTheFormatSays)
{
    FzlPerson noZero = kThirdRecord;
    // This fills SERDOC's eleven bytes with no zero after, and the cleared flags test how clear
    // bits come back.
    noZero.serDoc = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A";  // all 11 bytes, no zero after
    noZero.docCode = 5;
    noZero.flags = 0x00;
    const fs::path file = m_dir / "in.fzl";
    writeFile(file, fzlFile({kFirstRecord, kSecondRecord, noZero}));
    const auto done = importFile(file, persons);
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_FALSE(done->abandoned);
    EXPECT_EQ(done->appended, 3);
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Імпорт даних співробітників.../3"});
    EXPECT_EQ(persons.recNo(), 1u) << "the registry goes to its first person";

    // Another program reading the file sees what was appended.
    Database other(m_clock);
    DbfCursor reread = open("PhysPersons.dbf", other);
    ASSERT_EQ(reread.recordCount(), 3);
    // On import SHARED comes back 1 even where its bit is clear, and DOCCODE comes back 1 where
    // the file held 5. SEX 300 comes back as 44, a full SERDOC slot gives all eleven letters, and
    // a clear WOFEE bit gives an empty field.
    const std::vector<PersonFields> expected = {
        {{"NUM", "1234567890"},
         {"NAME", "Їжак Євген"},
         {"SEX", "1"},
         {"DOCCODE", "1"},
         {"SERDOC", "АБ"},
         {"NUMDOC", "123456"},
         {"VYDDOC", "РВ"},
         {"DATEDOC", "14.04.2011"},
         {"NUMTEL", "555-55-55"},
         {"ADDR", "м. Київ"},
         {"BIRTHDATE", ""},
         {"CODE", "17"},
         {"WOFEE", "1"},
         {"SHARED", "1"}},
        {{"NUM", "2222222222"},
         {"NAME", "Петренко Петро"},
         {"SEX", "2"},
         {"DOCCODE", "1"},
         {"DATEDOC", ""},
         {"BIRTHDATE", "01.01.1980"},
         {"CODE", "-5"},
         {"WOFEE", "1"},
         {"SHARED", "1"}},
        {{"NUM", ""},
         {"NAME", "є"},
         {"SEX", "44"},
         {"DOCCODE", "1"},
         {"SERDOC", "АБВГДЕЖЗИЙК"},
         {"CODE", "0"},
         {"WOFEE", ""},
         {"SHARED", "1"},
         {"IDORG", ""},
         {"TAXINSPCOD", ""},
         {"PRIMECHANI", ""}},
    };
    for (int i = 0; i < 3; ++i) {
        const RecordView person = reread.recordAt(i);
        for (const auto& [name, value] : expected[static_cast<std::size_t>(i)])
            EXPECT_EQ(person.text(person.findField(name)), value) << "person " << i + 1 << " " << name;
    }
    EXPECT_EQ(personsImportDoneMessage(), Message::information("Імпорт завершено."));
}

TEST_F(PersonsFileTest, ADamagedFileIsRefusedBeforeAnythingIsAskedOrAppended)
{
    add(persons, kSecond);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string three = fzlFile({kFirstRecord, kSecondRecord, kThirdRecord});
    FzlPerson longNum = kFirstRecord;
    longNum.num = "12345678901";  // 11 characters and no zero: NUM holds 10
    // Each file is refused as Damaged with the file named: a count above the records present, a
    // two-byte file, a negative count, and a NUM filling its eleven-byte slot when the field holds
    // ten.
    const Case cases[] = {
        {"count 3, two records", three.substr(0, 4 + 2 * 342)},
        {"count 3, last record cut short", three.substr(0, three.size() - 1)},
        {"no count", "\x01\x00"},
        {"negative count", fzlFile({kFirstRecord}, -1)},
        {"a tax number that fills its slot", fzlFile({kFirstRecord, longNum})},
    };
    for (const Case& c : cases) {
        const fs::path file = m_dir / "damaged.fzl";
        writeFile(file, c.bytes);
        const auto people = readPersonsFile(file, persons.fields());
        ASSERT_FALSE(people.ok()) << c.what;
        EXPECT_EQ(people.error().code, ErrorCode::Damaged) << c.what;
        EXPECT_NE(people.error().message.find("damaged.fzl"), std::string::npos) << people.error().message;
    }
    // Nothing was asked (the script is empty) and the registry is as it was.
    EXPECT_EQ(persons.recordCount(), 1);
    // A longer file than its count: the count decides.
    writeFile(m_dir / "long.fzl", fzlFile({kFirstRecord, kSecondRecord}, 1));
    auto people = readPersonsFile(m_dir / "long.fzl", persons.fields());
    ASSERT_TRUE(people.ok());
    EXPECT_EQ(people->size(), 1u);
    // A missing file gives NotFound, not Damaged.
    EXPECT_EQ(readPersonsFile(m_dir / "none.fzl", persons.fields()).error().code, ErrorCode::NotFound);
}

TEST_F(PersonsFileTest, ClearingDecidesWhetherTheRegistryKeepsItsPersons)
{
    const fs::path file = m_dir / "two.fzl";
    writeFile(file, fzlFile({kFirstRecord, kSecondRecord}));
    struct Case {
        Button answer;
        bool abandoned;
        int persons;
    };
    // Twice without clearing gives every person twice; Yes empties the registry first.
    const Case cases[] = {
        {Button::No, false, 1 + 2}, {Button::No, false, 3 + 2}, {Button::Cancel, true, 5}, {Button::Yes, false, 2}};
    add(persons, kThird);
    for (const Case& c : cases) {
        prompter.expect(clearQuestion(), c.answer);
        const auto done = importFile(file, persons);
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_EQ(done->abandoned, c.abandoned) << buttonName(c.answer);
        EXPECT_EQ(persons.recordCount(), c.persons) << buttonName(c.answer);
    }
}

TEST_F(PersonsFileTest, ExportedPersonsComeBackInAFreshProgramFolderMarked)
{
    add(persons, kFirst);
    add(persons, kSecond);
    // SHARED 0 and WOFEE 0 here check how clear bits travel.
    add(persons, {{"NAME", "є"}, {"SEX", "2"}, {"CODE", "3"}, {"SHARED", "0"}, {"WOFEE", "0"}});
    const fs::path file = m_dir / "move.fzl";
    ASSERT_TRUE(exportPersonsFile(persons, file, prompter).ok());

    TempDir fresh;
    // A new folder holding only a freshly built persons table, with its own Database, stands in
    // for a second program folder.
    auto built = buildTable(fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / "PhysPersons.fields", std::nullopt,
                            fresh / "PhysPersons.dbf", m_clock);
    ASSERT_TRUE(built.ok());
    Database database(m_clock);
    auto opened = DbfCursor::open(database, fresh.path(), "PhysPersons.dbf");
    ASSERT_TRUE(opened.ok());
    DbfCursor target = std::move(*opened);
    auto people = readPersonsFile(file, target.fields());
    ASSERT_TRUE(people.ok()) << people.error().message;
    PersonsRegistry registry(database, fresh.path(), target);
    ASSERT_TRUE(importPersons(registry, target, *people, prompter).ok());

    ASSERT_EQ(target.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const RecordView before = persons.recordAt(i);
        const RecordView after = target.recordAt(i);
        for (const char* name :
             {"NUM", "NAME", "SEX", "SERDOC", "NUMDOC", "VYDDOC", "NUMTEL", "ADDR", "CODE", "WOFEE"}) {
            // WOFEE 0 travels as a clear bit and comes back empty.
            const std::string was = before.text(before.findField(name));
            // A clear WOFEE bit comes back empty, so "0" before matches "" after. The other fields
            // must match exactly.
            EXPECT_EQ(after.text(after.findField(name)), was == "0" && std::string(name) == "WOFEE" ? "" : was)
                << i << " " << name;
        }
        for (const char* name : {"DATEDOC", "BIRTHDATE"}) {
            // Dates are compared as parsed values, so different ways of writing the same date,
            // such as 1.1.1980 and 01.01.1980, still match.
            const auto was = parseShortDate(before.text(before.findField(name)));
            EXPECT_EQ(parseShortDate(after.text(after.findField(name))), was) << i << " " << name;
        }
        // SHARED and DOCCODE come back as 1 whatever was exported, including the rows stored with
        // SHARED 0.
        EXPECT_EQ(after.integer(after.findField("SHARED")), 1) << i;
        EXPECT_EQ(after.integer(after.findField("DOCCODE")), 1) << i;
    }
}

}  // namespace
}  // namespace zvit::test

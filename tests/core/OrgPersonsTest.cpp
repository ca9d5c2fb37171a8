/*
 * Checks the person card rules, the passport series letters, and how PersonsRegistry and
 * importPersons deal with several cases: the clear-registry question, a registry held elsewhere, a
 * failure at each import step, a full disk, and name lookup by tax number and passport. The
 * OrgPersons fixture adds a ScriptedPrompter. Each test scripts the messages it expects and the
 * answers to give, in order, and TearDown checks the prompter after the body. Results are checked
 * through the test's own cursor and also through a second Database that rereads the .dbf file, so
 * a change held only in memory does not pass.
 */
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "org/PersonCard.h"
#include "org/PersonNames.h"
#include "org/PersonsImport.h"
#include "org/PersonsRegistry.h"
#include "support/FileBytes.h"

#include "OrgFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/mount.h>

namespace zvit::test {
namespace {

// Each problem pairs the message shown with the name of the control it belongs to.
const FieldProblem kTaxNumber{"Введено невірний код ІНН!", "RzDBEdit1"};
const FieldProblem kSeries{"Невірно введено серію паспорта.", "DBEdit2"};
const FieldProblem kNumber{"Невірно введено номер паспорта.", "DBEdit3"};

TEST(PersonCardCheck, TaxNumberOrPassportAsTheCardTestsThem)
{
    struct Case {
        const char* num;
        const char* series;
        const char* number;
        std::vector<FieldProblem> problems;
    };
    // When either the series or the number is non-empty, the passport check runs and NUM is
    // ignored, so a lone number still reports the series and a lone series reports the number.
    // With both empty the tax number decides: nine characters are refused and eleven pass.
    // Problems are listed series first, then number.
    const Case cases[] = {
        // Identified by tax number: ten characters once blanks around are gone.
        {"1234567890", "", "", {}},
        {"123456789", "", "", {kTaxNumber}},
        {" 123456789 ", "", "", {kTaxNumber}},
        {"", "", "", {kTaxNumber}},
        {"12345678901", "", "", {}},
        // Identified by passport: the tax number is not looked at.
        {"", "АБ", "123456", {}},
        {"123", "АБ", "123456", {}},
        {"1234567890", "АБ", "123456", {}},
        {"", "ІЇ", "123456", {}},
        {"", "ЄЯ", "000001", {}},
        {"", "ЬЮ", "123456", {}},
        {"", "ЩА", "123456", {}},
        {"", "аб", "123456", {kSeries}},
        {"", "Аб", "123456", {kSeries}},
        {"", "ЫЫ", "123456", {kSeries}},
        {"", "ЪА", "123456", {kSeries}},
        {"", "ЭА", "123456", {kSeries}},
        {"", "ҐА", "123456", {kSeries}},
        {"", "АҐ", "123456", {kSeries}},
        {"", "AB", "123456", {kSeries}},  // Latin
        {"", "А1", "123456", {kSeries}},
        {"", "А", "12345", {kSeries, kNumber}},
        {"1234567890", "А", "12345", {kSeries, kNumber}},
        {"", "АБ", "12345", {kNumber}},
        {"", "", "123456", {kSeries}},
        {"", "АБ", "", {kNumber}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkPersonCard(PersonCard{c.num, c.series, c.number}), c.problems)
            << "NUM '" << c.num << "' SERDOC '" << c.series << "' NUMDOC '" << c.number << "'";
    }
}

TEST(PersonCardCheck, TheSeriesLettersAreTheUkrainianCapitalsWithoutGhe)
{
    // The accepted letters are converted to CP1251 so each is one byte. The loop then checks all
    // 256 byte values, and the count of 32 confirms the conversion gave 32 distinct bytes.
    const std::string accepted = utf8ToCp1251("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЮЯЄІЇ");
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        const bool expected = accepted.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(isPassportSeriesLetter(static_cast<unsigned char>(c)), expected) << c;
        count += expected;
    }
    EXPECT_EQ(count, 32);
}

class OrgPersons : public OrgFixture {
protected:
    void TearDown() override { EXPECT_TRUE(m_prompter.ok()) << m_prompter.report(); }

    static Message clearQuestion()
    {
        // The title, text, buttons and default No must match exactly what the registry shows, or
        // the scripted prompter will not accept it.
        return Message::question("Підтверждення", "Очистити реєстр співробітників?",
                                 {Button::Yes, Button::No, Button::Cancel}, Button::No);
    }

    ScriptedPrompter m_prompter;
};

TEST_F(OrgPersons, ClearingAsksAndAnswersWhetherTheImportGoesOn)
{
    struct Case {
        Button answer;
        PersonsRegistry::Clearing clearing;
        bool abandoned;
        int personsLeft;
    };
    // Yes clears and leaves 0; No keeps all 500; Cancel abandons the import and keeps all 500.
    const Case cases[] = {{Button::Yes, PersonsRegistry::Clearing::Clear, false, 0},
                          {Button::No, PersonsRegistry::Clearing::Keep, false, 500},
                          {Button::Cancel, PersonsRegistry::Clearing::Abandon, true, 500}};
    for (const Case& c : cases) {
        DbfCursor persons = open("PhysPersons.dbf");
        // Each case first deletes every record and adds 500 fresh ones, so no case depends on the
        // one before it.
        persons.first();
        while (!persons.isEmpty())
            ASSERT_TRUE(persons.deleteRecord().ok());
        for (int i = 0; i < 500; ++i)
            addPerson(persons, std::to_string(1000000000 + i), "Особа " + std::to_string(i));
        PersonsRegistry registry(m_database, m_dir.path(), persons);
        // The question alone changes nothing.
        const std::string before = readFile(m_dir / "PhysPersons.dbf");
        // The question is scripted twice per case: once for askBeforeImport, and again because
        // importPersons asks it itself.
        m_prompter.expect(clearQuestion(), c.answer);
        EXPECT_EQ(registry.askBeforeImport(m_prompter), c.clearing) << buttonName(c.answer);
        EXPECT_EQ(readFile(m_dir / "PhysPersons.dbf"), before) << buttonName(c.answer);

        m_prompter.expect(clearQuestion(), c.answer);
        // The people list is empty, so after Yes the registry is left with nothing.
        const auto done = importPersons(registry, persons, {}, m_prompter);
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_EQ(done->abandoned, c.abandoned) << buttonName(c.answer);
        ASSERT_TRUE(persons.active()) << buttonName(c.answer);
        EXPECT_EQ(persons.recordCount(), c.personsLeft) << buttonName(c.answer);
        // Shared again: another data set can open the registry beside it.
        EXPECT_TRUE(DbfCursor::open(m_database, m_dir.path(), "PhysPersons.dbf").ok());
        if (c.answer == Button::Yes) {
            // Emptied for good: the file holds no records, not merely deleted ones.
            Database otherProgram(m_clock);
            DbfCursor reread = open("PhysPersons.dbf", otherProgram);
            // A fresh Database reads the file from disk. A physical count of 0 shows the records
            // were removed, not just marked deleted.
            EXPECT_EQ(reread.table().physicalCount(), 0u);
        }
    }
}

TEST_F(OrgPersons, AnEmptyRegistryCountsAsNoWithoutAsking)
{
    DbfCursor persons = open("PhysPersons.dbf");
    // The registry's only record is deleted at once, so it counts as empty.
    const std::uint32_t gone = addPerson(persons, "1234567890", "Видалена");
    ASSERT_TRUE(persons.moveToRecNo(gone));
    ASSERT_TRUE(persons.deleteRecord().ok());
    PersonsRegistry registry(m_database, m_dir.path(), persons);
    EXPECT_EQ(registry.askBeforeImport(m_prompter), PersonsRegistry::Clearing::Keep);
    EXPECT_TRUE(m_prompter.shown().empty());
    // Keep without a question still leaves the deleted record in the file.
    EXPECT_EQ(persons.table().physicalCount(), 1u);

    // A closed data set is opened to look.
    persons.close();
    EXPECT_EQ(registry.askBeforeImport(m_prompter), PersonsRegistry::Clearing::Keep);
    EXPECT_TRUE(persons.active());
}

TEST_F(OrgPersons, ARegistryHeldByAnotherProgramIsReportedAndStaysAsItWas)
{
    DbfCursor persons = open("PhysPersons.dbf");
    for (int i = 0; i < 3; ++i)
        addPerson(persons, std::to_string(2000000000 + i), "Особа " + std::to_string(i));

    Database otherProgram(m_clock);
    DbfCursor held = open("PhysPersons.dbf", otherProgram);
    // A cursor in another Database holds the file. After Yes, the registry shows the error, and
    // importPersons returns success with abandoned set rather than an error.
    m_prompter.expect(clearQuestion(), Button::Yes)
        .expect(Message::error("Не вдалось відкрити файл 'PhysPersons.dbf',\nможливо, він зайнятий іншим процесом."));
    PersonsRegistry registry(m_database, m_dir.path(), persons);
    const auto refused = importPersons(registry, persons, {NewPerson{}}, m_prompter);
    ASSERT_TRUE(refused.ok());
    EXPECT_TRUE(refused->abandoned);
    ASSERT_TRUE(persons.active());
    EXPECT_EQ(persons.recordCount(), 3);
    EXPECT_EQ(held.recordCount(), 3);

    // Another data set of this program on the registry keeps it from being cleared as well.
    held.close();
    // A second cursor in the same Database blocks clearing as well, so askBeforeImport reports the
    // error and returns Abandon.
    DbfCursor listWindow = open("PhysPersons.dbf");
    m_prompter.expect(clearQuestion(), Button::Yes)
        .expect(Message::error("Не вдалось відкрити файл 'PhysPersons.dbf',\nможливо, він зайнятий іншим процесом."));
    EXPECT_EQ(registry.askBeforeImport(m_prompter), PersonsRegistry::Clearing::Abandon);
    EXPECT_EQ(persons.recordCount(), 3);
    EXPECT_EQ(listWindow.recordCount(), 3);
}

std::set<std::string> names(const fs::path& folder)
{
    // Lists the file names in a folder, so a leftover temporary file shows up as an extra name.
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

// The persons an import brings: "Нова 0", "Нова 1", ...
std::vector<NewPerson> newPeople(const DbfCursor& persons, int count)
{
    std::vector<NewPerson> people;
    for (int i = 0; i < count; ++i) {
        NewPerson& person = people.emplace_back();
        // Two values per person: NAME as CP1251 bytes and CODE as a number, with each field found
        // on the target cursor.
        person.values.resize(2);
        person.values[0].field = persons.findField("NAME");
        person.values[0].value = utf8ToCp1251("Нова " + std::to_string(i));
        person.values[1].field = persons.findField("CODE");
        person.values[1].value = static_cast<long long>(i);
    }
    return people;
}

TEST_F(OrgPersons, AnImportThatFailsAtAnyStepLeavesTheRegistryAsItWas)
{
    struct Case {
        const char* step;
        Button answer;
    };
    // Each of the three steps fails once under Yes and once under No.
    const Case cases[] = {{"fill", Button::Yes}, {"write", Button::Yes}, {"replace", Button::Yes},
                          {"fill", Button::No},  {"write", Button::No},  {"replace", Button::No}};
    DbfCursor persons = open("PhysPersons.dbf");
    for (int i = 0; i < 200; ++i)
        addPerson(persons, std::to_string(3000000000LL + i), "Стара " + std::to_string(i));
    const std::string before = readFile(m_dir / "PhysPersons.dbf");
    std::set<std::string> folder = names(m_dir.path());
    // The lock file is created by the first import and stays, so the expected folder includes it.
    folder.insert("zvit1df.lock");  // the folder's lock, taken by the first import
    for (const Case& c : cases) {
        PersonsRegistry registry(m_database, m_dir.path(), persons);
        m_prompter.expect(clearQuestion(), c.answer);
        std::vector<std::string> steps;
        // The hook is called with each step's name. It returns DiskFull at the chosen step, and
        // steps records the calls, so steps.back() equal to c.step shows the import stopped at
        // that step.
        const auto failAt = [&](std::string_view step) -> Status {
            steps.emplace_back(step);
            if (step == c.step)
                return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску.");
            return {};
        };
        const auto done = importPersons(registry, persons, newPeople(persons, 50), m_prompter, failAt);
        ASSERT_FALSE(done.ok()) << c.step;
        EXPECT_EQ(done.error().code, ErrorCode::DiskFull) << c.step;
        EXPECT_EQ(steps.back(), c.step);
        // Byte-for-byte equality, 200 records in this cursor and in a fresh Database, and the same
        // set of files all show the failure left no trace.
        EXPECT_EQ(readFile(m_dir / "PhysPersons.dbf"), before) << c.step << " " << buttonName(c.answer);
        EXPECT_EQ(persons.recordCount(), 200) << c.step;
        Database otherProgram(m_clock);
        EXPECT_EQ(open("PhysPersons.dbf", otherProgram).recordCount(), 200) << c.step;
        EXPECT_EQ(names(m_dir.path()), folder) << "no temporary file left after " << c.step;
    }

    // Without a failure the same import replaces the registry whole.
    PersonsRegistry registry(m_database, m_dir.path(), persons);
    m_prompter.expect(clearQuestion(), Button::Yes);
    std::vector<std::string> steps;
    const auto done = importPersons(registry, persons, newPeople(persons, 50), m_prompter,
                                    [&](std::string_view step) -> Status {
                                        steps.emplace_back(step);
                                        return {};
                                    });
    ASSERT_TRUE(done.ok()) << done.error().message;
    // Without failures the steps run fill, write, replace in that order, and the 200 old persons
    // are gone from the file entirely.
    EXPECT_EQ(steps, (std::vector<std::string>{"fill", "write", "replace"}));
    EXPECT_EQ(persons.recordCount(), 50);
    EXPECT_EQ(persons.text("NAME"), "Нова 0");
    Database otherProgram(m_clock);
    EXPECT_EQ(open("PhysPersons.dbf", otherProgram).table().physicalCount(), 50u);
}

TEST_F(OrgPersons, AnImportOnAFullDiskLeavesTheRegistryAsItWas)
{
    const fs::path small = m_dir / "small";
    fs::create_directory(small);
    // Mounting a tmpfs usually needs privileges, so the test is skipped when it cannot mount one.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small file system is needed (mount tmpfs): " << std::strerror(errno);
    struct Unmount {
        const fs::path& dir;
        // The destructor detaches the mount on every exit, including a failed ASSERT. It is built
        // only after a successful mount, so a skip never unmounts.
        ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
    } unmount{small};
    fs::copy_file(m_dir / "PhysPersons.dbf", small / "PhysPersons.dbf");
    auto opened = DbfCursor::open(m_database, small, "PhysPersons.dbf");
    ASSERT_TRUE(opened.ok());
    DbfCursor persons = std::move(*opened);
    // Forty old persons fill part of the 64k file system, and 400 new ones need more room than is
    // left, so the write fails with DiskFull.
    for (int i = 0; i < 40; ++i)
        addPerson(persons, std::to_string(3000000000LL + i), "Стара " + std::to_string(i));
    const std::string before = readFile(small / "PhysPersons.dbf");

    // The new registry is far larger than the room left beside the old one.
    PersonsRegistry registry(m_database, small, persons);
    m_prompter.expect(clearQuestion(), Button::Yes);
    const auto done = importPersons(registry, persons, newPeople(persons, 400), m_prompter);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().code, ErrorCode::DiskFull) << done.error().message;
    EXPECT_EQ(readFile(small / "PhysPersons.dbf"), before);
    EXPECT_EQ(persons.recordCount(), 40);
    // Only the table and the lock remain; no partly written file is left in the small file system.
    EXPECT_EQ(names(small), (std::set<std::string>{"PhysPersons.dbf", "zvit1df.lock"})) << "no temporary file left";
}

TEST_F(OrgPersons, NamesByTaxNumberAndPassportInOnePassWithoutMovingTheCursor)
{
    DbfCursor persons = open("PhysPersons.dbf");
    addPerson(persons, "1111111111", "Перший Петро");
    addPerson(persons, "", "Паспортний Павло", "АБ", "123456");
    // A later record with the same tax number overwrites the earlier name.
    const std::uint32_t later = addPerson(persons, "1111111111", "Другий Петро");  // the same key: later wins
    addPerson(persons, "", "Ще один без ІНН", "ВГ", "654321");
    ASSERT_TRUE(persons.moveToRecNo(later));

    PersonNames names;
    // load reads every record in one pass and puts the cursor back on the record it was on.
    names.load(persons);
    EXPECT_EQ(persons.recNo(), later);
    EXPECT_EQ(names.byTin("1111111111"), "Другий Петро");
    EXPECT_EQ(names.byTin(""), "Ще один без ІНН");  // persons without a tax number share the empty key
    // The passport key is the series and number joined with nothing between, so the spaced form
    // finds nothing.
    EXPECT_EQ(names.byPassport("АБ123456"), "Паспортний Павло");
    EXPECT_EQ(names.byPassport("ВГ654321"), "Ще один без ІНН");
    EXPECT_EQ(names.byPassport("АБ 123456"), "");
    EXPECT_EQ(names.byTin("2222222222"), "");

    // Reloading forgets deleted tax numbers but keeps passports seen before.
    persons.first();
    ASSERT_TRUE(persons.deleteRecord().ok());  // Перший Петро
    ASSERT_TRUE(persons.deleteRecord().ok());  // Паспортний Павло
    ASSERT_TRUE(persons.moveToRecNo(later));
    ASSERT_TRUE(persons.edit().ok());
    persons.setText("NUM", "3333333333");
    ASSERT_TRUE(persons.post().ok());
    names.load(persons);
    // The tax number map is rebuilt on each load, while passports from the earlier load are still
    // found after their record is deleted.
    EXPECT_EQ(names.byTin("1111111111"), "");
    EXPECT_EQ(names.byTin("3333333333"), "Другий Петро");
    EXPECT_EQ(names.byPassport("АБ123456"), "Паспортний Павло");
    // Two keys remain: the empty one for the person without a tax number, and 3333333333. The
    // empty key comes first.
    EXPECT_EQ(names.tinMap().size(), 2u);
    EXPECT_EQ(names.tinMap().begin()->first, "");
}

}  // namespace
}  // namespace zvit::test

/*
 * Tests the organisation card's rules and the inspection reference. The first tests cover the
 * order in which checkOrgCard reports the first empty value and the control it focuses, then the
 * values an individual's record copies from one field to another. Further tests cover how
 * TaxInspTexts looks up an inspection's name, number and code by key, the length and character
 * limits of the cards' boxes, and how an inspection's number becomes its CODE key. The record
 * tests run on OrgFixture's tables through DbfCursor. There CardEditSession brackets an add or an
 * edit, and abandon() drops a new record or an unposted edit.
 */
#include "org/OrgCard.h"
#include "org/BoxLimit.h"
#include "org/CardEditSession.h"
#include "org/InspectionCard.h"
#include "org/TaxInspTexts.h"

#include "OrgFixture.h"

#include <gtest/gtest.h>

namespace zvit::test {
namespace {

// Every value checkOrgCard looks at is filled, so the card passes whatever jur the caller gives
// it.
OrgCard fullCard(long long jur)
{
    OrgCard c;
    c.jur = jur;
    c.edrpou = "12345678";
    c.shortName = "ТОВ Їжак";
    c.name = "Товариство з обмеженою відповідальністю Їжак";
    c.taxInspEdr = "39411253";
    c.adress = "Київ, вул. Ґрунтова, 1";
    c.leadIndTax = "1234567890";
    c.leadFio = "Петренко П.П.";
    c.leadTelW = "2345678";
    c.chiefAccIn = "0987654321";
    c.chiefAccFi = "Іваненко І.І.";
    c.chiefAccTe = "3456789";
    return c;
}

// A pointer to member lets one loop empty each string field of the card in turn.
struct OrgCheckCase {
    std::string OrgCard::*value;
    const char* message;
    const char* focus;
};

// In the order the card checks them.
const OrgCheckCase kOrgChecks[] = {
    {&OrgCard::edrpou, "Заповніть поле 'ЕДРПОУ'", "DBEdit1"},
    {&OrgCard::shortName, "Заповніть поле 'найменування'", "DBEdit2"},
    {&OrgCard::name, "Заповніть поле 'повне найменування'", "DBEdit4"},
    {&OrgCard::taxInspEdr, "Заповніть поле 'інспекція'", "DBEdit3"},
    {&OrgCard::leadIndTax, "Заповніть поле 'код керівника'", "DBEdit13"},
    {&OrgCard::leadFio, "Заповніть поле 'ФІО керівника'", "DBEdit18"},
    {&OrgCard::leadTelW, "Заповніть поле 'телефон керівника'", "DBEdit21"},
    {&OrgCard::chiefAccIn, "Заповніть поле 'код бухгалтера'", "DBEdit14"},
    {&OrgCard::chiefAccFi, "Заповніть поле 'ФІО бухгалтера'", "DBEdit15"},
    {&OrgCard::chiefAccTe, "Заповніть поле 'телефон бухгалтера'", "DBEdit22"},
    {&OrgCard::adress, "Заповніть поле 'Адреса'", "DBEdit5"},
};

TEST(OrgCardCheck, EachValueEmptiedInTurnGivesItsMessageAndFocusForBothKinds)
{
    // Both kinds give the same message and focus for each empty value.
    for (long long jur : {1LL, 0LL}) {
        EXPECT_EQ(checkOrgCard(fullCard(jur)), std::nullopt) << "jur " << jur;
        for (const OrgCheckCase& c : kOrgChecks) {
            // A value of blanks only counts as empty.
            for (const char* emptied : {"", "   "}) {
                OrgCard card = fullCard(jur);
                card.*c.value = emptied;
                EXPECT_EQ(checkOrgCard(card), (FieldProblem{c.message, c.focus})) << "jur " << jur << " " << c.focus;
            }
        }
    }
}

TEST(OrgCardCheck, TheFirstEmptyValueInOrderWins)
{
    // Emptying from the last check backwards: each time the earliest emptied one is reported.
    OrgCard card = fullCard(1);
    // Walking backwards leaves every later value empty too. Getting the earliest emptied one each
    // time shows that the order of the checks decides the report, not just the presence of an
    // empty value.
    for (auto it = std::rbegin(kOrgChecks); it != std::rend(kOrgChecks); ++it) {
        card.*it->value = "";
        EXPECT_EQ(checkOrgCard(card), (FieldProblem{it->message, it->focus}));
    }
}

// Field names match without regard to case, as "edrpou", "ShortName" and "leadfio" show. EDRPOU
// feeds both tax numbers and ShortName feeds both names. The head's number, name and phone each
// feed the accountant's. Every other field copies nothing.
TEST(OrgCardCopies, AnIndividualGetsTheCopiesOfTheTableAndALegalEntityNone)
{
    struct Case {
        const char* changed;
        std::vector<FieldAssignment> copies;  // for an individual
    };
    const OrgCard individual = fullCard(0);
    const Case cases[] = {
        {"EDRPOU", {{"LEADINDTAX", "12345678"}, {"CHIEFACCIN", "12345678"}}},
        {"ShortName", {{"LEADFIO", "ТОВ Їжак"}, {"CHIEFACCFI", "ТОВ Їжак"}}},
        {"LeadIndTax", {{"CHIEFACCIN", "1234567890"}}},
        {"leadfio", {{"CHIEFACCFI", "Петренко П.П."}}},
        {"LEADTELW", {{"CHIEFACCTE", "2345678"}}},
        {"NAME", {}},
        {"ADRESS", {}},
        {"CHIEFACCIN", {}},
        {"CHIEFACCTE", {}},
        {"JUR", {}},
        {"TAXINSP", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(individualCopies(c.changed, individual), c.copies) << c.changed;
        EXPECT_TRUE(individualCopies(c.changed, fullCard(1)).empty()) << c.changed;
        OrgCard unset = individual;
        // With jur unset the card is neither kind, and nothing is copied.
        unset.jur.reset();
        EXPECT_TRUE(individualCopies(c.changed, unset).empty()) << c.changed;
    }
}

class OrgRecord : public OrgFixture {};

TEST_F(OrgRecord, CopiesAreWrittenIntoTheRecordWhichIsPutInEditStateFirst)
{
    DbfCursor org = open("Org.dbf");
    org.append();
    org.setInteger("JUR", 0);
    org.setText("EDRPOU", "2233445566");
    ASSERT_TRUE(org.post().ok());
    ASSERT_EQ(org.state(), DbfCursor::State::Browse);

    // The posted record is in Browse, so the copy has to switch it to Edit before writing
    // LEADINDTAX and CHIEFACCIN from EDRPOU.
    ASSERT_TRUE(applyIndividualCopies(org, "edrpou").ok());
    EXPECT_EQ(org.state(), DbfCursor::State::Edit);
    EXPECT_EQ(org.text("LEADINDTAX"), "2233445566");
    EXPECT_EQ(org.text("CHIEFACCIN"), "2233445566");
    // A copy can be overwritten afterwards and does not copy further by itself.
    org.setText("LEADINDTAX", "1111111111");
    EXPECT_EQ(org.text("CHIEFACCIN"), "2233445566");
    org.setText("LEADTELW", "555");
    ASSERT_TRUE(applyIndividualCopies(org, "LEADTELW").ok());
    EXPECT_EQ(org.text("CHIEFACCTE"), "555");
    EXPECT_EQ(org.text("LEADINDTAX"), "1111111111");

    // Once the record's own JUR reads 1, no copies are made, and both tax numbers keep their
    // earlier values.
    org.setInteger("JUR", 1);
    org.setText("EDRPOU", "99");
    ASSERT_TRUE(applyIndividualCopies(org, "EDRPOU").ok());
    EXPECT_EQ(org.text("LEADINDTAX"), "1111111111");
    EXPECT_EQ(org.text("CHIEFACCIN"), "2233445566");
}

TEST_F(OrgRecord, CalculatedTextsComeFromTheInspectionWithoutMovingTheCallersCursor)
{
    DbfCursor insp = open("HBTaxInsp.dbf");
    addInspection(insp, 2650, "2650", "39411253", "ДПІ у Печерському районі");
    // addInspection returns the record number; the second inspection is left with an empty NUM.
    const std::uint32_t second = addInspection(insp, 2651, "", "39411254", "ДПІ у Голосіївському районі");
    addInspection(insp, 2652, "2652", "", "");
    const std::uint32_t gone = addInspection(insp, 2653, "2653", "1", "Ліквідована");
    ASSERT_TRUE(insp.moveToRecNo(gone));
    ASSERT_TRUE(insp.deleteRecord().ok());
    // The caller's cursor is parked on the second record so the test can see that it is never
    // moved.
    ASSERT_TRUE(insp.moveToRecNo(second));

    struct Case {
        long long taxInsp;
        const char* name;
        const char* number;
        const char* code;
    };
    // An empty NUM reads back as "0". A deleted record, an unknown key and key 0 all give an empty
    // name and code and the number "0".
    const Case cases[] = {
        {2650, "ДПІ у Печерському районі", "2650", "39411253"},
        {2651, "ДПІ у Голосіївському районі", "0", "39411254"},  // empty number reads 0
        {2652, "", "2652", ""},
        {2653, "", "0", ""},  // deleted
        {9999, "", "0", ""},  // never was
        {0, "", "0", ""},     // none chosen
    };
    TaxInspTexts texts(m_database, m_dir.path(), insp);
    for (const Case& c : cases) {
        EXPECT_EQ(*texts.name(c.taxInsp), c.name) << c.taxInsp;
        EXPECT_EQ(*texts.number(c.taxInsp), c.number) << c.taxInsp;
        EXPECT_EQ(*texts.code(c.taxInsp), c.code) << c.taxInsp;
        // After every look-up the caller's cursor is still on the record it was left on.
        EXPECT_EQ(insp.recNo(), second);
    }
}

TEST_F(OrgRecord, CalculatedTextsOpenAClosedInspectionTableAndReportAMissingOne)
{
    {
        DbfCursor insp = open("HBTaxInsp.dbf");
        addInspection(insp, 7, "7", "70", "Сьома");
    }
    DbfCursor closed;
    TaxInspTexts texts(m_database, m_dir.path(), closed);
    EXPECT_EQ(*texts.code(7), "70");
    // TaxInspTexts opened the closed cursor it was given and left it open.
    EXPECT_TRUE(closed.active());
    closed.close();

    // With the cursor closed and the file gone, a look-up by key 7 fails with NotFound. Key 0 is
    // answered without any table.
    fs::remove(m_dir / "HBTaxInsp.dbf");
    const auto missing = texts.name(7);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    // Nothing to look up needs no table.
    EXPECT_EQ(*texts.number(0), "0");
}

TEST(CardBoxes, TelephonesTaxNumbersAndInspectionNumbersTakeWhatTheirBoxesTake)
{
    struct Case {
        const std::vector<BoxLimit>& limits;
        const char* field;
        const char* text;
        bool taken;
    };
    // Field names match without regard to case. Phone boxes take at most 9 digits and no blanks,
    // and may stay empty. Tax numbers take 10 characters, letters included. An inspection NUM
    // takes up to 7 digits only. SERDOC takes two letters, NUMDOC six digits, and a person's NUM
    // refuses the letter O.
    const Case cases[] = {
        {orgCardLimits(), "LeadTelW", "123456789", true},    {orgCardLimits(), "LEADTELW", "1234567890", false},
        {orgCardLimits(), "CHIEFACCTE", "12 34", false},     {orgCardLimits(), "CHIEFACCTE", "", true},
        {orgCardLimits(), "LEADINDTAX", "АБ12345678", true}, {orgCardLimits(), "CHIEFACCIN", "12345678901", false},
        {inspectionCardLimits(), "NUM", "1234567", true},    {inspectionCardLimits(), "NUM", "12345678", false},
        {inspectionCardLimits(), "num", "12a", false},       {personCardLimits(), "SERDOC", "ІЇ", true},
        {personCardLimits(), "SERDOC", "АБВ", false},        {personCardLimits(), "NUMDOC", "123456", true},
        {personCardLimits(), "NUMDOC", "1234567", false},    {personCardLimits(), "NUM", "123456789O", false},
    };
    for (const Case& c : cases) {
        const BoxLimit* limit = findBoxLimit(c.limits, c.field);
        ASSERT_NE(limit, nullptr) << c.field;
        EXPECT_EQ(!limit->refusal(c.text).has_value(), c.taken) << c.field << " " << c.text;
    }
    // EDRPOU has no entry in the organisation card's limits, so findBoxLimit returns nullptr for
    // it.
    EXPECT_EQ(findBoxLimit(orgCardLimits(), "EDRPOU"), nullptr);
}

TEST(InspectionKey, TheNumberReadAsAWholeNumber)
{
    struct Case {
        const char* num;
        long long key;  // -1: refused
    };
    // Surrounding blanks and leading zeros are dropped. An empty or blank text, a letter, or a
    // blank between digits is refused with Conversion.
    const Case cases[] = {{"12345", 12345}, {"0012", 12}, {" 7 ", 7},  {"9999999", 9999999},
                          {"", -1},         {"  ", -1},   {"12a", -1}, {"1 2", -1}};
    for (const Case& c : cases) {
        const auto key = inspectionKey(c.num);
        if (c.key < 0) {
            ASSERT_FALSE(key.ok()) << c.num;
            EXPECT_EQ(key.error().code, ErrorCode::Conversion);
        } else {
            ASSERT_TRUE(key.ok()) << c.num;
            EXPECT_EQ(*key, c.key) << c.num;
        }
    }
}

TEST_F(OrgRecord, AnInspectionSavedWithNumber12345GetsCode12345AndTheOrganisationFindsIt)
{
    DbfCursor insp = open("HBTaxInsp.dbf");
    insp.append();
    CardEditSession session(insp);
    EXPECT_TRUE(session.inserting());
    insp.setText("NUM", "12345");
    insp.setText("C_STI", "22334455");
    insp.setText("NAME", "ДПІ у Шевченківському районі");
    // acceptInspection derives CODE from NUM and posts the record: "12345" gives CODE 12345 and
    // one record in the table.
    ASSERT_TRUE(acceptInspection(insp, session).ok());
    ASSERT_EQ(insp.recordCount(), 1);
    EXPECT_EQ(insp.integer("CODE"), 12345);

    // Editing the number moves the key with it.
    ASSERT_TRUE(insp.edit().ok());
    CardEditSession edit(insp);
    EXPECT_FALSE(edit.inserting());
    insp.setText("NUM", "54321");
    ASSERT_TRUE(acceptInspection(insp, edit).ok());
    EXPECT_EQ(insp.integer("CODE"), 54321);

    DbfCursor org = open("Org.dbf");
    org.append();
    org.setInteger("TAXINSP", insp.integer("CODE"));
    ASSERT_TRUE(org.post().ok());
    // A separate closed cursor shows that the organisation reaches the inspection through the
    // TAXINSP key alone.
    DbfCursor other;
    TaxInspTexts texts(m_database, m_dir.path(), other);
    EXPECT_EQ(*texts.code(org.integer("TAXINSP")), "22334455");
    EXPECT_EQ(*texts.number(org.integer("TAXINSP")), "54321");
}

TEST_F(OrgRecord, AnInspectionNumberAlreadyPresentIsRefused)
{
    DbfCursor insp = open("HBTaxInsp.dbf");
    // A refused add abandons its session so the half-made insert is dropped and the cursor can
    // append again.
    const auto add = [&insp](const char* num, const char* name) {
        insp.append();
        CardEditSession session(insp);
        insp.setText("NUM", num);
        insp.setText("NAME", name);
        const Status s = acceptInspection(insp, session);
        if (!s) {
            EXPECT_TRUE(session.abandon().ok());
        }
        return s;
    };
    ASSERT_TRUE(add("12345", "ДПІ у Шевченківському районі").ok());
    ASSERT_TRUE(add("54321", "ДПІ у Печерському районі").ok());

    struct Case {
        const char* num;
        bool refused;
    };
    // The key is the number read as a whole number: leading zeros or blanks make no other key.
    for (const Case& c : {Case{"12345", true}, Case{"012345", true}, Case{" 54321", true}, Case{"12346", false}}) {
        const Status s = add(c.num, "Друга");
        EXPECT_EQ(!s.ok(), c.refused) << c.num;
        if (c.refused) {
            EXPECT_EQ(s.error().code, ErrorCode::Invalid) << c.num;
            EXPECT_NE(s.error().message.find("вже є в довіднику"), std::string::npos) << s.error().message;
        }
    }
    // Only 12346 was added, so the table holds three records.
    EXPECT_EQ(insp.recordCount(), 3);
    // The refusal names the inspection that already holds the key.
    EXPECT_NE(add("12345", "Друга").error().message.find("ДПІ у Шевченківському районі"), std::string::npos);

    // Editing an inspection may keep its own number, not take another's.
    ASSERT_TRUE(insp.locate("CODE", 12345LL));
    ASSERT_TRUE(insp.edit().ok());
    CardEditSession same(insp);
    insp.setText("NAME", "ДПІ у Шевченківському районі м. Києва");
    ASSERT_TRUE(acceptInspection(insp, same).ok());
    ASSERT_TRUE(insp.locate("CODE", 54321LL));
    ASSERT_TRUE(insp.edit().ok());
    CardEditSession other(insp);
    insp.setText("NUM", "12345");
    const Status taken = acceptInspection(insp, other);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().code, ErrorCode::Invalid);
    ASSERT_TRUE(other.abandon().ok());
    // abandon() restores the edited record's CODE of 54321.
    EXPECT_EQ(insp.integer("CODE"), 54321);
    std::vector<long long> codes;
    for (insp.first(); !insp.eof(); insp.next())
        codes.push_back(insp.integer("CODE"));
    EXPECT_EQ(codes, (std::vector<long long>{12345, 54321, 12346}));
}

TEST_F(OrgRecord, AnInspectionWhoseNumberIsNoNumberStaysUnposted)
{
    DbfCursor insp = open("HBTaxInsp.dbf");
    insp.append();
    CardEditSession session(insp);
    insp.setText("NAME", "Без номера");
    const Status s = acceptInspection(insp, session);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::Conversion);
    EXPECT_EQ(insp.state(), DbfCursor::State::Insert);
    ASSERT_TRUE(session.abandon().ok());
    EXPECT_EQ(insp.recordCount(), 0);
}

TEST_F(OrgRecord, ACancelledCardLeavesNothingBehind)
{
    struct Case {
        const char* what;
        bool existing;         // the edit command instead of add
        bool postedMeanwhile;  // the record got written while the card was open
        // The existing comments give the meaning of each member.
        const char* left;      // the one name the table holds afterwards
    };
    const Case cases[] = {
        {"new record", false, false, "Перша"},
        {"new record posted meanwhile", false, true, "Перша"},
        {"edited record", true, false, "Перша"},
        {"edited record posted meanwhile", true, true, "Друга"},  // an edit once written stays
    };
    DbfCursor insp = open("HBTaxInsp.dbf");
    for (const Case& c : cases) {
        // Each case starts from an empty table holding the single record "Перша".
        insp.first();
        while (!insp.isEmpty())
            ASSERT_TRUE(insp.deleteRecord().ok());
        addInspection(insp, 1, "1", "11", "Перша");
        if (c.existing) {
            ASSERT_TRUE(insp.edit().ok());
        } else {
            insp.append();
        }
        CardEditSession session(insp);
        EXPECT_EQ(session.inserting(), !c.existing) << c.what;
        insp.setText("NUM", "2");
        insp.setText("NAME", "Друга");
        // Posting while the card is open still leaves a new record to be dropped by abandon(), but
        // an edit once posted is kept, so "Друга" remains.
        if (c.postedMeanwhile) {
            ASSERT_TRUE(insp.post().ok());
        }
        ASSERT_TRUE(session.abandon().ok()) << c.what;
        EXPECT_EQ(insp.state(), DbfCursor::State::Browse) << c.what;
        ASSERT_EQ(insp.recordCount(), 1) << c.what;
        insp.first();
        EXPECT_EQ(insp.text("NAME"), c.left) << c.what;
    }
}

}  // namespace
}  // namespace zvit::test

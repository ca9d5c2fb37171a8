// Damaged and foreign table files: each is refused with a clear error naming the file,
// and nothing is written to it. Harmless oddities of other writers still open.
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/FieldCodec.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

namespace zvit {
namespace {

using test::readFile;
using test::writeFile;

// Five fields of widths 5, 10, 12, 8 and 1, which set the sizes below.
const std::vector<DbfFieldSpec> kFields = {
    {"NP", FieldKind::Numeric, 5},
    {"TIN", FieldKind::Character, 10},
    {"S_NAR", FieldKind::Numeric, 12, 2},
    {"D_PRIYN", FieldKind::Date, 8},
    {"SHARED", FieldKind::Logical, 1},
};
// A 32-byte prefix, 32 bytes per field descriptor and one 0x0D terminator: 32 + 160 + 1 = 193.
constexpr std::size_t kHeaderSize = 32 + 32 * 5 + 1;
// One deletion-flag byte plus the field widths: 1 + 5 + 10 + 12 + 8 + 1 = 37.
constexpr std::size_t kRecordSize = 1 + 5 + 10 + 12 + 8 + 1;
constexpr int kRecords = 3;

// Little-endian 16-bit store. The cases use it for the header size at offset 8 and the record size
// at offset 10.
void putU16(std::string& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Little-endian 32-bit store, used for the record count at offset 4.
void putU32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Byte offset of descriptor `field` (0-based).
std::size_t descriptor(int field) { return 32 + 32 * static_cast<std::size_t>(field); }

class DbfDamage : public ::testing::Test {
protected:
    // A good three-record table as the engine writes it.
    static const std::string& goodBytes()
    {
        // The static is built once and shared by every test. The table is written in its own temp
        // folder, the bytes are read after the cursor's scope ends, and the folder goes away when
        // the lambda returns. The fixed clock keeps the header date the same on every run.
        static const std::string bytes = [] {
            test::TempDir dir;
            FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
            Database db{clock};
            EXPECT_TRUE(DbfTable::create(dir / "G.dbf", kFields).ok());
            {
                auto c = DbfCursor::open(db, dir.path(), "G.dbf");
                EXPECT_TRUE(c.ok());
                for (int i = 1; i <= kRecords; ++i) {
                    c->append();
                    c->setInteger("NP", i);
                    // Values differ by record so that reads can tell the records apart. Record 2
                    // gets TIN "Ї2", S_NAR 24690 at scale 2 (246.90), 02.01.2011 and SHARED false.
                    c->setText("TIN", "Ї" + std::to_string(i));
                    c->setScaled("S_NAR", 12345 * i, 2);
                    c->setDate("D_PRIYN", Date{2011, 1, i});
                    c->setBoolean("SHARED", i % 2 == 1);
                    EXPECT_TRUE(c->post().ok());
                }
            }
            return readFile(dir / "G.dbf");
        }();
        return bytes;
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date{2020, 1, 1}, 0, 0, 0}};
};

TEST_F(DbfDamage, GoodFileHasTheExpectedLayout)
{
    const std::string& good = goodBytes();
    // 193 + 3 × 37 + 1 = 305 bytes: the header, the records and the 0x1A end mark.
    ASSERT_EQ(good.size(), kHeaderSize + kRecords * kRecordSize + 1);
    ASSERT_EQ(good[kHeaderSize - 1], '\x0D');
    ASSERT_EQ(good.back(), '\x1A');
}

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    ErrorCode code;
};

// Within a descriptor, the name is at 0, the type at 11, the length at 16 and the decimals at 17.
// Cuts and inconsistent sizes give Damaged, and other field types and version bytes give
// Unsupported. A header size of 40 is below even a one-field header (32 + 32 + 1 = 65).
const DamageCase kDamageCases[] = {
    {"empty", [](std::string& b) { b.clear(); }, ErrorCode::Damaged},
    {"cut inside the prefix", [](std::string& b) { b.resize(10); }, ErrorCode::Damaged},
    {"cut at the end of the prefix", [](std::string& b) { b.resize(31); }, ErrorCode::Damaged},
    {"cut inside a descriptor", [](std::string& b) { b.resize(descriptor(2) + 7); }, ErrorCode::Damaged},
    {"cut before the terminator", [](std::string& b) { b.resize(kHeaderSize - 1); }, ErrorCode::Damaged},
    {"cut inside the first record", [](std::string& b) { b.resize(kHeaderSize + 9); }, ErrorCode::Damaged},
    {"cut inside the last record", [](std::string& b) { b.resize(kHeaderSize + kRecords * kRecordSize - 1); },
     ErrorCode::Damaged},
    {"header size one short", [](std::string& b) { putU16(b, 8, kHeaderSize - 1); }, ErrorCode::Damaged},
    {"header size a descriptor short", [](std::string& b) { putU16(b, 8, kHeaderSize - 32); }, ErrorCode::Damaged},
    {"header size a descriptor long", [](std::string& b) { putU16(b, 8, kHeaderSize + 32); }, ErrorCode::Damaged},
    {"header size below any table", [](std::string& b) { putU16(b, 8, 40); }, ErrorCode::Damaged},
    {"header size past the end", [](std::string& b) { putU16(b, 8, 0xFFFF); }, ErrorCode::Damaged},
    {"record size one more", [](std::string& b) { putU16(b, 10, kRecordSize + 1); }, ErrorCode::Damaged},
    {"record size one less", [](std::string& b) { putU16(b, 10, kRecordSize - 1); }, ErrorCode::Damaged},
    {"record size zero", [](std::string& b) { putU16(b, 10, 0); }, ErrorCode::Damaged},
    {"one record more than the file holds", [](std::string& b) { putU32(b, 4, kRecords + 1); }, ErrorCode::Damaged},
    {"record count at its maximum", [](std::string& b) { putU32(b, 4, 0xFFFFFFFF); }, ErrorCode::Damaged},
    {"no terminator", [](std::string& b) { b[kHeaderSize - 1] = ' '; }, ErrorCode::Damaged},
    {"field without a name", [](std::string& b) { b[descriptor(1)] = '\0'; }, ErrorCode::Damaged},
    {"zero-length field", [](std::string& b) { b[descriptor(1) + 16] = 0; }, ErrorCode::Damaged},
    {"number wider than 20", [](std::string& b) { b[descriptor(0) + 16] = 21; }, ErrorCode::Damaged},
    {"more decimals than digits", [](std::string& b) { b[descriptor(2) + 17] = 12; }, ErrorCode::Damaged},
    {"memo field", [](std::string& b) { b[descriptor(1) + 11] = 'M'; }, ErrorCode::Unsupported},
    {"binary field", [](std::string& b) { b[descriptor(1) + 11] = 'B'; }, ErrorCode::Unsupported},
    {"timestamp field", [](std::string& b) { b[descriptor(3) + 11] = '@'; }, ErrorCode::Unsupported},
    {"FoxPro table", [](std::string& b) { b[0] = '\x30'; }, ErrorCode::Unsupported},
    {"FoxPro table with memo", [](std::string& b) { b[0] = '\xF5'; }, ErrorCode::Unsupported},
    {"not a table at all", [](std::string& b) { b.replace(0, 12, "PK\x03\x04 zip file"); }, ErrorCode::Unsupported},
};

class DbfDamageCase : public DbfDamage, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DbfDamageCase, IsRefusedWithTheFileNamedAndLeftUntouched)
{
    // A copy of the good bytes, damaged in place.
    std::string bytes = goodBytes();
    GetParam().damage(bytes);
    const fs::path file = dir / "BAD.dbf";
    writeFile(file, bytes);

    Database db{clock};
    struct Attempt {
        const char* how;
        Result<std::shared_ptr<DbfTable>> result;
    };
    // The same file is opened shared, exclusive and read-only. Each attempt must fail with the
    // case's code and name the file.
    Attempt attempts[] = {
        {"shared", db.open(file)},
        {"exclusive", db.open(file, OpenOptions{true, false})},
        {"read-only", db.open(file, OpenOptions{false, true})},
    };
    for (const Attempt& a : attempts) {
        ASSERT_FALSE(a.result.ok()) << a.how;
        EXPECT_EQ(a.result.error().code, GetParam().code) << a.how << ": " << a.result.error().message;
        EXPECT_NE(a.result.error().message.find("BAD.dbf"), std::string::npos) << a.result.error().message;
    }
    // The header parser, given the bytes and their full length, must report the same code.
    const auto parsed = parseDbfHeader(bytes, bytes.size(), "BAD.dbf");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().code, GetParam().code) << parsed.error().message;
    // None of the attempts wrote to the file.
    EXPECT_EQ(readFile(file), bytes);
}

// Test names may hold only letters, digits and '_', so "cut inside the prefix" becomes
// cut_inside_the_prefix.
INSTANTIATE_TEST_SUITE_P(Inputs, DbfDamageCase, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(DbfDamage, FolderNamedLikeATableIsRefused)
{
    const fs::path folder = dir / "DIR.dbf";
    fs::create_directory(folder);
    // Every open mode must refuse the folder as Damaged and name it.
    for (const OpenOptions options : {OpenOptions{}, OpenOptions{true, false}, OpenOptions{false, true}}) {
        const auto opened = DbfTable::open(folder, options, clock);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().code, ErrorCode::Damaged) << opened.error().message;
        EXPECT_NE(opened.error().message.find("DIR.dbf"), std::string::npos) << opened.error().message;
    }
    // The folder is still a folder, with nothing created inside it.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

// What other writers leave behind the records, or in a longer header, is no damage.
TEST_F(DbfDamage, OddEndsAndPaddedHeaderStillOpen)
{
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
    };
    const Case cases[] = {
        {"as written", [](std::string&) {}},
        {"no end mark", [](std::string& b) { b.pop_back(); }},
        {"end mark twice", [](std::string& b) { b += '\x1A'; }},
        {"trailing garbage", [](std::string& b) { b += std::string(100, '\0') + "garbage"; }},
        {"padded header", [](std::string& b) {
             // One zero byte after the 0x0D terminator, with the header size raised to 194, so the
             // records start one byte later.
             b.insert(kHeaderSize, 1, '\0');
             putU16(b, 8, kHeaderSize + 1);
         }},
        {"dBase IV version", [](std::string& b) { b[0] = '\x04'; }},
    };
    for (const Case& c : cases) {
        std::string bytes = goodBytes();
        c.change(bytes);
        const fs::path file = dir / "ODD.dbf";
        writeFile(file, bytes);
        {
            Database db{clock};
            auto cursor = DbfCursor::open(db, dir.path(), "ODD.dbf");
            ASSERT_TRUE(cursor.ok()) << c.name << ": " << cursor.error().message;
            int n = 0;
            // Every field of every record must read back as goodBytes wrote it.
            for (cursor->first(); !cursor->eof(); cursor->next()) {
                ++n;
                EXPECT_EQ(cursor->integer("NP"), n) << c.name;
                EXPECT_EQ(cursor->text("TIN"), "Ї" + std::to_string(n)) << c.name;
                EXPECT_EQ(cursor->scaled("S_NAR", 2), 12345 * n) << c.name;
                EXPECT_EQ(cursor->date("D_PRIYN"), std::optional<Date>(Date{2011, 1, n})) << c.name;
                EXPECT_EQ(cursor->boolean("SHARED"), n % 2 == 1) << c.name;
            }
            EXPECT_EQ(n, kRecords) << c.name;
        }
        EXPECT_EQ(readFile(file), bytes) << c.name << ": opening and reading wrote to the file";
    }
}

// A number field may hold 20 digits and declare 19 decimals: more than 64 bits can carry.
TEST(DbfDamagedValues, NumbersPastSixtyFourBitsHaveNoExactValue)
{
    struct Case {
        const char* text;
        int scale;
        std::optional<std::int64_t> value;
    };
    // At scale 0 the largest int64 fits and one more does not. At scale 2 the digits times 100
    // give the value, so 92233720368547758.07 is exactly INT64_MAX. .065 rounds to .07 and fits,
    // while .075 rounds to .08 and overflows. At scale 18, 9.5 would be 9.5 × 10^18, past about
    // 9.22 × 10^18, and at scale 19 even 1 is 10^19.
    const Case cases[] = {
        {"9223372036854775807", 0, INT64_MAX},
        {"-9223372036854775807", 0, -INT64_MAX},
        {"9223372036854775808", 0, std::nullopt},
        {"9223372036854775809", 0, std::nullopt},
        {"99999999999999999999", 0, std::nullopt},
        {"92233720368547758.07", 2, INT64_MAX},
        {"92233720368547758.08", 2, std::nullopt},
        {"92233720368547758.065", 2, INT64_MAX},  // rounds half away from zero, just fits
        {"92233720368547758.075", 2, std::nullopt},
        {"0.123456789012345678", 18, 123456789012345678},
        {"9.5", 18, std::nullopt},
        {"0.1234567890123456789", 19, std::nullopt},
        {"1", 19, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field_codec::scaled(c.text, c.scale), c.value) << c.text << " at scale " << c.scale;
}

}  // namespace
}  // namespace zvit

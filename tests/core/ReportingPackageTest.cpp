// The reporting package, read back by a reader written here in Python from the format's
// tables (zlib's raw inflate for the chunks, the cp1125 codec for the texts).
#include "exchange/ReportingPackage.h"
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "exchange/PackageBlockWriter.h"
#include "exchange/PackageChunks.h"
#include "exchange/PackagePlace.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace zvit::test {
namespace {

// Walks the header, both blocks chunk by chunk, the organisation record, the descriptor
// and every record's value list; prints what it finds one fact a line.
const char* const kPackageReader = R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
def out(*a): print(*a)
def text(b): return b.split(b'\0')[0].decode('cp1125')
h = data[:256]
out('magic', h[:4].hex())
cs = struct.unpack_from('<I', h, 4)[0]
out('checksum', 'from8' if cs == sum(data[8:]) % 2**32 else 'wrong', 'whole' if cs == sum(data) % 2**32 else 'not-whole')
out('version', h[8])
out('today', struct.unpack_from('<H', h, 9)[0])
orglen, doclen = struct.unpack_from('<II', h, 11)
out('fixed', struct.unpack_from('<H', h, 19)[0], struct.unpack_from('<I', h, 21)[0], h[25:30].hex())
out('period', struct.unpack_from('<H', h, 30)[0])
out('edrpou', text(h[32:47]))
out('name', text(h[47:97]))
out('kind', h[153], h[154])
out('chief', text(h[155:205]))
out('zeros', sorted(set(h[97:153] + h[205:256])))
out('length', 256 + orglen + doclen == len(data))
def unpack(block, label):
    pos, res, methods = 0, b'', []
    while pos < len(block):
        c = struct.unpack_from('<H', block, pos)[0]
        m = struct.unpack_from('<H', block, pos + 2)[0]
        body = block[pos + 4:pos + 2 + c]
        pos += 2 + c
        methods.append(m)
        chunk = zlib.decompress(body, -15) if m == 8 else body if m == 0 else None
        assert chunk is not None and len(chunk) <= 65500, (label, m)
        res += chunk
    assert pos == len(block)
    out('chunks', label, len(methods), *methods)
    return res
org = unpack(data[256:256 + orglen], 'org')
doc = unpack(data[256 + orglen:], 'doc')
out('orgsize', len(org))
for name, off, size in [('EDRPOU', 0, 26), ('SHORTNAME', 26, 52), ('NAME', 78, 101), ('SHORTLAT', 179, 243),
                        ('LEADFIO', 422, 51), ('LEADTELW', 473, 82), ('CHIEFACCFI', 555, 51), ('CHIEFACCTE', 606, 75)]:
    out('org', name + '=' + text(org[off:off + size]))
out('org', 'JUR=%d' % org[681], 'tail=%s' % sorted(set(org[682:])))
d = doc[:150]
out('desc', struct.unpack_from('<I', d, 0)[0], struct.unpack_from('<H', d, 4)[0], d[15], d[16], d[17],
    struct.unpack_from('<I', d, 22)[0], struct.unpack_from('<H', d, 29)[0], struct.unpack_from('<H', d, 84)[0],
    struct.unpack_from('<H', d, 148)[0])
out('desc-zeros', sorted(set(d[6:15] + d[18:22] + d[26:29] + d[31:84] + d[86:148])))
out('form', doc[150:163].hex())
pos = 163
for r in range(struct.unpack_from('<H', d, 148)[0]):
    docid, kind, index = struct.unpack_from('<IBH', doc, pos)
    length = struct.unpack_from('<H', doc, pos + 7)[0]
    end = pos + 7 + length
    pos += 9
    while pos < end:
        z = doc.index(b'\0', pos)
        name = doc[pos:z].decode('ascii')
        v = doc[z + 1]
        out('rec', docid, kind, index, name + '=' + doc[z + 2:z + 2 + v].decode('cp1125'))
        pos = z + 2 + v
    assert pos == end, 'list length'
out('rest', len(doc) - pos)
)";

// Runs the embedded Python reader on the file and returns its output one fact per line. A failing
// assert in the reader gives a nonzero exit, and the reader's output is printed with that failed
// expectation.
std::vector<std::string> readPackage(const fs::path& file)
{
    std::string out;
    // Both the script and the path are shell-quoted, since the script holds quotes, newlines and
    // spaces.
    const int code = runCommand(
        std::string(ZVIT_PYTHON) + " -c " + shellQuote(kPackageReader) + " " + shellQuote(file.string()), &out);
    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only a whole-line match counts; a line that merely contains the text does not.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Lines that start with the prefix.
std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& line : lines) {
        // rfind from position 0 compares only at the start, so this tests for the prefix without
        // scanning the rest of the line.
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

// One row's fields, in the order addRow writes them to NP, TIN, S_NAR, S_DOX, S_TAXP, OZN_DOX,
// D_PRIYN, D_ZVILN, OZN_PILG and TYP. An empty string leaves the field empty.
struct Row {
    std::string np, tin, sNar, sDox, sTaxp, oznDox, dPriyn, dZviln, oznPilg, typ;
};

class ReportingPackageTest : public ::testing::Test {
protected:
    // Builds empty Card, Org and row tables from the field lists in the source tree, the row table
    // as 12.dbf, the file the rows cursor opens. It then posts one organisation record and the
    // card of document 12, so every test starts with a document that has no rows.
    void SetUp() override
    {
        for (const auto& [fields, file] :
             {std::pair{"Card", "Card.dbf"}, std::pair{"Org", "Org.dbf"}, std::pair{"EmptyDoc", "12.dbf"}}) {
            auto built = buildTable(fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / (std::string(fields) + ".fields"),
                                    std::nullopt, dir / file, clock);
            ASSERT_TRUE(built.ok()) << built.error().message;
        }
        org = open("Org.dbf");
        card = open("Card.dbf");
        rows = open("12.dbf");
        org.append();
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, const char*>>{{"EDRPOU", "12345678"},
                                                                        {"NAME", "Товариство Ґрунт"},
                                                                        {"SHORTNAME", "Ґрунт"},
                                                                        {"SHORTLAT", "Grunt"},
                                                                        {"LEADFIO", "Їжак І.І."},
                                                                        {"LEADTELW", "111-11-11"},
                                                                        {"CHIEFACCFI", "Єрмак Є.Є."},
                                                                        {"CHIEFACCTE", "222"},
                                                                        {"JUR", "1"},
                                                                        {"ADRESS", "Київ"}})
            org.setText(name, value);
        ASSERT_TRUE(org.post().ok());
        addCard(12);
    }

    // A failed open is reported but returns an empty cursor, so the rest of the fixture still runs
    // and the first use of the cursor shows the failure.
    DbfCursor open(const char* file)
    {
        auto cursor = DbfCursor::open(database, dir.path(), file);
        EXPECT_TRUE(cursor.ok());
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }

    // created defaults to the package date, 14.04.2011; a later date can make the package refuse
    // the card.
    void addCard(long long docId, const char* created = "14.04.2011")
    {
        card.append();
        card.setInteger("DOCID", docId);
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, const char*>>{{"DOCNP", "2"},
                                                                        {"PERIOD", "1"},
                                                                        {"CARDYEAR", "2011"},
                                                                        {"PERDATE", "01.02.2011"},
                                                                        {"CRTDATE", created},
                                                                        {"COMMENT", "Перший"},
                                                                        {"STATUS", "Звітний"},
                                                                        {"EDRPOU", "12345678"},
                                                                        {"RUKFIO", "Їжак І.І."},
                                                                        {"N9", "1500"},
                                                                        {"TA3", "1234.5"},
                                                                        {"WORKSH", "5"}})
            card.setText(name, value);
        ASSERT_TRUE(card.post().ok());
    }

    void addRow(const Row& r)
    {
        // CARDID, PERIOD, RIK and KOD tie the row to document 12; the first test checks that none
        // of them reaches the package.
        rows.append();
        rows.setInteger("CARDID", 12);
        rows.setInteger("PERIOD", 1);
        rows.setInteger("RIK", 2011);
        rows.setText("KOD", "12345678");
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, std::string>>{{"NP", r.np},
                                                                        {"TIN", r.tin},
                                                                        {"S_NAR", r.sNar},
                                                                        {"S_DOX", r.sDox},
                                                                        {"S_TAXP", r.sTaxp},
                                                                        {"OZN_DOX", r.oznDox},
                                                                        {"D_PRIYN", r.dPriyn},
                                                                        {"D_ZVILN", r.dZviln},
                                                                        {"OZN_PILG", r.oznPilg},
                                                                        {"TYP", r.typ}})
            rows.setText(name, value);
        ASSERT_TRUE(rows.post().ok());
    }

    Result<fs::path> write(int docId = 12)
    {
        // The package date is fixed at 14.04.2011, like the clock, which is why the header's today
        // and the card's CRTDATE read the same day number, 49354.
        return writePackage(org, card, rows, PackageRequest{docId, out.path(), Date{2011, 4, 14}}, prompter);
    }

    TempDir dir, out;
    // A fixed clock keeps the tables' own dates the same from run to run.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database database{clock};
    DbfCursor org, card, rows;
    ScriptedPrompter prompter;
};

TEST_F(ReportingPackageTest, AReaderOfTheFormatFindsHeaderOrganisationAndEveryRow)
{
    addRow({"1", "1234567890", "1500", "1234.5", "0", "101", "14.04.2011", "", "0", "0"});
    addRow({"2", "2222222222", "", "10.05", "", "127", "", "03.10.2011", "2", "1"});
    addRow({"12", "АБ123456", "7", "", "", "", "", "", "", ""});
    // Three rows: the second leaves S_NAR, S_TAXP and D_PRIYN empty, and the third keeps only NP,
    // TIN and S_NAR.
    const auto file = write();
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(*file, out / "VOKT12.PCK");
    // The progress total is the number of rows, 3.
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Формування пакету звітності.../3"});
    EXPECT_EQ(packageDoneMessage(*file),
              Message::information("Сформований пакет знаходиться в файлi:" + file->string()));

    const auto lines = readPackage(*file);
    // Day numbers run as days do. PERDATE 01.02.2011 gives 49282, 72 days before CRTDATE
    // 14.04.2011 at 49354, and D_ZVILN 03.10.2011 gives 49526, 172 days after it. The checksum is
    // the byte sum from offset 8 to the end, so it leaves out the first 8 bytes, which hold the
    // magic and the checksum itself.
    for (const std::string expected :
         {"magic 50434b00", "checksum from8 not-whole", "version 5", "today 49354", "fixed 0 1 0000000000",
          "period 49310", "edrpou 12345678", "name Товариство Ґрунт", "kind 10 0", "chief Єрмак Є.Є.", "zeros [0]",
          "length True", "chunks org 1 8", "chunks doc 1 8", "orgsize 699", "org EDRPOU=12345678",
          "org SHORTNAME=Ґрунт", "org NAME=Товариство Ґрунт", "org SHORTLAT=Grunt", "org LEADFIO=Їжак І.І.",
          "org LEADTELW=111-11-11", "org CHIEFACCFI=Єрмак Є.Є.", "org CHIEFACCTE=222", "org JUR=1 tail=[0]",
          // DOCID, period, 30 2 1, period kind, created, modified (none), rows + 1
          "desc 12 49310 30 2 1 10 49354 0 4", "desc-zeros [0]",
          "form 4a30353030313032"
          "0000000000",
          // The registry record: own names or the form's, dates as day numbers.
          "rec 12 0 0 PN=2", "rec 12 0 0 CARDYEAR=2011", "rec 12 0 0 PERDATE=49282", "rec 12 0 0 CRTDATE=49354",
          "rec 12 0 0 COMMENT=Перший", "rec 12 0 0 STATUS=Звітний", "rec 12 0 0 N7=12345678",
          "rec 12 0 0 RUK=Їжак І.І.", "rec 12 0 0 N9=1500", "rec 12 0 0 TA3=1234.5", "rec 12 0 0 PSH=5",
          // The rows, counted from 0.
          "rec 12 1 0 TAB1_A1=1", "rec 12 1 0 TAB1_A2=1234567890", "rec 12 1 0 TAB1_A31=1500",
          "rec 12 1 0 TAB1_A3=1234.5", "rec 12 1 0 TAB1_A4=0", "rec 12 1 0 TAB1_A5=101", "rec 12 1 0 TAB1_A6=49354",
          "rec 12 1 0 TAB1_A8=0", "rec 12 1 0 TYP=0", "rec 12 1 1 TAB1_A1=2", "rec 12 1 1 TAB1_A2=2222222222",
          "rec 12 1 1 TAB1_A3=10.05", "rec 12 1 1 TAB1_A5=127", "rec 12 1 1 TAB1_A7=49526", "rec 12 1 1 TAB1_A8=2",
          "rec 12 1 1 TYP=1", "rec 12 1 2 TAB1_A1=12", "rec 12 1 2 TAB1_A2=АБ123456", "rec 12 1 2 TAB1_A31=7",
          "rest 0"})
        EXPECT_TRUE(has(lines, expected)) << expected;

    // Empty fields give no entry, and neither do the document's own keys.
    EXPECT_EQ(starting(lines, "rec 12 1 0 ").size(), 9u);
    // Row 0 drops only its empty D_ZVILN and keeps 9 entries, row 1 has three empty fields and
    // keeps 7, and row 2 keeps 3. A value of "0" is not empty and is written.
    EXPECT_EQ(starting(lines, "rec 12 1 1 ").size(), 7u);
    EXPECT_EQ(starting(lines, "rec 12 1 2 ").size(), 3u);
    // A line with " =" would be an entry without a name; the other names are the tables' keys and
    // fields that must stay out of the package.
    for (const char* left : {"=", "CARDID=", "PERIOD=", "RIK=", "KOD=", "DOCID=", "TMP=", "MODDATE=", "PS="}) {
        for (const auto& line : starting(lines, "rec "))
            EXPECT_EQ(line.find(std::string(" ") + left), std::string::npos) << line;
    }
}

TEST_F(ReportingPackageTest, ALargeDocumentGoesInSeveralChunks)
{
    // 3000 rows make enough data that the doc block must be cut into at least three chunks.
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        addRow({std::to_string(i + 1), std::to_string(1000000000 + i * 7919), std::to_string(i * 3) + ".25",
                std::to_string(i), "", "101", "", "", "", "0"});
    const auto file = write();
    ASSERT_TRUE(file.ok()) << file.error().message;
    const auto lines = readPackage(*file);
    const auto chunks = starting(lines, "chunks doc ");
    ASSERT_EQ(chunks.size(), 1u);
    // The text after "chunks doc " starts with the chunk count, followed by each chunk's method.
    EXPECT_GE(std::stoi(chunks[0].substr(11)), 3) << chunks[0];
    EXPECT_TRUE(has(lines, "desc 12 49310 30 2 1 10 49354 0 3001"));
    EXPECT_TRUE(has(lines, "rec 12 1 2999 TAB1_A1=3000"));
    // Row 2999 has S_NAR 2999 * 3 = 8997, with ".25" appended.
    EXPECT_TRUE(has(lines, "rec 12 1 2999 TAB1_A31=8997.25"));
    // Each row fills NP, TIN, S_NAR, S_DOX, OZN_DOX and TYP and leaves the rest empty, so 6
    // entries a row; even S_DOX "0" on the first row counts.
    EXPECT_EQ(starting(lines, "rec 12 1 ").size(), static_cast<std::size_t>(count) * 6);
    EXPECT_TRUE(has(lines, "rest 0"));
    EXPECT_TRUE(has(lines, "checksum from8 not-whole"));
}

TEST_F(ReportingPackageTest, ADocumentWithoutRowsHoldsOnlyItsRegistryRecord)
{
    const auto file = write();
    ASSERT_TRUE(file.ok()) << file.error().message;
    const auto lines = readPackage(*file);
    // With no rows, the descriptor's count is 1: the registry record alone.
    EXPECT_TRUE(has(lines, "desc 12 49310 30 2 1 10 49354 0 1"));
    EXPECT_TRUE(starting(lines, "rec 12 1 ").empty());
    EXPECT_FALSE(starting(lines, "rec 12 0 0 ").empty());
    EXPECT_TRUE(has(lines, "rest 0"));
}

TEST_F(ReportingPackageTest, TheFileIsReplacedWholeOrNotAtAll)
{
    addRow({"1", "1234567890", "1", "", "", "101", "", "", "", "0"});
    ASSERT_TRUE(write().ok());
    const std::string first = readFile(out / "VOKT12.PCK");
    addRow({"2", "1234567891", "2", "", "", "101", "", "", "", "0"});
    ASSERT_TRUE(write().ok());
    const std::string second = readFile(out / "VOKT12.PCK");
    // The second write replaces the first file under the same name.
    EXPECT_NE(second, first);
    // Row 1 leaves S_DOX, S_TAXP, D_PRIYN, D_ZVILN and OZN_PILG empty, so it has 5 entries.
    EXPECT_EQ(starting(readPackage(out / "VOKT12.PCK"), "rec 12 1 1 ").size(), 5u);

    // A date the package cannot hold refuses it; the earlier package stays.
    addCard(13, "03.08.2055");
    const auto refused = write(13);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Invalid);
    // A refused package leaves no VOKT13.PCK behind, not even a partial one.
    EXPECT_FALSE(fs::exists(out / "VOKT13.PCK"));
    // Document 14 has no card, so writing fails with NotFound.
    const auto missing = write(14);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(readFile(out / "VOKT12.PCK"), second);
    // Only VOKT12.PCK is left in the folder; the refused writes left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

TEST_F(ReportingPackageTest, PunctuationCodePage1125LacksComesAsItsPlainLookAlike)
{
    // Edits the organisation's single record in place, so each call replaces the value set before
    // it.
    const auto setOrg = [this](const char* field, const std::string& value) {
        org.first();
        ASSERT_TRUE(org.edit().ok());
        org.setText(field, value);
        ASSERT_TRUE(org.post().ok());
    };
    // The guillemets, en dash, ellipsis, apostrophe and typographic quotes here are expected back
    // as the ASCII quote, hyphen, three dots and apostrophe.
    setOrg("NAME", "ТОВ «Ґрунт» – філія…");
    setOrg("CHIEFACCFI", "Д’Артаньян");
    card.first();
    ASSERT_TRUE(card.edit().ok());
    card.setText("COMMENT", "„Перший“ — ”звітний”");
    ASSERT_TRUE(card.post().ok());
    addRow({"1", "1234567890", "1", "", "", "101", "", "", "", "0"});
    const auto file = write();
    ASSERT_TRUE(file.ok()) << file.error().message;
    const auto lines = readPackage(*file);
    for (const std::string expected :
         {"name ТОВ \"Ґрунт\" - філія...", "chief Д'Артаньян", "org NAME=ТОВ \"Ґрунт\" - філія...",
          "org CHIEFACCFI=Д'Артаньян", "rec 12 0 0 COMMENT=\"Перший\" - \"звітний\""})
        EXPECT_TRUE(has(lines, expected)) << expected;

    // A sign 1125 cannot hold refuses the package by name; the earlier one stays.
    const std::string before = readFile(*file);
    // Each case names a field, a value that has a sign with no plain look-alike or that no longer
    // fits once spelt out, and text the refusal must contain.
    struct Case {
        const char* field;
        std::string value;
        const char* says;
    };
    const Case cases[] = {
        {"SHORTNAME", "Ґрунт°", "Знак «°» поля SHORTNAME"},
        {"NAME", "ТОВ Ґрунт™", "Знак «™» поля NAME"},
        // The chief accountant's box is as wide as the field: "…" spelt out would not fit.
        {"CHIEFACCFI", std::string(50, 'x') + "…", "CHIEFACCFI"},
    };
    // Each refusal must leave the earlier package byte for byte. The field is then cleared, so the
    // next case fails only on its own value.
    for (const Case& c : cases) {
        setOrg(c.field, c.value);
        const auto refused = write();
        ASSERT_FALSE(refused.ok()) << c.field;
        EXPECT_EQ(refused.error().code, ErrorCode::Invalid);
        EXPECT_NE(refused.error().message.find(c.says), std::string::npos) << refused.error().message;
        EXPECT_EQ(readFile(*file), before) << c.field;
        setOrg(c.field, "");
    }
}

TEST(PackageChunks, AChunkIsStoredWhenDeflatingWouldNotShortenIt)
{
    // The fixed seed keeps the noise the same between runs; random bytes do not deflate any
    // shorter.
    std::mt19937 random(7);
    std::string noise(1000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // packChunk returns the two-byte method and the body with no length in front: method 0 and the
    // bytes as they are.
    const std::string stored = package_chunks::packChunk(noise);
    EXPECT_EQ(stored.substr(0, 2), std::string("\0\0", 2));
    EXPECT_EQ(stored.substr(2), noise);

    const std::string zeros(package_chunks::kChunkSize, '\0');
    // A chunk of zeros deflates far below its size and gets method 8, the raw deflate the reader
    // inflates.
    const std::string packed = package_chunks::packChunk(zeros);
    EXPECT_EQ(packed.substr(0, 2), std::string("\x08\0", 2));
    EXPECT_LT(packed.size(), 200u);

    // Every chunk carries its length; the last takes what is left.
    const std::string block = package_chunks::packBlock(noise + std::string(2 * package_chunks::kChunkSize, 'a'));
    std::vector<std::size_t> lengths;
    // Walks the two-byte little-endian lengths. Each length covers the method and the body, so the
    // next chunk starts 2 + length further on.
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t length =
            static_cast<unsigned char>(block[at]) | (static_cast<unsigned char>(block[at + 1]) << 8);
        lengths.push_back(length);
        at += 2 + length;
        ASSERT_LE(at, block.size());
    }
    // 1000 noise bytes plus two chunks' worth of letters fill two chunks and leave 1000 bytes for
    // a third.
    EXPECT_EQ(lengths.size(), 3u);
    // An empty input gives a block with no chunk at all.
    EXPECT_TRUE(package_chunks::packBlock("").empty());
}

// The block made as its data comes is the block of all the data at once, whatever pieces
// the data comes in: chunks cut across pieces, pieces ending on a chunk's edge, a stored
// (incompressible) chunk among deflated ones.
TEST(PackageChunks, TheBlockMadeInPiecesIsTheBlockOfTheWholeData)
{
    std::mt19937 random(11);
    std::string data;
    // Repetitive text deflates. The noise inserted at the first chunk's end fills the whole second
    // chunk, which is therefore stored.
    for (int i = 0; data.size() < 3 * package_chunks::kChunkSize + 1234; ++i)
        data += "rec " + std::to_string(i) + " 1234567890 " + std::to_string(random() % 100000) + ".00;";
    std::string noise(package_chunks::kChunkSize, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    data.insert(package_chunks::kChunkSize, noise);

    const std::size_t chunk = package_chunks::kChunkSize;
    // Piece sizes: single bytes, an odd size, a page, one under, exactly and one over a chunk, and
    // all the data in one piece or in a piece longer than the data.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, chunk - 1, chunk, chunk + 1,
                                    data.size(), data.size() + 1}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        PackageBlockWriter writer;
        // The last piece is shorter when the size does not divide the data, because substr clips
        // it.
        for (std::size_t at = 0; at < data.size(); at += piece)
            writer.append(std::string_view(data).substr(at, piece));
        EXPECT_EQ(writer.finish(), package_chunks::packBlock(data));
    }
    // Data that fills its chunks exactly, nothing, and a writer used again after finish().
    PackageBlockWriter writer;
    // Data that ends exactly on a chunk's edge must not produce an empty third chunk.
    writer.append(std::string_view(data).substr(0, 2 * chunk));
    EXPECT_EQ(writer.finish(), package_chunks::packBlock(std::string_view(data).substr(0, 2 * chunk)));
    // finish leaves the writer empty, so a second finish or an empty append gives an empty block,
    // and new data afterwards starts a fresh block.
    EXPECT_TRUE(writer.finish().empty());
    writer.append("");
    EXPECT_TRUE(writer.finish().empty());
    writer.append("abc");
    EXPECT_EQ(writer.finish(), package_chunks::packBlock("abc"));
}

TEST(PackagePlace, TheFolderIsTheVolumesPackageFolderOrADisketteRoot)
{
    TempDir root;
    struct Case {
        const char* name;
        fs::path folder;
    };
    // A one-letter name in either case means the volume root itself. Any other name, the empty one
    // included, puts packages in VOKT_PCK under the root.
    const Case cases[] = {
        {"A", root.path()},
        {"a", root.path()},
        {"DATA", root.path() / "VOKT_PCK"},
        {"AB", root.path() / "VOKT_PCK"},
        {"", root.path() / "VOKT_PCK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packageFolder(PackagePlace{c.name, root.path()}), c.folder) << c.name;
    // The file name is VOKT, then the document number, then .PCK.
    EXPECT_EQ(packageFileName(12), "VOKT12.PCK");

    // Listing makes nothing; preparing makes the folder.
    const PackagePlace usb{"USB", root.path() / "media" / "usb"};
    // Listing a folder that does not exist returns nothing and creates nothing.
    EXPECT_TRUE(packageFolderFiles(usb).empty());
    EXPECT_FALSE(fs::exists(root.path() / "media"));
    // preparePackageFolder creates the whole path, the volume folder included.
    const auto folder = preparePackageFolder(usb);
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(*folder, root.path() / "media" / "usb" / "VOKT_PCK");
    std::ofstream(*folder / "VOKT2.PCK") << "x";
    std::ofstream(*folder / "VOKT12.PCK") << "x";
    fs::create_directory(*folder / "old");
    // Only files are listed, so the "old" folder is left out. Names sort as strings, which puts
    // VOKT12 before VOKT2.
    EXPECT_EQ(packageFolderFiles(usb), (std::vector<std::string>{"VOKT12.PCK", "VOKT2.PCK"}));
}

}  // namespace
}  // namespace zvit::test

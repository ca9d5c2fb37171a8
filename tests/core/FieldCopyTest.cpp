// Copying records between tables of different layouts by field name.
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/FieldCopy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace zvit {
namespace {

// Each test gets its own temporary folder and a database on a fixed clock, so time-stamped results
// repeat from run to run.
class FieldCopyTest : public ::testing::Test {
protected:
    // Creates the table in the temporary folder and opens a cursor on it; failures are recorded
    // without stopping the test.
    DbfCursor make(const std::string& name, const std::vector<DbfFieldSpec>& fields)
    {
        EXPECT_TRUE(DbfTable::create(dir / name, fields).ok());
        auto c = DbfCursor::open(db, dir.path(), name);
        EXPECT_TRUE(c.ok());
        return std::move(*c);
    }

    test::TempDir dir;
    // Declared before db, which takes the clock when it is built: members are built in declaration
    // order, so the clock must come first.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database db{clock};
};

// The target orders its fields differently and spells AMOUNT where the source has amount, so
// matching goes by name regardless of case.
TEST_F(FieldCopyTest, ValuesCrossKindsAndWidthsByName)
{
    DbfCursor from = make("from.dbf", {{"NAME", FieldKind::Character, 12}, {"amount", FieldKind::Numeric, 15, 2},
                                       {"COUNT", FieldKind::Character, 6}, {"BORN", FieldKind::Date, 8},
                                       {"DAYTEXT", FieldKind::Character, 10}, {"SAME", FieldKind::Numeric, 5},
                                       {"GONE", FieldKind::Numeric, 3}, {"NOTE", FieldKind::Character, 4}});
    DbfCursor to = make("to.dbf", {{"SAME", FieldKind::Numeric, 5}, {"NAME", FieldKind::Character, 8},
                                   {"AMOUNT", FieldKind::Numeric, 12, 1}, {"COUNT", FieldKind::Numeric, 4},
                                   {"BORN", FieldKind::Character, 10}, {"DAYTEXT", FieldKind::Date, 8},
                                   {"GONE", FieldKind::Numeric, 3}, {"NOTE", FieldKind::Character, 4}});
    from.append();
    from.setText("NAME", "Ґалаґан Олесь");
    from.setText("AMOUNT", "1234.56");
    from.setText("COUNT", " 42");
    from.setText("BORN", "05.01.1970");
    from.setText("DAYTEXT", "20110930");
    from.setInteger("SAME", -17);
    from.setNull("GONE");
    ASSERT_TRUE(from.post().ok());

    // The table name given here is the one a refusal names, as the next test's message shows.
    auto copy = FieldCopy::byName(from.fields(), to.fields(), "to.dbf");
    ASSERT_TRUE(copy.ok()) << copy.error().message;
    to.append();
    // GONE and NOTE are filled first so the checks below show that apply writes the source's empty
    // values over them instead of leaving the target's.
    to.setText("GONE", "9");
    to.setText("NOTE", "was");
    copy->apply(from.current(), to);
    ASSERT_TRUE(to.post().ok());
    EXPECT_EQ(to.text("NAME"), "Ґалаґан");  // cut to the width, bytes as stored
    EXPECT_EQ(to.text("AMOUNT"), "1234.6");  // rounded half away from zero
    EXPECT_EQ(to.integer("COUNT"), 42);
    EXPECT_EQ(to.text("BORN"), "05.01.1970");
    // The eight-character text 20110930 is read as year, month and day and lands in the date field
    // as 30 September 2011.
    EXPECT_EQ(to.text("DAYTEXT"), "30.09.2011");
    EXPECT_EQ(to.integer("SAME"), -17);
    EXPECT_TRUE(to.isNull("GONE"));  // empty stays empty
    EXPECT_TRUE(to.isNull("NOTE"));
}

TEST_F(FieldCopyTest, AMissingTargetFieldOrAValueThatCannotFitIsRefused)
{
    DbfCursor from = make("from.dbf", {{"TMP", FieldKind::Character, 4}, {"EXTRA", FieldKind::Character, 4},
                                       {"N", FieldKind::Numeric, 10}, {"T", FieldKind::Character, 5}});
    DbfCursor to = make("to.dbf", {{"N", FieldKind::Numeric, 3}, {"T", FieldKind::Numeric, 3}});
    // Only tmp is skipped, and it matches TMP despite its case, so EXTRA has no counterpart and
    // byName refuses with NotFound before any record is copied.
    auto missing = FieldCopy::byName(from.fields(), to.fields(), "to.dbf", std::vector<std::string_view>{"tmp"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "Поле EXTRA не знайдено в таблиці to.dbf.");

    const std::vector<std::string_view> skip{"TMP", "EXTRA"};
    auto copy = FieldCopy::byName(from.fields(), to.fields(), "to.dbf", skip);
    ASSERT_TRUE(copy.ok());
    // 12345 is too wide for the three-wide N, and abc is no number for the numeric T; apply
    // signals both by throwing DbfError.
    for (const auto& [n, t] : {std::pair{"12345", "1"}, std::pair{"1", "abc"}}) {
        from.append();
        from.setText("N", n);
        from.setText("T", t);
        ASSERT_TRUE(from.post().ok());
        to.append();
        EXPECT_THROW(copy->apply(from.current(), to), DbfError) << n << " " << t;
        to.cancel();
    }
}

}  // namespace
}  // namespace zvit

#pragma once

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Prompter.h"
#include "editing/BenefitPairs.h"
#include "editing/ColumnTotals.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zvit::test {

// A prompter that records what the bulk commands show and can fail on a given progress
// step, as a write would midway. Questions take the queued answers, else No.
class RecordingPrompter final : public Prompter {
public:
    void inform(const Message& message) override { shown.push_back(message); }
    Button ask(const Message& message) override
    {
        asked.push_back(message);
        if (answers.empty())
            return Button::No;
        const Button b = answers.front();
        answers.pop_front();
        return b;
    }
    void beginProgress(const std::string& text, int maximum) override
    {
        ++depth;
        progress.push_back(text + "/" + std::to_string(maximum));
    }
    void setProgressText(const std::string& text) override { progress.push_back(text); }
    void setProgress(int position) override
    {
        if (onStep)
            onStep(position);
    }
    void endProgress() override { --depth; }

    std::vector<Message> shown;
    std::vector<Message> asked;
    std::deque<Button> answers;
    std::vector<std::string> progress;  // "text/maximum" per window, in order
    int depth = 0;                      // progress windows open
    std::function<void(int)> onStep;
};

// Document 7 of the first quarter of 2011: a rows file made from the shipped template,
// the persons table and the template itself in one data folder, the row reactions over
// them, and the usual pairs of signs (101 admits 0 to 4, every other sign only 0).
class RowsDocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"EmptyDoc", "PhysPersons", "Card"}) {
            const fs::path fields = fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / (std::string(table) + ".fields");
            auto built = buildTable(fields, std::nullopt, dir / (std::string(table) + ".dbf"), clock);
            ASSERT_TRUE(built.ok()) << built.error().message;
        }
        fs::copy_file(dir / "EmptyDoc.dbf", dir / "7.dbf");
        rows = *DbfCursor::open(db, dir.path(), "7.dbf");
        persons = *DbfCursor::open(db, dir.path(), "PhysPersons.dbf");
        context.year = 2011;
        context.quarter = 1;
        reactions.setDocument(7, "12345678", context);
        reactions.setCallbacks({{}, [this] { ++modifiedMarked; }});
    }

    void setContext(const RowContext& c)
    {
        context = c;
        reactions.setContext(c);
    }

    // A row written straight into the table, field by field: numbers and texts as text,
    // dates as "dd.mm.yyyy".
    void addRow(const std::vector<std::pair<const char*, std::string>>& values)
    {
        rows.append();
        for (const auto& [field, value] : values) {
            if (std::string(field).rfind("D_", 0) == 0)
                rows.setDate(field, parseShortDate(value));
            else
                rows.setText(field, value);
        }
        ASSERT_TRUE(rows.post().ok());
    }

    void addPerson(const std::string& num, const std::string& name)
    {
        persons.append();
        persons.setText("NUM", num);
        persons.setText("NAME", name);
        ASSERT_TRUE(persons.post().ok());
    }

    // One field of every row the data set shows, as text.
    std::vector<std::string> column(const char* field)
    {
        std::vector<std::string> values;
        const int f = rows.field(field);
        for (int i = 0; i < rows.recordCount(); ++i)
            values.push_back(rows.recordAt(i).text(f));
        return values;
    }

    AmountTotals recounted()
    {
        ColumnTotals fresh;
        fresh.recount(rows);
        return fresh.totals();
    }

    static BenefitPairs usualPairs()
    {
        std::vector<std::pair<int, int>> pairs = {{101, 0}, {101, 1}, {101, 2}, {101, 3}, {101, 4}};
        for (int sign = 102; sign <= 185; ++sign)
            pairs.emplace_back(sign, 0);
        return BenefitPairs::fromPairs(pairs);
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database db{clock};
    DbfCursor rows;
    DbfCursor persons;
    PersonNames names;
    RowContext context;
    RowReactions reactions{rows, names};
    RecordingPrompter prompter;
    int modifiedMarked = 0;
};

}  // namespace zvit::test

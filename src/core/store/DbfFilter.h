#pragma once

#include "common/Result.h"
#include "store/DbfField.h"
#include "store/FieldValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace zvit {

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct Condition {
    std::string field;
    CompareOp op = CompareOp::Equal;
    FieldValue value;
};

// A row filter: conditions that must all hold. It is data, never an expression
// that text can change: a value is compared with a field and nothing else, whatever
// characters it holds. Dates compare as dates; an empty date field passes only "<>"
// against a date (and "=" against no value); an empty number counts as 0.
class DbfFilter {
public:
    DbfFilter() = default;

    DbfFilter& where(std::string field, CompareOp op, FieldValue value);
    const std::vector<Condition>& conditions() const { return m_conditions; }
    bool empty() const { return m_conditions.empty(); }

    // Reads the written forms "PERIOD=3", " NUM>=100", " TIN='123'", " D_PRIYN>01.02.2011"
    // and such parts joined by AND. Values are numbers, quoted texts or dates; a quote
    // inside a quoted text is written twice.
    static Result<DbfFilter> parse(std::string_view text);
    // The written form, for display.
    std::string text() const;

    bool operator==(const DbfFilter&) const = default;

private:
    std::vector<Condition> m_conditions;
};

// A filter checked against the fields of one table, ready to test records.
class CompiledFilter {
public:
    CompiledFilter() = default;
    static Result<CompiledFilter> compile(const DbfFilter& filter, const std::vector<DbfField>& fields,
                                          const std::string& tableName);
    bool empty() const { return m_tests.empty(); }
    bool matches(std::string_view record) const;

private:
    struct Test {
        DbfField field;
        CompareOp op;
        // Exactly one of these is used, by the field's kind.
        double number = 0;
        std::string bytes;  // Windows-1251, without trailing spaces
        std::int32_t day = 0;
        bool flag = false;
        bool noDate = false;  // a date field compared with no value
    };
    std::vector<Test> m_tests;
};

}  // namespace zvit

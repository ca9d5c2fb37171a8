/*
 * Reads filter text into conditions, writes them back out, and checks them against table records.
 * DbfFilter::parse runs a small hand-written parser that turns text such as PERIOD=3 AND TIN='123'
 * into a list of conditions, and text() rebuilds that form with describe. CompiledFilter::compile
 * matches each condition to a table field, converts its value once into the form that field's kind
 * compares (number, Windows-1251 bytes, day serial or flag), and refuses values the kind cannot
 * take. matches() cuts each field's bytes from a raw record and requires every test to pass.
 */
#include "store/DbfFilter.h"

#include "common/CodePage.h"
#include "store/FieldCodec.h"

#include <charconv>
#include <cstdio>

namespace zvit {

// Gives the written form of a value, used by text() and by error messages. An empty value gives an
// empty string, and a double keeps up to 15 significant digits. A text is put in single quotes
// with each inner quote doubled, so it's becomes 'it''s', which parse reads back as the same text.
std::string describe(const FieldValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(long long v) const { return std::to_string(v); }
        std::string operator()(double v) const
        {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            return buf;
        }
        std::string operator()(const std::string& v) const
        {
            std::string out = "'";
            for (char c : v) {
                out += c;
                if (c == '\'')
                    out += '\'';
            }
            return out + "'";
        }
        std::string operator()(const Date& v) const { return formatShortDate(v); }
        // .T. and .F. are the dBase logical literals that parseValue also accepts.
        std::string operator()(bool v) const { return v ? ".T." : ".F."; }
    };
    return std::visit(Visitor{}, value);
}

namespace {

const char* opText(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal: return "=";
    case CompareOp::NotEqual: return "<>";
    case CompareOp::Less: return "<";
    case CompareOp::LessOrEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterOrEqual: return ">=";
    }
    // Reached only for a value outside the enumeration, since the switch covers each named
    // operator.
    return "=";
}

// Builds all six operators from == and < alone, so any type with those two works; LessOrEqual is
// !(b < a), which for a=3, b=3 gives true.
template <class T>
bool compare(const T& a, CompareOp op, const T& b)
{
    switch (op) {
    case CompareOp::Equal: return a == b;
    case CompareOp::NotEqual: return !(a == b);
    case CompareOp::Less: return a < b;
    case CompareOp::LessOrEqual: return !(b < a);
    case CompareOp::Greater: return b < a;
    case CompareOp::GreaterOrEqual: return !(a < b);
    }
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads the text left to right with a single position m_pos; it holds only a view, so the text
// must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Text that is empty or only spaces gives an empty filter, which passes every record. After
    // each condition only the end of text or the word AND may follow, and anything else stops with
    // an error, so one bad part rejects the whole filter.
    Result<DbfFilter> run()
    {
        DbfFilter filter;
        skipSpaces();
        if (atEnd())
            return filter;
        while (true) {
            auto condition = parseCondition();
            if (!condition)
                return condition.error();
            filter.where(condition->field, condition->op, condition->value);
            skipSpaces();
            if (atEnd())
                return filter;
            // AND is matched without regard to case and must not run into a name, so "and" is
            // taken but "ANDX" is not.
            if (!takeWord("AND"))
                return fail("очікується AND");
        }
    }

private:
    // A field name is a run of ASCII letters, digits and underscores; whether the table has it is
    // checked only by compile.
    Result<Condition> parseCondition()
    {
        skipSpaces();
        const std::size_t start = m_pos;
        while (!atEnd() && isNameChar(m_text[m_pos]))
            ++m_pos;
        if (m_pos == start)
            return fail("очікується ім'я поля");
        Condition c;
        c.field = std::string(m_text.substr(start, m_pos - start));
        skipSpaces();
        // Two-character signs are tried before their one-character prefixes, so "<=" is not read
        // as "<" followed by a value starting with "="; "#" is a second spelling of not equal.
        if (take("<>") || take("#"))
            c.op = CompareOp::NotEqual;
        else if (take("<="))
            c.op = CompareOp::LessOrEqual;
        else if (take(">="))
            c.op = CompareOp::GreaterOrEqual;
        else if (take("<"))
            c.op = CompareOp::Less;
        else if (take(">"))
            c.op = CompareOp::Greater;
        else if (take("="))
            c.op = CompareOp::Equal;
        else
            return fail("очікується знак порівняння");
        skipSpaces();
        auto value = parseValue();
        if (!value)
            return value.error();
        c.value = std::move(*value);
        return c;
    }

    // A quoted value may use either quote sign and ends at the same sign; that sign written twice
    // stands for one, so "a""b" gives a"b. An unquoted value runs to the next whitespace and is
    // tried, in order, as a logical, a date, a whole number and a real number.
    Result<FieldValue> parseValue()
    {
        if (atEnd())
            return fail("очікується значення");
        const char q = m_text[m_pos];
        if (q == '\'' || q == '"') {
            ++m_pos;
            std::string out;
            while (true) {
                if (atEnd())
                    return fail("незакриті лапки");
                const char c = m_text[m_pos++];
                if (c == q) {
                    if (!atEnd() && m_text[m_pos] == q) {
                        out += q;
                        ++m_pos;
                        continue;
                    }
                    return FieldValue{out};
                }
                out += c;
            }
        }
        const std::size_t start = m_pos;
        while (!atEnd() && !isSpace(m_text[m_pos]))
            ++m_pos;
        const std::string_view word = m_text.substr(start, m_pos - start);
        if (word == ".T." || word == ".t.")
            return FieldValue{true};
        if (word == ".F." || word == ".f.")
            return FieldValue{false};
        // Only a word with at least two dots is tried as a date, so 01.02.2011 becomes a date
        // while 2.5 goes on to the number checks; a two-dot word that is no date falls through to
        // them too and then fails.
        if (word.find('.') != std::string_view::npos && word.find('.') != word.rfind('.')) {
            if (auto d = parseShortDate(word))
                return FieldValue{*d};
        }
        // Each conversion must consume the whole word: 12 gives an integer, while 12.5 fails as an
        // integer because the parse stops at the dot, then succeeds as a double. 1e3 gives the
        // double 1000, and a whole number too large for long long also ends up as a double.
        long long whole = 0;
        auto [p1, e1] = std::from_chars(word.data(), word.data() + word.size(), whole);
        if (e1 == std::errc() && p1 == word.data() + word.size())
            return FieldValue{whole};
        double number = 0;
        auto [p2, e2] = std::from_chars(word.data(), word.data() + word.size(), number);
        if (e2 == std::errc() && p2 == word.data() + word.size())
            return FieldValue{number};
        return fail("незрозуміле значення \"" + std::string(word) + "\"");
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipSpaces()
    {
        while (!atEnd() && isSpace(m_text[m_pos]))
            ++m_pos;
    }
    bool take(std::string_view token)
    {
        if (m_text.substr(m_pos, token.size()) != token)
            return false;
        m_pos += token.size();
        return true;
    }
    bool takeWord(std::string_view word)
    {
        // substr stops at the end of the text, so a tail shorter than the word simply does not
        // match.
        if (upperCp1251(m_text.substr(m_pos, word.size())) != word)
            return false;
        const std::size_t after = m_pos + word.size();
        if (after < m_text.size() && isNameChar(m_text[after]))
            return false;
        m_pos = after;
        return true;
    }
    // Every message quotes the whole filter text so the user sees which filter failed.
    Error fail(const std::string& why) const
    {
        return makeError(ErrorCode::Invalid, "Помилка в умові відбору \"" + std::string(m_text) + "\": " + why);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// Returns the filter itself so calls can be chained; conditions keep the order they were added in,
// and all must hold.
DbfFilter& DbfFilter::where(std::string field, CompareOp op, FieldValue value)
{
    m_conditions.push_back(Condition{std::move(field), op, std::move(value)});
    return *this;
}

Result<DbfFilter> DbfFilter::parse(std::string_view text) { return Parser(text).run(); }

// Each part is preceded by a space and parts are joined by " AND", so two conditions give "
// PERIOD=3 AND NUM>=100" with a leading space, a shape parse accepts.
std::string DbfFilter::text() const
{
    std::string out;
    for (const auto& c : m_conditions) {
        if (!out.empty())
            out += " AND";
        out += " " + c.field + opText(c.op) + describe(c.value);
    }
    return out;
}

// Field names compare after upper-casing in Windows-1251; when several fields match, the loop
// keeps the last. A missing field gives NotFound naming the table, and a value the field's kind
// cannot compare gives Invalid. Either stops the whole compile, so a compiled filter holds one
// test per condition.
Result<CompiledFilter> CompiledFilter::compile(const DbfFilter& filter, const std::vector<DbfField>& fields,
                                               const std::string& tableName)
{
    CompiledFilter compiled;
    for (const auto& c : filter.conditions()) {
        const std::string wanted = upperCp1251(c.field);
        const DbfField* field = nullptr;
        for (const auto& f : fields) {
            if (upperCp1251(f.name) == wanted)
                field = &f;
        }
        if (!field)
            return makeError(ErrorCode::NotFound, "Поле " + c.field + " не знайдено в таблиці " + tableName);
        Test t{*field, c.op, 0, {}, 0, false, false};
        auto refuse = [&] {
            return makeError(ErrorCode::Invalid,
                             "Значення " + describe(c.value) + " не можна порівняти з полем " + field->name);
        };
        switch (field->kind) {
        case FieldKind::Numeric:
        case FieldKind::Float:
            // Numeric fields take whole and real numbers, or text that field_codec::number reads;
            // logical, date and empty values are refused.
            if (auto i = std::get_if<long long>(&c.value))
                t.number = static_cast<double>(*i);
            else if (auto d = std::get_if<double>(&c.value))
                t.number = *d;
            else if (auto s = std::get_if<std::string>(&c.value)) {
                auto n = field_codec::number(*s);
                if (!n)
                    return refuse();
                t.number = *n;
            } else
                return refuse();
            break;
        case FieldKind::Character:
            // A text is converted from UTF-8 to Windows-1251 and passed through field_codec::text,
            // as the stored bytes are in matches, so both sides have the same form. Other values
            // compare by their written form, e.g. 3 against the text 3 and true against .T.; an
            // empty value leaves the key empty.
            if (auto s = std::get_if<std::string>(&c.value))
                t.bytes = std::string(field_codec::text(utf8ToCp1251(*s)));
            else if (!std::holds_alternative<std::monostate>(c.value))
                t.bytes = std::string(field_codec::text(utf8ToCp1251(describe(c.value))));
            break;
        // A date field takes a date, a text in short date form, or no value, which sets noDate for
        // the empty-date rule in matches; numbers and logicals are refused.
        case FieldKind::Date:
            if (auto d = std::get_if<Date>(&c.value))
                t.day = daySerial(*d);
            else if (auto s = std::get_if<std::string>(&c.value)) {
                auto d = parseShortDate(*s);
                if (!d)
                    return refuse();
                t.day = daySerial(*d);
            } else if (std::holds_alternative<std::monostate>(c.value))
                t.noDate = true;
            else
                return refuse();
            break;
        case FieldKind::Logical:
            if (auto b = std::get_if<bool>(&c.value))
                t.flag = *b;
            else
                return refuse();
            break;
        }
        compiled.m_tests.push_back(std::move(t));
    }
    return compiled;
}

// Tests run in order and the first failing one rejects the record, so an empty compiled filter
// passes every record. The record is the raw stored image, which field_codec::slice cuts by each
// field's offset and length.
bool CompiledFilter::matches(std::string_view record) const
{
    for (const auto& t : m_tests) {
        const std::string_view bytes = field_codec::slice(record, t.field);
        bool pass = false;
        switch (t.field.kind) {
        case FieldKind::Numeric:
        case FieldKind::Float:
            // A field whose bytes field_codec::number cannot read counts as 0, so a blank field
            // passes NUM<5 and fails NUM>0.
            pass = compare(field_codec::number(bytes).value_or(0.0), t.op, t.number);
            break;
        case FieldKind::Character:
            // Texts compare byte by byte in Windows-1251 codes, after field_codec::text on the
            // stored side.
            pass = compare(field_codec::text(bytes), t.op, std::string_view(t.bytes));
            break;
        case FieldKind::Date: {
            // A field without a date is no earlier or later than any date: it differs from each.
            const auto d = field_codec::date(bytes);
            // With one side missing only <> passes, and with both missing only = passes; so a
            // blank field fails D>01.02.2011 but passes D<>01.02.2011.
            if (!d || t.noDate)
                pass = (!d && t.noDate) ? t.op == CompareOp::Equal : t.op == CompareOp::NotEqual;
            else
                pass = compare(daySerial(*d), t.op, t.day);
            break;
        }
        case FieldKind::Logical:
            // A logical byte that cannot be read counts as false.
            pass = compare(field_codec::logical(bytes).value_or(false), t.op, t.flag);
            break;
        }
        if (!pass)
            return false;
    }
    return true;
}

}  // namespace zvit

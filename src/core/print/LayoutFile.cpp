/*
 * Reads and writes the printed form's text layout. parse splits the UTF-8 text into lines and
 * keeps "#" lines as comments for the statement below them. It tokenizes every other line and
 * hands the tokens to pageLine, band or box, which check each value against fixed bounds and throw
 * LineError; parse turns the first LineError into a Damaged result naming the line. format writes
 * the layout back in its normal form, with measures in hundredths and defaults left out. read
 * decodes Windows-1251 before parsing, and write refuses text Windows-1251 cannot hold and parses
 * its own output before it writes the file.
 */
#include "print/LayoutFile.h"

#include "common/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace zvit::layout_file {

namespace {

// The only version parse accepts on the "layout" line, and the one format always writes.
constexpr int kVersion = 1;
// Upper bound of cells= on a text box; whole() also refuses 0, so the range is 1 to 40.
constexpr int kMostCells = 40;
// Upper bounds, as the designer offers them: no paper, band or box is larger than a metre,
// no font larger than 72 points, no line thicker than a centimetre. Without them a slip of
// the pen (height=1e12) would have the pages drawn for ever.
constexpr double kMostMillimetres = 1000;
constexpr double kMostPoints = 72;
constexpr double kMostLineWidth = 10;

// One word of a statement: a bare word, key=value, or a quoted text.
struct Token {
    std::string key;    // empty for a bare word or a quoted text
    std::string value;  // unquoted
    // Set only when the whole token is a quoted text; key="..." keeps it false, so box() never
    // takes such a value for the box's text.
    bool quoted = false;
};

// Thrown by every check in this file for a fault in one line; parse catches it and adds the file's
// label and the line number, so the message carries neither.
class LineError {
public:
    explicit LineError(std::string what) : m_what(std::move(what)) {}
    const std::string& what() const { return m_what; }

private:
    std::string m_what;
};

std::string quoteWord(std::string_view word)
{
    return "«" + std::string(word) + "»";
}

// Reads a quoted text starting at the quote; moves i past the closing quote.
std::string readQuoted(std::string_view line, std::size_t& i)
{
    std::string out;
    // Steps over the opening quote; i must point at it on entry.
    ++i;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"')
            return out;
        if (c == '\\' && i < line.size()) {
            const char e = line[i++];
            out += e == 'n' ? '\n' : e;
        } else {
            out += c;
        }
    }
    // A quoted text never runs on to the next line.
    throw LineError("незакрита лапка");
}

std::vector<Token> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (true) {
        // Only spaces and tabs separate tokens; any other character belongs to a word.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        Token t;
        if (line[i] == '"') {
            t.value = readQuoted(line, i);
            t.quoted = true;
        } else {
            const std::size_t start = i;
            // A word also stops at '=' and '"', so x=5 splits into key "x" and value "5".
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != '"')
                ++i;
            const std::string word(line.substr(start, i - start));
            if (i < line.size() && line[i] == '=') {
                ++i;
                t.key = word;
                // For example a line holding "=5" or " =5".
                if (t.key.empty())
                    throw LineError("знак «=» без назви параметра");
                if (i < line.size() && line[i] == '"') {
                    t.value = readQuoted(line, i);
                } else {
                    // An unquoted value runs to the next space or tab and may hold '=':
                    // when=frClientDataSet2.X=0 gives key "when" and value "frClientDataSet2.X=0".
                    const std::size_t from = i;
                    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                        ++i;
                    t.value = std::string(line.substr(from, i - from));
                }
            } else {
                // A quote straight after a word, as in abc"d", is refused rather than read as two
                // tokens.
                if (i < line.size() && line[i] == '"')
                    throw LineError("лапка посеред слова " + quoteWord(word));
                t.value = word;
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

std::string bound(double value)
{
    char buffer[32];
    // "%g" prints the bound in its shortest form: 1000 as "1000", 72 as "72".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

double number(const Token& t, double least, double most)
{
    double value = 0;
    const char* begin = t.value.data();
    const char* end = begin + t.value.size();
    // from_chars reads '.' as the decimal point whatever the locale and takes no leading '+'; ptr
    // != end refuses trailing text such as "5mm", and isfinite refuses "inf" and "nan".
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || t.value.empty() || !std::isfinite(value))
        throw LineError("значення " + quoteWord(t.value) + " параметра " + t.key + " не є числом");
    // The file keeps hundredths, so the layout holds what the designer will write back: a
    // band of 0.001 mm would be written as 0 and never read again.
    value = std::round(value * 100) / 100;
    // Bounds are checked after rounding: size=0.996 rounds to 1 and passes the least of 1, while
    // height=0.004 rounds to 0.
    if (value < least)
        throw LineError("значення " + t.key + "=" + t.value + " замале");
    if (value > most)
        throw LineError("значення " + t.key + "=" + t.value + " завелике (найбільше " + bound(most) + ")");
    return value;
}

// Like number() but for an int, with no rounding: "10.0" stops at '.' and is refused, and a value
// outside int makes from_chars fail.
int whole(const Token& t, int least, int most)
{
    int value = 0;
    const char* begin = t.value.data();
    const char* end = begin + t.value.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || t.value.empty())
        throw LineError("значення " + quoteWord(t.value) + " параметра " + t.key + " не є цілим числом");
    if (value < least || value > most)
        throw LineError("значення " + t.key + "=" + t.value + " поза межами " + std::to_string(least) + "…" +
                        std::to_string(most));
    return value;
}

// Ends every caller's final else by throwing. Bare words and quoted texts have an empty key, so
// they are named by their value.
[[noreturn]] void unknownKey(const Token& t)
{
    if (t.key.empty())
        throw LineError("невідоме слово " + quoteWord(t.value));
    throw LineError("невідомий параметр " + quoteWord(t.key));
}

bool isSource(std::string_view name)
{
    return name == "frClientDataSet1" || name == "frClientDataSet2";
}

// Every "[...]" of a text must name a page variable or a field of one of the two sources.
void checkPlaceholders(std::string_view text)
{
    std::size_t i = 0;
    while ((i = text.find('[', i)) != std::string_view::npos) {
        const std::size_t close = text.find(']', i);
        if (close == std::string_view::npos)
            throw LineError("незакрита дужка «[» у тексті");
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const std::size_t dot = inside.find('.');
        const bool page = inside == "PAGE" || inside == "PAGES";
        // "[PAGE]" and "[frClientDataSet1.NAME]" pass; "[frClientDataSet1.]" fails because the dot
        // is last, and "[NAME]" fails for having no dot.
        if (!page && (dot == std::string_view::npos || !isSource(inside.substr(0, dot)) || dot + 1 == inside.size()))
            throw LineError("невідоме поле " + quoteWord("[" + std::string(inside) + "]") +
                            " (є [PAGE], [PAGES], [frClientDataSet1.ПОЛЕ], [frClientDataSet2.ПОЛЕ])");
        i = close + 1;
    }
}

BoxCondition condition(const Token& t)
{
    BoxCondition c;
    std::string_view v = t.value;
    // "!=" is looked for first; searching for '=' alone would find the '=' of "!=" and leave the
    // '!' at the end of the field name.
    std::size_t eq = v.find("!=");
    std::size_t valueAt = eq + 2;
    if (eq == std::string_view::npos) {
        eq = v.find('=');
        valueAt = eq + 1;
    } else {
        c.notEqual = true;
    }
    const std::size_t dot = v.find('.');
    // frClientDataSet2.SETPORTION!=0 gives source frClientDataSet2, field SETPORTION, value "0"
    // and notEqual. A dot that appears only in the value, as in X=a.b, puts dot after eq and is
    // refused; an empty value after '=' is allowed.
    if (eq == std::string_view::npos || dot == std::string_view::npos || dot > eq || !isSource(v.substr(0, dot)) ||
        dot + 1 == eq)
        throw LineError("умова " + quoteWord(t.value) + " має бути виду frClientDataSet2.ПОЛЕ=ЗНАЧЕННЯ");
    c.source = std::string(v.substr(0, dot));
    c.field = std::string(v.substr(dot + 1, eq - dot - 1));
    c.value = std::string(v.substr(valueAt));
    return c;
}

BoxFrame frame(const Token& t)
{
    BoxFrame f;
    if (t.value == "none")
        return f;
    // Letters may come in any order and repeat ("tl" is the same as "lt"); an empty value sets no
    // side and raises no error.
    for (char c : t.value) {
        bool* side = c == 'l' ? &f.left : c == 't' ? &f.top : c == 'r' ? &f.right : c == 'b' ? &f.bottom : nullptr;
        if (!side)
            throw LineError("рамка " + quoteWord(t.value) + ": можна none або літери l, t, r, b");
        *side = true;
    }
    return f;
}

LayoutBox box(const std::vector<Token>& tokens, BoxKind kind)
{
    LayoutBox b;
    b.kind = kind;
    bool hasText = false;
    // Token 0 is the statement word ("text" or "line"). A key given twice keeps its last value.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const std::string& k = t.key;
        // Only a text box takes a quoted word as its text; on a line box the word falls through to
        // unknownKey.
        if (t.quoted && k.empty() && kind == BoxKind::Text) {
            if (hasText)
                throw LineError("два тексти в одній рамці");
            checkPlaceholders(t.value);
            b.text = t.value;
            hasText = true;
        } else if (k == "x" || k == "y") {
            (k == "x" ? b.x : b.y) = number(t, 0, kMostMillimetres);
        } else if (k == "w" || k == "h") {
            (k == "w" ? b.w : b.h) = number(t, kind == BoxKind::Line ? -kMostMillimetres : 0, kMostMillimetres);
        } else if (k == "width") {
            // Applies to both kinds: a line's thickness, and the stroke of a text box's frame or
            // cells.
            b.lineWidth = number(t, 0, kMostLineWidth);
        } else if (kind == BoxKind::Text && k == "size") {
            b.fontSize = number(t, 1, kMostPoints);
        } else if (kind == BoxKind::Text && k == "align") {
            if (t.value == "left" || t.value == "center" || t.value == "right")
                b.align = t.value == "left" ? HAlign::Left : t.value == "center" ? HAlign::Center : HAlign::Right;
            else
                throw LineError("align може бути left, center або right");
        } else if (kind == BoxKind::Text && k == "valign") {
            if (t.value == "top" || t.value == "middle" || t.value == "bottom")
                b.valign = t.value == "top" ? VAlign::Top : t.value == "middle" ? VAlign::Middle : VAlign::Bottom;
            else
                throw LineError("valign може бути top, middle або bottom");
        } else if (kind == BoxKind::Text && k == "frame") {
            b.frame = frame(t);
        } else if (kind == BoxKind::Text && k == "cells") {
            b.cells = whole(t, 1, kMostCells);
        } else if (kind == BoxKind::Text && k == "when") {
            b.condition = condition(t);
        } else if (kind == BoxKind::Text && k.empty() && !t.quoted &&
                   (t.value == "bold" || t.value == "italic" || t.value == "wrap")) {
            (t.value == "bold" ? b.bold : t.value == "italic" ? b.italic : b.wrap) = true;
        } else {
            unknownKey(t);
        }
    }
    return b;
}

// Keys may come in any order; each given key replaces the page's current value.
void pageLine(const std::vector<Token>& tokens, LayoutPage& page)
{
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.key == "width")
            page.width = number(t, 10, kMostMillimetres);
        else if (t.key == "height")
            page.height = number(t, 10, kMostMillimetres);
        else if (t.key == "left")
            page.left = number(t, 0, kMostMillimetres);
        else if (t.key == "top")
            page.top = number(t, 0, kMostMillimetres);
        else if (t.key == "right")
            page.right = number(t, 0, kMostMillimetres);
        else if (t.key == "bottom")
            page.bottom = number(t, 0, kMostMillimetres);
        else if (t.key == "font" && !t.value.empty())
            page.font = t.value;
        else if (t.key == "size")
            page.fontSize = number(t, 1, kMostPoints);
        else
            unknownKey(t);
    }
    // Checked after every key has been read. width=210 with left=10 right=10 leaves 190 mm and
    // passes; left=150 right=60 uses all 210 and is refused.
    if (page.left + page.right >= page.width || page.top + page.bottom >= page.height)
        throw LineError("поля не залишають місця на сторінці");
}

LayoutBand band(const std::vector<Token>& tokens, const ReportLayout& layout)
{
    // The second token must be a bare word naming the kind.
    if (tokens.size() < 2 || !tokens[1].key.empty() || tokens[1].quoted)
        throw LineError("після band має йти вид смуги: page-header, title, column-header, row, totals, summary, "
                        "page-footer");
    LayoutBand b;
    if (!bandFromWord(tokens[1].value, b.kind))
        throw LineError("невідомий вид смуги " + quoteWord(tokens[1].value));
    // Each band kind may appear only once in a layout.
    if (layout.band(b.kind))
        throw LineError("смуга " + tokens[1].value + " вже є");
    bool hasHeight = false;
    // Only height= may follow the kind; when it is given several times, the last one counts.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].key != "height")
            unknownKey(tokens[i]);
        b.height = number(tokens[i], 0, kMostMillimetres);
        hasHeight = true;
    }
    // number() lets 0 through, so this refuses it here; height=0.004 rounds to 0 and is refused
    // too.
    if (!hasHeight || b.height <= 0)
        throw LineError("смузі потрібна висота height більша за 0");
    return b;
}

// Hundredths with trailing zeros removed: 12.50 gives "12.5", 10 gives "10", and -0.001 gives
// "-0.00", then "-0", then "0".
std::string measure(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string s = buffer;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// Escapes quote and backslash, and writes a line break as \n, so readQuoted gives back the same
// text.
std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

void writeComments(std::string& out, const std::vector<std::string>& comments)
{
    // Each comment keeps its leading '#', since parse stored the line from that character on.
    for (const auto& c : comments)
        out += c + "\n";
}

std::string boxLine(const LayoutBox& b)
{
    std::string s = b.kind == BoxKind::Line ? "line" : "text";
    s += " x=" + measure(b.x) + " y=" + measure(b.y) + " w=" + measure(b.w) + " h=" + measure(b.h);
    if (b.kind == BoxKind::Line) {
        // Omitted at 0.2, so this line reads back unchanged only as long as a box without width=
        // gets 0.2.
        if (b.lineWidth != 0.2)
            s += " width=" + measure(b.lineWidth);
        return s;
    }
    // parse accepts no size below 1, so a size of 0 or less is left out.
    if (b.fontSize > 0)
        s += " size=" + measure(b.fontSize);
    if (b.bold)
        s += " bold";
    if (b.italic)
        s += " italic";
    // Left and Middle are left out, like every other value this writes only when it is not the
    // default.
    if (b.align != HAlign::Left)
        s += b.align == HAlign::Center ? " align=center" : " align=right";
    if (b.valign != VAlign::Middle)
        s += b.valign == VAlign::Top ? " valign=top" : " valign=bottom";
    if (b.frame.any()) {
        s += " frame=";
        s += std::string(b.frame.left ? "l" : "") + (b.frame.top ? "t" : "") + (b.frame.right ? "r" : "") +
             (b.frame.bottom ? "b" : "");
    }
    // A text box's width is written only when the box draws a frame or cells; otherwise it is
    // dropped.
    if ((b.frame.any() || b.cells > 0) && b.lineWidth != 0.2)
        s += " width=" + measure(b.lineWidth);
    if (b.cells > 0)
        s += " cells=" + std::to_string(b.cells);
    if (b.wrap)
        s += " wrap";
    // The condition is written as one quoted value, which tokenize reads back whole through
    // readQuoted.
    if (!b.condition.empty())
        s += " when=" + quotedText(b.condition.source + "." + b.condition.field + (b.condition.notEqual ? "!=" : "=") +
                                   b.condition.value);
    // The text always comes last and is always quoted, even when empty, so parse sets it again.
    return s + " " + quotedText(b.text);
}

}  // namespace

Result<ReportLayout> parse(std::string_view utf8, std::string_view label)
{
    ReportLayout layout;
    std::vector<std::string> comments;
    bool versionSeen = false;
    bool pageSeen = false;
    int lineNumber = 0;
    std::size_t start = 0;
    try {
        // A last line with no '\n' ends at the end of the text; the break at end == size stops the
        // loop after it.
        while (start <= utf8.size()) {
            std::size_t end = utf8.find('\n', start);
            if (end == std::string_view::npos)
                end = utf8.size();
            std::string_view line = utf8.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            // Every carriage return at the end: a comment keeps none that its next writing would lose.
            while (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // Blank lines are skipped without clearing the pending comments, which stay with the
            // next statement.
            std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string_view::npos) {
                if (end == utf8.size())
                    break;
                continue;
            }
            // '#' starts a comment only as the first character that is not blank; the comment is
            // kept from the '#' on.
            if (line[first] == '#') {
                comments.emplace_back(line.substr(first));
                continue;
            }
            // The line has a character that is not blank, so tokenize either throws or returns at
            // least one token.
            const auto tokens = tokenize(line);
            // The statement word is token 0 only when it is a bare word; key=value or a quoted
            // first token gives an empty word and ends in the unknown-word branch.
            const std::string& word = tokens[0].key.empty() && !tokens[0].quoted ? tokens[0].value : std::string();
            // The first statement must be the version line; the comments above it become the
            // file's leading comments.
            if (!versionSeen) {
                if (word != "layout" || tokens.size() != 2)
                    throw LineError("файл має починатися рядком «layout " + std::to_string(kVersion) + "»");
                if (tokens[1].value != std::to_string(kVersion))
                    throw LineError("версія " + quoteWord(tokens[1].value) + " не підтримується");
                versionSeen = true;
                layout.comments = std::move(comments);
            } else if (word == "page") {
                // The page line is optional, but there is at most one, and it must come before the
                // first band.
                if (pageSeen || !layout.bands.empty())
                    throw LineError("рядок page має бути один, перед смугами");
                pageLine(tokens, layout.page);
                pageSeen = true;
                layout.pageComments = std::move(comments);
            } else if (word == "band") {
                LayoutBand b = band(tokens, layout);
                b.line = lineNumber;
                b.comments = std::move(comments);
                layout.bands.push_back(std::move(b));
            } else if (word == "text" || word == "line") {
                // Boxes always go into the last band read.
                if (layout.bands.empty())
                    throw LineError("рамка " + word + " стоїть перед першою смугою band");
                LayoutBox b = box(tokens, word == "text" ? BoxKind::Text : BoxKind::Line);
                b.line = lineNumber;
                b.comments = std::move(comments);
                layout.bands.back().boxes.push_back(std::move(b));
            } else {
                throw LineError("невідоме слово " + quoteWord(tokens[0].quoted        ? "\"" + tokens[0].value + "\""
                                                              : tokens[0].key.empty() ? tokens[0].value
                                                                                      : tokens[0].key));
            }
            // A moved-from vector has unspecified contents; clearing it makes the next statement's
            // comments start empty.
            comments.clear();
            if (end == utf8.size())
                break;
        }
    } catch (const LineError& e) {
        // lineNumber still holds the line that threw.
        return makeError(ErrorCode::Damaged, "Файл " + std::string(label) + " пошкоджено: рядок " +
                                                 std::to_string(lineNumber) + ": " + e.what() + ".");
    }
    // Reached by an empty text or one holding only comments and blank lines.
    if (!versionSeen)
        return makeError(ErrorCode::Damaged, "Файл " + std::string(label) +
                                                 " пошкоджено: у ньому немає рядка «layout " +
                                                 std::to_string(kVersion) + "».");
    // Comments after the last statement, kept so that format writes them at the end.
    layout.trailingComments = std::move(comments);
    return layout;
}

std::string format(const ReportLayout& layout)
{
    std::string out;
    writeComments(out, layout.comments);
    out += "layout " + std::to_string(kVersion) + "\n";
    writeComments(out, layout.pageComments);
    const LayoutPage& p = layout.page;
    // The page line is written with every key, defaults included.
    out += "page width=" + measure(p.width) + " height=" + measure(p.height) + " left=" + measure(p.left) +
           " top=" + measure(p.top) + " right=" + measure(p.right) + " bottom=" + measure(p.bottom) +
           " font=" + quotedText(p.font) + " size=" + measure(p.fontSize) + "\n";
    for (const auto& band : layout.bands) {
        // Blank line before each band; parse skips it, so it changes only how the text looks.
        out += "\n";
        writeComments(out, band.comments);
        out += "band " + std::string(bandWord(band.kind)) + " height=" + measure(band.height) + "\n";
        for (const auto& b : band.boxes) {
            writeComments(out, b.comments);
            out += boxLine(b) + "\n";
        }
    }
    writeComments(out, layout.trailingComments);
    return out;
}

Result<ReportLayout> read(const fs::path& file, std::string_view label)
{
    std::error_code ec;
    // The error_code overload does not throw: a missing path, a folder and a failed check all
    // count as not found.
    if (!fs::is_regular_file(file, ec))
        return makeError(ErrorCode::NotFound, "Не знайдено файл " + std::string(label));
    auto bytes = readWholeFile(file);
    if (!bytes)
        return bytes.error();
    // The file is Windows-1251 on disk; parse works on UTF-8.
    return parse(cp1251ToUtf8(*bytes), label);
}

Status write(const fs::path& file, const ReportLayout& layout)
{
    const std::string text = format(layout);
    if (!fitsCp1251(text))
        return makeError(ErrorCode::Invalid,
                         "Бланк містить символи, яких немає в кодуванні Windows-1251; його не записано.");
    // What is written must read back: a layout the program could not load is never stored.
    if (auto check = parse(text, displayPath(file)); !check)
        return check.error();
    return writeFileAtomically(file, utf8ToCp1251(text));
}

}  // namespace zvit::layout_file

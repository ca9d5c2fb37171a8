/*
 * Carries out the open document's row reactions on the shared cursor. Typed text passes through
 * the per-field value tests, whose messages go to the Prompter, and a DbfError from the cursor
 * becomes an error message or a Status. While m_suspended is false, a row being inserted is filled
 * before its post, the column totals follow each posted or deleted row, and the row-count and
 * modified callbacks fire. While it is true, these steps are skipped and the cursor is written as
 * it is; resuming recounts or clears the totals.
 */
#include "editing/RowReactions.h"

#include "common/StoredText.h"
#include "common/TextTrim.h"
#include "editing/BenefitPairs.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/RecordView.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zvit {

namespace {

// Field names are compared in upper case, so "tin" and "TIN" pick the same branch; the cast to
// unsigned char keeps bytes above 127 from reaching toupper as negative values.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The four amount columns share one text handler and are stored scaled to two decimals, as cents.
bool isAmount(std::string_view field)
{
    return field == "S_NAR" || field == "S_DOX" || field == "S_TAXN" || field == "S_TAXP";
}

// A field value the table cannot hold is refused with the table's own words.
template <class Write> bool assign(Prompter& prompter, Write write)
{
    // Shows the DbfError's own text as an error and returns false instead of letting it escape;
    // other exceptions are not caught here.
    try {
        write();
        return true;
    } catch (const DbfError& e) {
        prompter.inform(Message::error(e.what()));
        return false;
    }
}

}  // namespace

RowReactions::RowReactions(DbfCursor& rows, const PersonNames& names) : m_rows(rows), m_names(names) {}

void RowReactions::setDocument(int docId, std::string organisationCode, const RowContext& context)
{
    m_docId = docId;
    m_organisationCode = std::move(organisationCode);
    m_context = context;
}

bool RowReactions::editable(std::string_view field, ReportType type)
{
    // NP and OZNAKA depend on the report type (editable("oznaka", Regular) is false); the other
    // listed fields are open under every type, and any other name, PERSNAME included, is never
    // editable.
    const std::string name = upper(field);
    if (name == "NP" || name == "OZNAKA")
        return type != ReportType::Regular;
    return name == "TIN" || isAmount(name) || name == "OZN_DOX" || name == "OZN_PILG" || name == "D_PRIYN" ||
           name == "D_ZVILN";
}

void RowReactions::notifyModified() const
{
    // Either callback may be empty, so each is tested before the call.
    if (m_callbacks.modified)
        m_callbacks.modified();
}

void RowReactions::notifyRowCount() const
{
    if (m_callbacks.rowCountChanged)
        m_callbacks.rowCountChanged();
}

void RowReactions::show(Prompter& prompter, const std::vector<Message>& messages) const
{
    for (const Message& m : messages)
        prompter.inform(m);
}

// --- the data set's reactions ----------------------------------------------------------

void RowReactions::DocDSAfterInsert()
{
    notifyRowCount();
}

void RowReactions::DocDSBeforePost()
{
    // An edited row keeps the values it already has; only a row in Insert state gets the
    // document's values.
    if (m_rows.state() != DbfCursor::State::Insert)
        return;
    // With 5 rows held, the new row gets NP 6.
    const int held = m_rows.recordCount();  // the row being inserted is not among them yet
    m_rows.setInteger("CARDID", m_docId);
    m_rows.setInteger("NP", held + 1);
    m_rows.setInteger("PERIOD", m_context.quarter);
    m_rows.setInteger("RIK", m_context.year);
    m_rows.setText("KOD", m_organisationCode);
    // A missing or zero income sign becomes 101.
    if (m_rows.isNull("OZN_DOX") || m_rows.integer("OZN_DOX") == 0)
        m_rows.setInteger("OZN_DOX", 101);
}

void RowReactions::DocDSAfterPost()
{
    notifyRowCount();
    notifyModified();
}

void RowReactions::DocDSAfterDelete()
{
    notifyRowCount();
    notifyModified();
}

RowReactions::CalcFields RowReactions::DocDSCalcFields(const RecordView& row) const
{
    // Each field is looked up by name, so a table without OZN_DOX or OZN_PILG leaves that
    // calculated field empty.
    if (m_suspended || !row.valid())
        return {};
    CalcFields calc;
    const int dox = row.findField("OZN_DOX");
    const int pilg = row.findField("OZN_PILG");
    if (dox >= 0)
        calc.tab1A51 = twoDigitSign(row.integer(dox));
    if (pilg >= 0)
        calc.tab1A81 = twoDigitSign(row.integer(pilg));
    return calc;
}

std::string RowReactions::DocDSPERSNAMEGetText(const RecordView& row) const
{
    // No TIN column, or an empty TIN, gives an empty name; the context's byPassport flag chooses
    // which name map is asked.
    const int field = row.valid() ? row.findField("TIN") : -1;
    if (field < 0)
        return {};
    const std::string tin = row.text(field);
    if (tin.empty())
        return {};
    return m_context.byPassport ? m_names.byPassport(tin) : m_names.byTin(tin);
}

// --- writing rows ------------------------------------------------------------------------

void RowReactions::insertRow()
{
    m_rows.append();
    // While suspended the row-count callback is not fired here; bulk work reports through
    // markModified and the resume.
    if (!m_suspended)
        DocDSAfterInsert();
}

Status RowReactions::editRow(int position)
{
    // Drops any pending edit or insert before moving, so a half-typed row is never carried to
    // another position; the message counts from 1.
    m_rows.cancel();
    if (!m_rows.moveToPosition(position))
        return makeError(ErrorCode::NotFound, "Рядка " + std::to_string(position + 1) + " немає в документі.");
    return m_rows.edit();
}

RecordView RowReactions::storedRow() const
{
    // Only a row in Edit state has a stored record; during Insert the view is invalid, and the
    // date handler then sees no earlier value.
    if (m_rows.state() != DbfCursor::State::Edit)
        return {};
    return RecordView(&m_rows.fields(), m_rows.table().record(m_rows.recNo()));
}

void RowReactions::checkSigns(Prompter& prompter) const
{
    // The source may be unset or may give null; then no compatibility warning is made.
    const BenefitPairs* pairs = m_benefitPairs ? m_benefitPairs() : nullptr;
    if (!pairs)
        return;
    if (auto warning = pairs->CheckDoxPilg(m_rows.text("OZN_DOX"), m_rows.text("OZN_PILG")))
        prompter.inform(*warning);
}

ValueOutcome RowReactions::setFieldText(std::string_view fieldName, std::string_view text, Prompter& prompter)
{
    const std::string field = upper(fieldName);
    // The tested value is measured against the field's length before it is written; on success
    // both the modified and the row-count callbacks fire, and the test's messages are shown after
    // the value is stored.
    if (field == "TIN") {
        const TinCheck check = DocDSNPSetText(text, m_context);
        // What the field cannot hold exactly is refused, never cut or turned into '?'.
        const DbfField& tin = m_rows.fields()[static_cast<std::size_t>(m_rows.field(field))];
        if (auto refusal = storedTextRefusal(field, check.value, static_cast<std::size_t>(tin.length))) {
            prompter.inform(Message::error(*refusal));
            return ValueOutcome::Refused;
        }
        if (!assign(prompter, [&] { m_rows.setText(field, check.value); }))
            return ValueOutcome::Refused;
        notifyModified();
        notifyRowCount();
        show(prompter, check.messages);
        return check.outcome;
    }
    if (isAmount(field)) {
        const AmountCheck check = DocDSS_NARSetText(text, m_context);
        // The test's messages are shown before the outcome is checked, so its warnings appear even
        // for a refused amount; the modified mark is set only when the test says the value
        // changed.
        show(prompter, check.messages);
        if (check.outcome == ValueOutcome::Refused ||
            !assign(prompter, [&] { m_rows.setScaled(field, check.cents, 2); }))
            return ValueOutcome::Refused;
        if (check.modified)
            notifyModified();
        return check.outcome;
    }
    if (field == "OZN_DOX" || field == "OZN_PILG") {
        const bool income = field == "OZN_DOX";
        // The sign is stored before checkSigns runs, because the warning reads both OZN_DOX and
        // OZN_PILG from the cursor.
        const SignCheck check = income ? DocDSOZN_DOXSetText(text, m_context) : DocDSOZN_PILGSetText(text, m_context);
        show(prompter, check.messages);
        if (check.outcome == ValueOutcome::Refused)
            return check.outcome;
        // The field's own range, which the test lets through for old correcting documents.
        const int limit = income ? 999 : 99;
        // For example, 1000 typed into OZN_DOX, or 100 into OZN_PILG, is refused here even when
        // the test passed it.
        if (check.value < 0 || check.value > limit) {
            prompter.inform(Message::error(std::to_string(check.value) + " не є допустимим значенням поля '" + field +
                                           "'. Допустимі значення від 0 до " + std::to_string(limit) + "."));
            return ValueOutcome::Refused;
        }
        m_rows.setInteger(field, check.value);
        checkSigns(prompter);
        notifyModified();
        return check.outcome;
    }
    if (field == "D_PRIYN" || field == "D_ZVILN") {
        const bool hiring = field == "D_PRIYN";
        // before is the date the stored record held (none for a new row), other is the opposite
        // date as it now stands in the row; both go to the test.
        const RecordView stored = storedRow();
        const std::optional<Date> before = stored.valid() ? stored.date(m_rows.field(field)) : std::nullopt;
        const std::optional<Date> other = m_rows.date(hiring ? "D_ZVILN" : "D_PRIYN");
        const DateCheck check =
            DocDSD_PRIYNSetText(text, hiring ? RowDate::Hiring : RowDate::Dismissal, other, before, m_context);
        // A refused date leaves the field unchanged, but the test's messages are still shown and
        // the modified mark follows check.modified.
        if (check.outcome != ValueOutcome::Refused)
            m_rows.setDate(field, check.value);
        if (check.modified)
            notifyModified();
        show(prompter, check.messages);
        return check.outcome;
    }
    if (field == "OZNAKA") {
        const MarkCheck check = DocDSOZNAKASetText(text);
        show(prompter, check.messages);
        if (check.outcome == ValueOutcome::Refused)
            return check.outcome;
        m_rows.setInteger(field, check.value);
        notifyModified();
        return check.outcome;
    }
    if (field == "NP") {
        // No handler of its own: the field takes a whole number, or nothing.
        const std::string_view t = trimBlanks(text);
        // A blank cell clears NP.
        if (t.empty()) {
            m_rows.setNull(field);
            return ValueOutcome::Stored;
        }
        long long value = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        // The whole trimmed text must be read as a number: "12a" stops early and
        // "99999999999999999999" overflows, and both are refused.
        if (ec != std::errc() || end != t.data() + t.size()) {
            prompter.inform(Message::error("'" + std::string(t) + "' не є правильним цілим числом."));
            return ValueOutcome::Refused;
        }
        return assign(prompter, [&] { m_rows.setInteger(field, value); }) ? ValueOutcome::Stored
                                                                          : ValueOutcome::Refused;
    }
    // Any field not handled above is refused with a message naming it.
    prompter.inform(Message::error("Поле " + field + " не редагується."));
    return ValueOutcome::Refused;
}

Status RowReactions::postRow()
{
    const DbfCursor::State state = m_rows.state();
    // Browse state has nothing to write and returns success.
    if (state != DbfCursor::State::Edit && state != DbfCursor::State::Insert)
        return {};
    // Suspended bulk work posts without BeforePost, totals or callbacks.
    if (m_suspended)
        return m_rows.post();
    DocDSBeforePost();
    // The old amounts leave the totals and the new ones enter: no rescan.
    std::string before;
    if (state == DbfCursor::State::Edit)
        before = std::string(m_rows.table().record(m_rows.recNo()));
    // A failed post returns before the totals or AfterPost change anything.
    if (auto s = m_rows.post(); !s)
        return s;
    if (state == DbfCursor::State::Edit)
        m_totals.replace(RecordView(&m_rows.fields(), before), m_rows.current());
    else
        m_totals.add(m_rows.current());
    DocDSAfterPost();
    return {};
}

Status RowReactions::addRow()
{
    if (!m_rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    // A second press while a new row is being entered adds nothing.
    if (m_rows.state() == DbfCursor::State::Insert)
        return {};
    // A failing post of the edited row stops the new row from being started.
    if (auto s = postRow(); !s)
        return s;
    insertRow();
    return {};
}

RowReactions::LookUp RowReactions::lookUpFor(std::string_view field)
{
    const std::string name = upper(field);
    if (name == "TIN")
        return LookUp::Person;
    if (name == "OZN_DOX")
        return LookUp::IncomeSign;
    if (name == "OZN_PILG")
        return LookUp::BenefitSign;
    return LookUp::None;
}

DbfFilter RowReactions::chooserFilter(LookUp lookUp, bool fromGrid)
{
    DbfFilter filter;
    if (lookUp == LookUp::IncomeSign && fromGrid)
        filter.where("NUM", CompareOp::GreaterOrEqual, 100LL);
    return filter;
}

Status RowReactions::setChosenValue(std::string_view fieldName, const FieldValue& value, Prompter& prompter)
{
    if (!m_rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    const LookUp lookUp = lookUpFor(fieldName);
    if (lookUp == LookUp::None)
        return makeError(ErrorCode::Invalid, "Поле " + std::string(fieldName) + " не має довідника.");
    // A browsing cursor is put into editing; an empty document gets a new row instead.
    if (m_rows.state() == DbfCursor::State::Browse) {
        if (m_rows.isEmpty())
            insertRow();
        else if (auto s = m_rows.edit(); !s)
            return s;
    }
    const std::string field = upper(fieldName);
    try {
        if (lookUp == LookUp::Person) {
            // A TIN takes text as chosen, other kinds through describe; a sign field takes only an
            // integer code.
            if (const auto* text = std::get_if<std::string>(&value))
                m_rows.setText(field, *text);
            else
                m_rows.setText(field, describe(value));
        } else if (const auto* code = std::get_if<long long>(&value)) {
            m_rows.setInteger(field, *code);
        } else {
            return makeError(ErrorCode::Invalid, "Поле " + field + " приймає лише код.");
        }
    } catch (const DbfError& e) {
        return makeError(ErrorCode::Invalid, e.what());
    }
    // Only the sign fields get the compatibility warning.
    if (lookUp != LookUp::Person)
        checkSigns(prompter);
    notifyModified();
    return {};
}

void RowReactions::cancelRow()
{
    m_rows.cancel();
}

Status RowReactions::deleteRows(std::vector<int> positions)
{
    if (!m_rows.active())
        return {};
    m_rows.cancel();
    // The copy is sorted and deduplicated, so {3, 1, 3} becomes {1, 3}.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<std::uint32_t> recNos;
    for (int position : positions) {
        // A recNo of 0 from recNoAt is not added to the list.
        if (const std::uint32_t recNo = m_rows.recNoAt(position))
            recNos.push_back(recNo);
    }
    if (recNos.empty())
        return {};
    // Marked in the table directly: the cursor's list of visible rows is rebuilt once
    // afterwards instead of once per row.
    DbfTable& table = m_rows.table();
    table.beginBulk();
    Status failed;
    bool any = false;
    // The loop stops at the first failure, and rows marked before it stay deleted; each marked
    // row's amounts leave the totals unless suspended.
    for (std::uint32_t recNo : recNos) {
        if (auto s = table.setDeleted(recNo, true); !s) {
            failed = s;
            break;
        }
        any = true;
        if (!m_suspended)
            m_totals.remove(RecordView(&table.fields(), table.record(recNo)));
    }
    Status ended = table.endBulk();
    const int count = m_rows.recordCount();
    // The cursor lands on the lowest deleted position, clamped to the new count: deleting
    // positions 4 and 5 of 6 rows leaves 4 and lands on position 3.
    if (count > 0)
        m_rows.moveToPosition(std::min(positions.front(), count - 1));
    else
        m_rows.first();
    if (any && !m_suspended)
        DocDSAfterDelete();
    // A failure from marking is returned in preference to the status of endBulk.
    return failed.ok() ? ended : failed;
}

Status RowReactions::zeroMarks()
{
    if (!m_rows.active())
        return {};
    m_rows.cancel();
    // The current row's NP is remembered, because the rewriting below moves the cursor.
    const std::optional<long long> np =
        m_rows.position() >= 0 ? std::optional<long long>(m_rows.integer("NP")) : std::nullopt;
    const int mark = m_rows.field("OZNAKA");
    std::vector<std::uint32_t> marked;
    const int count = m_rows.recordCount();
    // Record numbers are collected first; a row with OZNAKA null or not 0 is listed.
    for (int position = 0; position < count; ++position) {
        const RecordView row = m_rows.recordAt(position);
        if (row.isNull(mark) || row.integer(mark) != 0)
            marked.push_back(m_rows.recNoAt(position));
    }
    DbfTable& table = m_rows.table();
    table.beginBulk();
    Status failed;
    for (std::uint32_t recNo : marked) {
        if (!m_rows.moveToRecNo(recNo))
            continue;
        // Edits and posts go to the cursor directly, without postRow, so no BeforePost, totals or
        // callbacks run; a failed post is cancelled and ends the loop.
        if (auto s = m_rows.edit(); !s) {
            failed = s;
            break;
        }
        m_rows.setInteger(mark, 0);
        if (auto s = m_rows.post(); !s) {
            m_rows.cancel();
            failed = s;
            break;
        }
    }
    Status ended = table.endBulk();
    if (np)
        m_rows.locate("NP", FieldValue{*np});
    return failed.ok() ? ended : failed;
}

// --- suspension and totals -----------------------------------------------------------------

void RowReactions::SuspendRowReactions(bool suspend)
{
    m_suspended = suspend;
    if (suspend)
        return;
    // With automatic recalculation off, the resume leaves the totals cleared, not recounted.
    if (m_totals.on())
        m_totals.recount(m_rows);
    else
        m_totals.clear();
}

void RowReactions::setAutoCalc(bool on)
{
    m_totals.setOn(on);
    // Switching on while suspended defers the count to the resume.
    if (on && !m_suspended)
        m_totals.recount(m_rows);
}

}  // namespace zvit

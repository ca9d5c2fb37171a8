#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "editing/ColumnTotals.h"
#include "editing/RowValueTests.h"
#include "store/DbfFilter.h"
#include "store/FieldValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class BenefitPairs;
class DbfCursor;
class PersonNames;
class RecordView;

// The reactions of the open document's rows data set: the values of a new row,
// the calculated fields, the text handlers of typed values with their messages, the
// column totals, and the suspension that bulk work wraps around itself.
//
// The grid and the command line write rows through this class (editRow / insertRow,
// setFieldText, postRow, deleteRows) and never post or delete through the cursor
// themselves while the reactions are on; bulk work suspends them, writes through the
// cursor, and the resume recounts the totals.
//
// The owner (the main window) keeps the cursor and the name maps alive as long as this
// object; the cursor may be closed and reopened on another rows file meanwhile. Failures
// of the table come back as Status; messages about typed values go to the Prompter.
class RowReactions {
public:
    // What the main window does when the rows say so. Either may be empty.
    struct Callbacks {
        std::function<void()> rowCountChanged;  // the row count box follows
        std::function<void()> modified;         // the modified mark and the command state follow
    };

    // Where the compatibility table comes from; asked on first need, may give null (no check).
    using BenefitPairsSource = std::function<const BenefitPairs*()>;

    RowReactions(DbfCursor& rows, const PersonNames& names);

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void setBenefitPairs(BenefitPairsSource source) { m_benefitPairs = std::move(source); }

    // The open document: its DOCID, the organisation's EDRPOU and what the value tests need.
    void setDocument(int docId, std::string organisationCode, const RowContext& context);
    void setContext(const RowContext& context) { m_context = context; }
    void setReportType(ReportType type) { m_context.reportType = type; }
    const RowContext& context() const { return m_context; }
    int docId() const { return m_docId; }
    DbfCursor& rows() const { return m_rows; }

    // Whether the user may type into a field under a report type (NP and OZNAKA only in
    // "Новий звітний" and "Уточнюючий"; PERSNAME never).
    static bool editable(std::string_view field, ReportType type);

    // --- the data set's own reactions -------------------------------------------------
    void DocDSAfterInsert();
    // Fills a row being inserted; a row being edited is left as it is.
    void DocDSBeforePost();
    void DocDSAfterPost();
    void DocDSAfterDelete();

    // TAB1_A51 and TAB1_A81 of a row; empty while the reactions are suspended.
    struct CalcFields {
        std::string tab1A51;
        std::string tab1A81;
    };
    CalcFields DocDSCalcFields(const RecordView& row) const;
    // The person's name by TIN through the map of the document's identification kind.
    std::string DocDSPERSNAMEGetText(const RecordView& row) const;

    // --- writing rows -----------------------------------------------------------------
    // Starts a new row (posted at the end of the table).
    void insertRow();
    // Puts the visible row at a 0-based position into editing.
    Status editRow(int position);
    // Runs the field's text handler on the row being edited or inserted, as the grid does
    // when a cell is left: messages go to the prompter in order, a refused value leaves the
    // field as it was. A field without a handler (NP) is read as a whole number.
    ValueOutcome setFieldText(std::string_view field, std::string_view text, Prompter& prompter);
    // Writes the row being edited or inserted: BeforePost, the totals, AfterPost. Without
    // a row in editing it does nothing.
    Status postRow();
    // "Додати": writes a row being edited, then starts a new row at the end, unless a new
    // row is already being entered (pressed twice, it still makes one row).
    Status addRow();
    // A value chosen in a look-up (the persons' NUM as text for TIN, a code for OZN_DOX or
    // OZN_PILG), written straight into the current row, which goes into editing when it
    // was browsing (a new row is started in an empty document). The text handlers' tests do
    // not run; a sign gets the compatibility warning. Sets the modified mark; the row stays
    // in editing until it is left. A value beyond the field's limit comes back as an error.
    Status setChosenValue(std::string_view field, const FieldValue& value, Prompter& prompter);
    // Which chooser the look-up (F2, the tool button, the cell's ellipsis button) opens for
    // a column's field: none for the columns without one.
    enum class LookUp { None, Person, IncomeSign, BenefitSign };
    static LookUp lookUpFor(std::string_view field);
    // The rows a chooser lists: the income signs of 100 and more when opened from the grid,
    // every row otherwise (the bulk entry's and the conditions' choosers).
    static DbfFilter chooserFilter(LookUp lookUp, bool fromGrid);
    void cancelRow();
    // Deletes visible rows by 0-based position, without renumbering the others. An edit in
    // progress is dropped first. AfterDelete runs once for the lot: its steps (row count,
    // modified mark) come out as they would for each row.
    Status deleteRows(std::vector<int> positions);
    // OZNAKA = 0 in every visible row, then back to the row with the NP the current one had
    // (switching a document to "Звітний"). Meant to run while the reactions are suspended.
    Status zeroMarks();

    // --- suspension and totals ----------------------------------------------------------
    // Not counted: one false resumes everything, however many trues came before. Resuming
    // recounts the totals when automatic recalculation is on and leaves them 0 when off.
    void SuspendRowReactions(bool suspend);
    bool suspended() const { return m_suspended; }
    // The modified mark and UpdateCommandState, for bulk work that changed rows while the
    // reactions were suspended.
    void markModified() const { notifyModified(); }

    // Automatic recalculation (AUTOCALC). Off clears the totals; on counts them at once,
    // or at the resume when suspended.
    void setAutoCalc(bool on);
    bool autoCalc() const { return m_totals.on(); }
    // The footer sums as they stand (0 while automatic recalculation is off).
    AmountTotals totals() const { return m_totals.totals(); }
    // Whether a column's sum (0 S_NAR .. 3 S_TAXP) went beyond what can be counted.
    bool totalBeyond(std::size_t column) const { return m_totals.beyond(column); }
    void recountTotals() { m_totals.recount(m_rows); }

private:
    void notifyModified() const;
    void notifyRowCount() const;
    void checkSigns(Prompter& prompter) const;
    void show(Prompter& prompter, const std::vector<Message>& messages) const;
    // The field's value as the row had it before it went into editing (none for a new row).
    RecordView storedRow() const;

    DbfCursor& m_rows;
    const PersonNames& m_names;
    Callbacks m_callbacks;
    BenefitPairsSource m_benefitPairs;
    int m_docId = 0;
    std::string m_organisationCode;
    RowContext m_context;
    bool m_suspended = false;
    ColumnTotals m_totals;
};

}  // namespace zvit

// The main window's open document: opening it, its rows' reactions, the report type,
// automatic recalculation and the refresh of the header from the organisation.
#include "app/TVoktF_DocumentForm.h"

#include "app/SettingKeys.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentRegistry.h"
#include "documents/HeaderPanels.h"
#include "documents/HeaderRefresh.h"
#include "documents/TDocVersions.h"
#include "store/Archive.h"
#include "editing/RowsGrid.h"
#include "org/TaxInspTexts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace zvit {

// Suspension is forwarded to both the grid and the header, and each suspend must be matched by a
// resume.
void TVoktF_DocumentForm::SuspendRowReactions(bool suspend)
{
    m_grid->SuspendRowReactions(suspend);
    m_header->SuspendRowReactions(suspend);
}

void TVoktF_DocumentForm::LoadPersNames()
{
    if (PersDS.active())
        m_names.load(PersDS);
}

// Benefit pairs are loaded on first use and cached. A failure is reported and returns null, and
// because m_pairs stays empty the next call tries again.
const BenefitPairs* TVoktF_DocumentForm::benefitPairs()
{
    if (!m_pairs) {
        auto loaded = BenefitPairs::load(m_database, m_folder.dataFolder());
        if (!loaded) {
            m_prompter->inform(Message::error(loaded.error().message));
            return nullptr;
        }
        m_pairs = std::move(*loaded);
    }
    return &*m_pairs;
}

// Fills status panels 0 to 2; panel 3 keeps the text it was given at construction.
void TVoktF_DocumentForm::setStatusPanels(const std::string& organisation, int quarter, int year)
{
    m_statusPanels[0]->setText(QStringLiteral("Підприємство: ") + QString::fromStdString(organisation));
    m_statusPanels[1]->setText(QStringLiteral("Квартал: %1").arg(quarter));
    m_statusPanels[2]->setText(QStringLiteral("Рік: %1").arg(year));
}

// Steps run in order and each one depends on the one before: the card record for docId must exist,
// and the rows file must be taken out of the archive before DocDS can open it.
bool TVoktF_DocumentForm::openDocument(int docId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRowReactions(true);
    // Every failure passes through here, which resumes reactions and restores the cursor before
    // reporting, so none is left suspended.
    auto stop = [this](const std::string& text) {
        SuspendRowReactions(false);
        QApplication::restoreOverrideCursor();
        m_prompter->inform(Message::error(text));
        return false;
    };
    if (auto s = openTable(CardDS, "Card.dbf"); !s)
        return stop(s.error().message);
    if (!CardDS.locate("DOCID", static_cast<long long>(docId)))
        return stop("Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
    if (auto s = m_files.takeOut(docId); !s)
        return stop(s.error().message);
    // DocDS is closed first so that openTable opens the new rows file instead of keeping the old
    // one; for docId 17 that file is "17.dbf". If opening fails, DocDS stays closed.
    DocDS.close();
    if (auto s = openTable(DocDS, (std::to_string(docId) + ".dbf").c_str()); !s)
        return stop(s.error().message);

    // Whether to switch recalculation off and whether to warn is decided from the current
    // auto-calculation, the document's row count and the DisableCalc setting, which defaults to
    // true.
    const AutoCalcOnOpen recalculation =
        autoCalcOnOpen(m_rows->autoCalc(), DocDS.recordCount(), m_settings.readBool(keys::DisableCalc, true));
    // Switching off updates the rows, the button and the setting together; a failure to write the
    // setting is ignored.
    if (recalculation.switchOff) {
        m_rows->setAutoCalc(false);
        m_commands->action("ToolButton15")->setChecked(false);
        (void)m_settings.writeBool(keys::AutoCalc, false);
    }
    if (recalculation.warn)
        m_prompter->inform(Message::warning("Увага! Автоперерахунок вимкнено!"));

    const int quarter = static_cast<int>(CardDS.integer("PERIOD"));
    const int year = static_cast<int>(CardDS.integer("CARDYEAR"));
    const HeaderValues header = loadHeader(CardDS.current());
    // Failing to open the organisation table is not reported here; the EDRPOU and the short name
    // below are then empty.
    if (auto s = openTable(OrgDS, "Org.dbf"); s)
        OrgDS.first();
    RowContext context;
    context.year = year;
    context.quarter = quarter;
    // The report type stored in the card is used when it has one; otherwise the type currently
    // chosen in the header is kept.
    context.reportType = header.reportType.value_or(m_header->reportType());
    context.byPassport = CardDS.text("IS_DEL") == "1";
    context.decimalSeparator = RowsGrid::systemDecimalSeparator();
    m_rows->setDocument(docId, OrgDS.active() ? OrgDS.text("EDRPOU") : std::string(), context);

    m_marks.noDocument = false;
    m_marks.modified = false;
    m_marks.docId = docId;
    m_marks.quarter = quarter;
    m_marks.year = year;
    m_marks.periodDate = CardDS.text("PERDATE");
    m_header->loadDocument(header);
    m_grid->setReportType(m_header->reportType());
    setStatusPanels(OrgDS.active() ? OrgDS.text("SHORTNAME") : std::string(), quarter, year);
    showDocumentPanels(true);
    UpdateCommandState();

    // Reactions resume only after the rows and the header are loaded, so loading does not mark the
    // document modified.
    SuspendRowReactions(false);
    m_grid->setFocus();
    ShowRowCount();
    QApplication::restoreOverrideCursor();
    return true;
}

void TVoktF_DocumentForm::ToolButton19Click()
{
    if (!m_marks.open())
        return;
    // The rows are reloaded only when the versions dialog reports that a version was made current.
    if (!TDocVersions::ShowVersions(Archive(m_files.archivePath(), m_clock), *m_prompter, m_marks.docId, this))
        return;
    // A version was made current: its rows replace the loose file; the header stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRowReactions(true);
    DocDS.close();
    // Each step runs only if the one before succeeded; on failure DocDS stays closed and the error
    // is shown after the cursor is restored.
    Status taken = m_files.takeOut(m_marks.docId);
    if (taken)
        taken = openTable(DocDS, (std::to_string(m_marks.docId) + ".dbf").c_str());
    SuspendRowReactions(false);
    QApplication::restoreOverrideCursor();
    if (!taken) {
        m_prompter->inform(Message::error(taken.error().message));
        return;
    }
    ShowRowCount();
}

void TVoktF_DocumentForm::RadioGroup1Click(ReportType type)
{
    m_grid->setReportType(type);
    m_rows->setReportType(type);
    if (type == ReportType::Regular && DocDS.active()) {
        // Marks belong to corrections only: a regular report has none.
        const bool wasSuspended = m_rows->suspended();
        // A caller that is already suspended is not resumed here, so bulk work that changes the
        // type stays suspended.
        if (!wasSuspended)
            SuspendRowReactions(true);
        if (auto s = m_rows->zeroMarks(); !s)
            m_prompter->inform(Message::error(s.error().message));
        if (!wasSuspended)
            SuspendRowReactions(false);
    }
    // Changing the type marks a document modified only while a document is open.
    if (m_marks.open()) {
        m_marks.modified = true;
        UpdateCommandState();
    }
}

// The toggle runs with reactions suspended; afterwards the tool button, the N65 menu item and the
// AutoCalc setting all take the new value.
void TVoktF_DocumentForm::ToolButton15Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRowReactions(true);
    m_rows->setAutoCalc(!m_rows->autoCalc());
    SuspendRowReactions(false);
    m_commands->action("ToolButton15")->setChecked(m_rows->autoCalc());
    m_commands->action("N65")->setChecked(m_rows->autoCalc());
    if (auto s = m_settings.writeBool(keys::AutoCalc, m_rows->autoCalc()); !s)
        m_prompter->inform(Message::error(s.error().message));
    QApplication::restoreOverrideCursor();
}

void TVoktF_DocumentForm::Action_RecalcExecute()
{
    if (!m_marks.open())
        return;
    for (auto [cursor, file] : {std::pair{&CardDS, "Card.dbf"}, std::pair{&OrgDS, "Org.dbf"}}) {
        if (auto s = openTable(*cursor, file); !s) {
            m_prompter->inform(Message::error(s.error().message));
            return;
        }
    }
    OrgDS.first();
    // A document missing from the card table ends the command silently.
    if (!CardDS.locate("DOCID", static_cast<long long>(m_marks.docId)))
        return;
    DbfCursor inspections;
    TaxInspTexts texts(m_database, m_folder.dataFolder(), inspections);
    // The card record is refreshed from the organisation, and what comes back are the people whose
    // fields are copied into the header boxes.
    auto refreshed = refreshCardFromOrganisation(CardDS, OrgDS, texts);
    if (!refreshed) {
        m_prompter->inform(Message::error(refreshed.error().message));
        return;
    }
    // The boxes take the record's people; the change reaction marks the document modified.
    HeaderValues values = m_header->values();
    const HeaderPeople& people = *refreshed;
    values.headTin = people.headTin;
    values.headName = people.headName;
    values.headPhone = people.headPhone;
    values.accountantTin = people.accountantTin;
    values.accountantName = people.accountantName;
    values.accountantPhone = people.accountantPhone;
    values.individualTin = people.individualTin;
    values.individualName = people.individualName;
    values.individualPhone = people.individualPhone;
    m_header->setValues(values);
    ShowRowCount();
    m_prompter->inform(Message::information("Дані поновлено."));
}

}  // namespace zvit

// The open document saved: the header values, the rows and the registry record from them.
#include "documents/DocumentSession.h"

#include "documents/DocumentSave.h"

namespace zvit {

Status DocumentSession::save(bool close)
{
    if (!m_marks.open())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    if (m_use == Use::Read)
        return makeError(ErrorCode::Invalid, "Документ відкрито лише для читання; його не збережено");
    // The front end holds its rows still while they are stored; the resume recounts the totals.
    RowsSuspension suspended(m_reactions, unlessSuspended());
    if (auto s = openRegistry(); !s)
        return s;
    if (auto s = openOrganisation(); !s)
        return s;
    SaveRequest request;
    request.docId = m_marks.docId;
    request.header = m_header;
    request.totals = m_reactions.totals();
    request.stamp =
        SaveStamp{m_clock.now().date, m_organisation.text("EDRPOU"), m_reactions.autoCalc(), m_decimalSeparator};
    request.deleteLooseFile = close;
    // Nothing is half saved on a refusal: the document stays open and modified.
    if (auto s = saveDocument(m_registry, m_rows, m_files, request); !s)
        return s;
    m_header.rowCount = std::to_string(rowCount());
    m_marks.modified = false;
    if (close)
        this->close();
    else
        notifyMarks();
    return {};
}

}  // namespace zvit

#pragma once

#include "common/FileOps.h"
#include "common/Prompter.h"
#include "org/CardBox.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zvit {

class Database;
class DbfCursor;

// The organisation card over the organisation record, which the caller has put in edit
// or insert state; the inspection is chosen from the inspection table in the list window.
class OrganisationCardDialog final : public QDialog {
    Q_OBJECT
public:
    // inspections: the inspection data set, opened when first needed; it outlives the card.
    OrganisationCardDialog(Database& database, fs::path dataFolder, DbfCursor& org, DbfCursor& inspections,
                           Prompter& prompter, QWidget* parent = nullptr);

    // The main window's command: the first record of the organisation (a new one on an
    // empty table) in edit state under the card; posted on OK, cancelled otherwise.
    static void editOrganisation(Database& database, const fs::path& dataFolder, DbfCursor& org, Prompter& prompter,
                                 QWidget* parent);

    // Asked on every cancel, whatever was changed.
    static Message cancelQuestion();

    // OK: the checks; the card closes with OK only when every value is there.
    void acceptCard();
    // A field of the record changed: an individual's copies.
    void fieldChanged(const std::string& field);
    // Chooses the inspection in the list window.
    void chooseInspection();

    // Escape, the cancel button and the close box come here: the question, then Yes
    // saves (after the checks) and No cancels.
    void reject() override;

private:
    QLineEdit* box(const std::string& objectName) const;
    // Writes a box into its field; a changed field sets off its reaction.
    void boxEdited(const CardBox& box);
    void showRecord();
    void showInspection();
    bool checksPass();
    void setKind(int jur);

    Database& m_database;
    fs::path m_dataFolder;
    DbfCursor& m_org;
    DbfCursor& m_inspections;
    Prompter& m_prompter;
    std::vector<CardBox> m_boxes;
    QButtonGroup* m_kind;
    QLineEdit* m_inspectionCode;
    QLineEdit* m_inspectionName;
    QToolButton* m_chooseInspectionButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // Off while the copies are written, so that one copy does not set off another.
    bool m_reacting = true;
};

}  // namespace zvit

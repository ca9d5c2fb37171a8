#pragma once

#include "editing/GridSearch.h"
#include "store/DbfField.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;

namespace zvit {

// The small window of one search: an optional caption panel and the text box. Every
// change of the text moves the data set; Esc closes it and returns the data set to the
// remembered position, Enter or losing the focus closes it keeping the record found.
// It deletes itself when closed.
class GridSearchPopup final : public QWidget {
    Q_OBJECT
public:
    enum class Result { None, Ok, Cancel };

    // owner: the grid's window, so that a modal list window does not block the popup.
    GridSearchPopup(QWidget* owner, bool framed, const QString& title);
    ~GridSearchPopup() override;

    // What to search: field is the searched field's name; stored is its definition when
    // the table stores it (a calculated column has none). locate: the popup moves the data
    // set itself after the handler.
    void setSearch(GridSearch* component, DbfCursor* dataSet, const std::string& field, std::optional<DbfField> stored,
                   bool caseInsensitive, GridSearch::CustomSearchHandler handler, bool locate = true);

    QFrame* captionPanel() const { return m_captionPanel; }
    QLabel* captionLabel() const { return m_captionLabel; }
    QFrame* panel() const { return m_panel; }
    QLineEdit* edit() const { return m_edit; }
    // The left of the text box inside the panel.
    static constexpr int editLeft = 1;

    Result result() const { return m_result; }
    const std::string& field() const { return m_field; }

    // Whether the searched field takes the character as typed input.
    bool acceptsCharacter(QChar character) const;
    // Hands a character to the text box as if typed: a refused one beeps.
    void typeCharacter(QChar character);
    // Lays the caption panel, the panel and the text box out for the popup's size.
    void layOutControls();
    // The height that holds the text box.
    int naturalHeight() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchTextChanged(const QString& text);
    void finish(Result result);

    QFrame* m_captionPanel;
    QLabel* m_captionLabel;
    QFrame* m_panel;
    QLineEdit* m_edit;

    QPointer<GridSearch> m_component;
    DbfCursor* m_dataSet = nullptr;
    std::string m_field;
    std::optional<DbfField> m_stored;
    bool m_caseInsensitive = false;
    GridSearch::CustomSearchHandler m_handler;
    bool m_locate = true;
    Result m_result = Result::None;
    bool m_closing = false;
    bool m_closed = false;
};

}  // namespace zvit

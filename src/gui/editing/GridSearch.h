#pragma once

#include "store/DbfCursor.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>

namespace zvit {

class GridSearchPopup;
class SearchedModel;

// Incremental search for a grid whose model is a SearchedModel: on the hot key, on a command or on
// a typed character it opens a small popup next to the grid, and every change of the
// popup's text moves the grid's data set to the first record that matches it in the
// searched column. Esc in the popup returns to where the search began; Enter, or leaving
// the popup, keeps the record found.
//
// The grid is watched through an event filter from setGrid until another grid (or
// none) is set, the grid is destroyed or the component is.
class GridSearch final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hotKey READ hotKey WRITE setHotKey)
    Q_PROPERTY(bool caseInsensitive READ caseInsensitive WRITE setCaseInsensitive)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool customSearch READ customSearch WRITE setCustomSearch)
    Q_PROPERTY(DisplayMode displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(bool showColumnTitle READ showColumnTitle WRITE setShowColumnTitle)
    Q_PROPERTY(bool showWindowTitle READ showWindowTitle WRITE setShowWindowTitle)
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    // Where the popup goes: under the grid's left edge, under the current cell, or under
    // the current column at the grid's bottom edge.
    enum DisplayMode { UnderGrid, InPlace, UnderColumn };
    Q_ENUM(DisplayMode)

    // The owner's own search, called on every change of the popup's text before the
    // popup's own positioning (when that is on, see setLocateAfterCustomSearch).
    using CustomSearchHandler =
        std::function<void(GridSearch& sender, GridSearchPopup& searchForm, DbfCursor& dataSet,
                           const std::string& field, const QString& searchText, const LocateOptions& options)>;

    explicit GridSearch(QObject* owner = nullptr);
    ~GridSearch() override;

    QTableView* grid() const { return m_grid; }
    void setGrid(QTableView* grid);

    // A Qt::Key; 0 means none. F7 by default.
    int hotKey() const { return m_hotKey; }
    void setHotKey(int key) { m_hotKey = key; }
    bool caseInsensitive() const { return m_caseInsensitive; }
    void setCaseInsensitive(bool on) { m_caseInsensitive = on; }
    // A field searched instead of the current column's, when the data set has it.
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& name) { m_dataField = name; }
    bool customSearch() const { return m_customSearch; }
    void setCustomSearch(bool on) { m_customSearch = on; }
    void setOnCustomSearch(CustomSearchHandler handler) { m_onCustomSearch = std::move(handler); }
    // Whether the popup, after the custom search, moves the data set to the first record
    // that begins with the text itself (on by default). Off, the custom search alone
    // positions: for a grid whose cells show values otherwise than the table stores them.
    bool locateAfterCustomSearch() const { return m_locateAfterCustomSearch; }
    void setLocateAfterCustomSearch(bool on) { m_locateAfterCustomSearch = on; }
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode) { m_displayMode = mode; }
    // The popup shows the column's title.
    bool showColumnTitle() const { return m_showColumnTitle; }
    void setShowColumnTitle(bool on) { m_showColumnTitle = on; }
    bool showWindowTitle() const { return m_showWindowTitle; }
    void setShowWindowTitle(bool on) { m_showWindowTitle = on; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // preparePopup, then showPopup; whether the popup was shown.
    bool search();
    // Builds and places a new popup for the current search; false when there is nothing
    // to search (no open data set, no field).
    bool preparePopup();
    // Shows the prepared popup; false when there is none.
    bool showPopup();
    // Starts a search with a first character, for a grid's key-press reaction. Only when
    // the grid has the focus, its current column shows a stored field that is neither a
    // yes/no nor a date, and the character is printable.
    void searchFrom(QChar character);
    void searchFrom(QTableView* grid, QChar character);
    void searchFrom(QTableView* grid, QChar character, const QString& fieldName);

    // The popup of the current search, null when none is open.
    GridSearchPopup* popup() const;
    // Puts the grid's current row on the data set's current record.
    void followDataSet();

    // The popup's top-left corner on the screen for an anchor point under the grid: below
    // the anchor when it fits, else just above the grid, else at the screen's bottom.
    static QPoint popupPosition(QPoint anchor, int popupHeight, int gridTop, const QRect& screen);

    // One position is remembered for all searches of the program: where the data set stood
    // when the current search began. The first preparePopup after the last popup closed takes it.
    static bool positionRemembered();
    static std::uint32_t rememberedPosition();
    static void forgetPosition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchedModel* model() const;
    int currentColumn() const;
    QPoint anchorPoint() const;

    QPointer<QTableView> m_grid;
    QPointer<QWidget> m_popup;  // a GridSearchPopup
    int m_hotKey;
    bool m_caseInsensitive = false;
    QString m_dataField;
    bool m_customSearch = false;
    CustomSearchHandler m_onCustomSearch;
    bool m_locateAfterCustomSearch = true;
    DisplayMode m_displayMode = UnderGrid;
    bool m_showColumnTitle = false;
    bool m_showWindowTitle = false;
    QString m_title;
};

}  // namespace zvit

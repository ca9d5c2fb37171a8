#pragma once

#include "common/FileOps.h"
#include "print/ReportLayout.h"

#include <QDialog>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace zvit {

class DesignBoxItem;
class Prompter;

// "Редагувати бланк": a simple editor of the printed form's layout file. The bands lie
// one under another on a sheet; a box is picked on the sheet or in the list, dragged or
// nudged with the arrow keys (its bottom-right corner or Shift with the arrows resizes
// it), and its measures, text, field, font, frame and cells are edited beside the sheet.
// Boxes are added and deleted; a box dragged onto another band moves to it. Saving writes
// the whole file or nothing; closing with unsaved changes asks.
class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // `fields` are what a box may name ("frClientDataSet1.EDRPOU", ...).
    LayoutDesigner(fs::path file, ReportLayout layout, std::vector<std::string> fields, Prompter& prompter,
                   QWidget* parent = nullptr);
    ~LayoutDesigner() override;

    const ReportLayout& layout() const { return m_layout; }
    bool isModified() const { return m_modified; }

    // The picked box as (band, box) indices of the layout.
    std::optional<std::pair<int, int>> selection() const { return m_selection; }
    void selectBox(int band, int box);

    void addBox(BoxKind kind);
    void deleteBox();
    // Puts the box's top-left corner at a point of the sheet; onto another band when the
    // point lies there.
    void moveBox(int band, int box, double sheetX, double sheetY);
    void resizeBox(int band, int box, double width, double height);
    // Writes the file whole or not at all; false (and said) when it could not.
    bool saveLayout();

    // Where a band starts on the sheet, in millimetres.
    double bandTop(int band) const;
    DesignBoxItem* itemOf(int band, int box) const;

    void reject() override;

private:
    void buildEditors(const std::vector<std::string>& fields);
    void rebuild();
    void showSelection();
    void applyEditors();
    void markModified();
    LayoutBox* selectedBox();

    fs::path m_file;
    ReportLayout m_layout;
    Prompter& m_prompter;
    bool m_modified = false;
    bool m_updating = false;
    std::optional<std::pair<int, int>> m_selection;

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QListWidget* m_list = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_w = nullptr;
    QDoubleSpinBox* m_h = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_field = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_wrap = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_frame = nullptr;
    QSpinBox* m_cells = nullptr;
    std::vector<std::vector<DesignBoxItem*>> m_items;
};

}  // namespace zvit

/*
 * A dialog that edits a ReportLayout held in memory and writes it to its file on save. m_layout is
 * the only source of truth. rebuild regenerates the scene (band captions, band sheets and one
 * DesignBoxItem per box) and the side list from it, and m_items[band][box] and each list entry's
 * (band, box) point indexes name the same boxes. The selection is a (band, box) pair.
 * showSelection pushes it to the scene, the list and the editors, while m_updating keeps the
 * signals this raises from feeding back. Each edit, whether from the editors, an item's signals or
 * the toolbar, changes m_layout first, then the item or the whole scene, and then marks the window
 * modified.
 */
#include "print/LayoutDesigner.h"

#include "common/Prompter.h"
#include "print/DesignBoxItem.h"
#include "print/LayoutFile.h"
#include "widgets/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace zvit {

namespace {

// Room above each band for its caption, in millimetres of the sheet.
constexpr double kCaption = 5.0;
// How many pixels a millimetre of the sheet takes at first.
constexpr double kScale = 4.0;

// The same 0.1 mm grid as the items use, so that editor values and dragged values agree.
double tenth(double mm)
{
    return std::round(mm * 10) / 10;
}

QString shortText(const LayoutBox& box)
{
    if (box.kind == BoxKind::Line)
        return QStringLiteral("лінія");
    QString text = QString::fromStdString(box.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.isEmpty())
        text = QStringLiteral("(порожня рамка)");
    // Long texts keep 57 characters plus three dots, so the entry is exactly 60 characters.
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

}  // namespace


LayoutDesigner::LayoutDesigner(fs::path file, ReportLayout layout, std::vector<std::string> fields, Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent), m_file(std::move(file)), m_layout(std::move(layout)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("LayoutDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("DesignerToolBar"));
    // Makes a named toolbar action and connects it to the given callable.
    auto action = [this, toolBar](const char* name, const QString& text, auto slot) {
        QAction* a = toolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("SaveLayout", QStringLiteral("Зберегти"), [this] { saveLayout(); })->setShortcut(QKeySequence::Save);
    toolBar->addSeparator();
    action("AddBox", QStringLiteral("Додати рамку"), [this] { addBox(BoxKind::Text); });
    action("AddLine", QStringLiteral("Додати лінію"), [this] { addBox(BoxKind::Line); });
    action("DeleteBox", QStringLiteral("Видалити"), [this] { deleteBox(); });
    toolBar->addSeparator();
    action("CloseDesigner", QStringLiteral("Закрити"), [this] { reject(); });

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("DesignView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setBackgroundBrush(QColor(160, 160, 160));
    m_view->scale(kScale, kScale);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        // Ignored while the designer itself is changing the selection.
        if (m_updating)
            return;
        // The newly picked box wins over the one still selected (the scene lists them in no order).
        DesignBoxItem* picked = nullptr;
        for (QGraphicsItem* item : m_scene->selectedItems()) {
            auto* box = dynamic_cast<DesignBoxItem*>(item);
            if (box == nullptr)
                continue;
            picked = box;
            // The last selected box is kept, but the loop stops at the first box that differs from
            // the current selection. So if the old box A and the new box B are both selected, B is
            // chosen in either order.
            if (m_selection != std::make_optional(std::make_pair(box->band(), box->box())))
                break;
        }
        if (picked != nullptr)
            selectBox(picked->band(), picked->box());
    });

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("BoxList"));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 comes when the list is cleared and selects nothing.
        if (m_updating || row < 0)
            return;
        // Each entry carries QPoint(band, box) in its user data.
        const QVariant where = m_list->item(row)->data(Qt::UserRole);
        selectBox(where.toPoint().x(), where.toPoint().y());
    });

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_list, 1);
    // Must run before the form below, which adds the editor widgets that it creates.
    buildEditors(fields);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("X, мм"), m_x);
    form->addRow(QStringLiteral("Y, мм"), m_y);
    form->addRow(QStringLiteral("Ширина, мм"), m_w);
    form->addRow(QStringLiteral("Висота, мм"), m_h);
    form->addRow(QStringLiteral("Текст"), m_text);
    form->addRow(QStringLiteral("Поле"), m_field);
    form->addRow(QStringLiteral("Шрифт, пт"), m_fontSize);
    form->addRow(QString(), m_bold);
    form->addRow(QStringLiteral("Вирівнювання"), m_align);
    form->addRow(QString(), m_wrap);
    form->addRow(QString(), m_frame);
    form->addRow(QStringLiteral("Клітинок"), m_cells);
    sideLayout->addLayout(form);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_view);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setMenuBar(toolBar);
    layoutBox->addWidget(splitter);

    const double sheet = m_layout.page.width - m_layout.page.left - m_layout.page.right;
    // Sized for the sheet at kScale plus room for the side panel: 210 − 20 − 10 = 180 mm gives 720
    // + 420 = 1140 pixels, limited to the screen.
    resize(WindowFit::withinScreen(this, QSize(static_cast<int>(sheet * kScale) + 420, 760)));
    rebuild();
    // The [*] placeholder shows the modified mark set by setWindowModified.
    setWindowTitle(
        QStringLiteral("Редагування бланка - %1[*]").arg(QString::fromStdU16String(m_file.filename().u16string())));
}

LayoutDesigner::~LayoutDesigner() = default;

void LayoutDesigner::buildEditors(const std::vector<std::string>& fields)
{
    // Makes a spin box from least up to 1000 mm, with one decimal and half-millimetre steps; every
    // change goes through applyEditors.
    auto measure = [this](const char* name, double least) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(least, 1000);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { applyEditors(); });
        return box;
    };
    m_x = measure("BoxX", 0);
    m_y = measure("BoxY", -1000);
    m_w = measure("BoxW", -1000);
    m_h = measure("BoxH", -1000);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("BoxText"));
    m_text->setMaximumHeight(m_text->fontMetrics().lineSpacing() * 4);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { applyEditors(); });
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("BoxField"));
    m_field->addItem(QStringLiteral("(вставити поле)"));
    for (const auto& f : fields)
        m_field->addItem(QString::fromStdString(f));
    connect(m_field, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the prompt entry; it is ignored, as is any choice made with no box selected.
        if (index <= 0 || !selectedBox())
            return;
        // The box shows the chosen field instead of its text.
        m_text->setPlainText(QLatin1Char('[') + m_field->itemText(index) + QLatin1Char(']'));
        // Goes back to the prompt entry; the setPlainText above has already applied the field
        // through textChanged.
        m_field->setCurrentIndex(0);
    });
    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("BoxFontSize"));
    m_fontSize->setRange(0, 72);
    m_fontSize->setDecimals(1);
    // 0 shows the special text, and a box's fontSize of 0 is painted at 8 pt by DesignBoxItem.
    m_fontSize->setSpecialValueText(QStringLiteral("як на сторінці"));
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this] { applyEditors(); });
    m_bold = new QCheckBox(QStringLiteral("Жирний"), this);
    m_bold->setObjectName(QStringLiteral("BoxBold"));
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyEditors(); });
    m_wrap = new QCheckBox(QStringLiteral("Переносити слова"), this);
    m_wrap->setObjectName(QStringLiteral("BoxWrap"));
    connect(m_wrap, &QCheckBox::toggled, this, [this] { applyEditors(); });
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("BoxAlign"));
    m_align->addItems({QStringLiteral("ліворуч"), QStringLiteral("по центру"), QStringLiteral("праворуч")});
    connect(m_align, &QComboBox::currentIndexChanged, this, [this] { applyEditors(); });
    m_frame = new QCheckBox(QStringLiteral("Рамка"), this);
    m_frame->setObjectName(QStringLiteral("BoxFrame"));
    // Tristate, so that a box framed on only some sides can show as partly checked.
    m_frame->setTristate(true);
    connect(m_frame, &QCheckBox::stateChanged, this, [this] { applyEditors(); });
    m_cells = new QSpinBox(this);
    m_cells->setObjectName(QStringLiteral("BoxCells"));
    m_cells->setRange(0, 40);
    m_cells->setSpecialValueText(QStringLiteral("немає"));
    connect(m_cells, &QSpinBox::valueChanged, this, [this] { applyEditors(); });
}

double LayoutDesigner::bandTop(int band) const
{
    // Each band is preceded by kCaption of room. With bands 20 and 30 high, band 0 starts at 5,
    // band 1 at 5 + 20 + 5 = 30, and bandTop(2) = 65 is the bottom used for the scene rect.
    double top = kCaption;
    for (int i = 0; i < band && i < static_cast<int>(m_layout.bands.size()); ++i)
        top += m_layout.bands[static_cast<std::size_t>(i)].height + kCaption;
    return top;
}

DesignBoxItem* LayoutDesigner::itemOf(int band, int box) const
{
    // Bounds-checked, so callers use it to test whether a (band, box) pair still exists.
    if (band < 0 || band >= static_cast<int>(m_items.size()) || box < 0 ||
        box >= static_cast<int>(m_items[static_cast<std::size_t>(band)].size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(band)][static_cast<std::size_t>(box)];
}

LayoutBox* LayoutDesigner::selectedBox()
{
    // Assumes that a set selection is in range, which selectBox and rebuild keep true. The pointer
    // goes stale when the box vectors change.
    if (!m_selection)
        return nullptr;
    auto& band = m_layout.bands[static_cast<std::size_t>(m_selection->first)];
    return &band.boxes[static_cast<std::size_t>(m_selection->second)];
}

void LayoutDesigner::rebuild()
{
    // exchange keeps the previous value, so a nested call restores the flag instead of clearing
    // it.
    const bool wasUpdating = std::exchange(m_updating, true);
    // clear deletes every item in the scene, including the DesignBoxItems, so m_items must be
    // emptied with it.
    m_scene->clear();
    m_items.clear();
    m_list->clear();
    const double sheet = m_layout.page.width - m_layout.page.left - m_layout.page.right;
    for (std::size_t b = 0; b < m_layout.bands.size(); ++b) {
        const LayoutBand& band = m_layout.bands[b];
        const double top = bandTop(static_cast<int>(b));
        auto* caption = m_scene->addSimpleText(QString::fromStdString(bandCaption(band.kind)) +
                                               QStringLiteral(", %1 мм").arg(band.height));
        // Scaled down because scene units are millimetres; the caption sits in the kCaption gap
        // above its band.
        caption->setScale(0.25);
        caption->setPos(0, top - kCaption + 0.5);
        m_scene->addRect(QRectF(0, top, sheet, band.height), QPen(Qt::darkGray, 0.2), Qt::white);
        std::vector<DesignBoxItem*> items;
        for (std::size_t i = 0; i < band.boxes.size(); ++i) {
            // Each item keeps its indexes, which shift on any insert or erase; that is why those
            // edits rebuild.
            auto* item = new DesignBoxItem(static_cast<int>(b), static_cast<int>(i), band.boxes[i], top);
            m_scene->addItem(item);
            connect(item, &DesignBoxItem::moved, this,
                    [this](int bandIndex, int boxIndex, QPointF to) { moveBox(bandIndex, boxIndex, to.x(), to.y()); });
            connect(item, &DesignBoxItem::resized, this, [this](int bandIndex, int boxIndex, QSizeF size) {
                resizeBox(bandIndex, boxIndex, size.width(), size.height());
            });
            items.push_back(item);
            auto* entry = new QListWidgetItem(QString::fromStdString(bandCaption(band.kind)) + QStringLiteral(": ") +
                                              shortText(band.boxes[i]));
            entry->setData(Qt::UserRole, QPoint(static_cast<int>(b), static_cast<int>(i)));
            m_list->addItem(entry);
        }
        m_items.push_back(std::move(items));
    }
    // The scene gets 2 mm of margin on both sides and below the last band.
    m_scene->setSceneRect(QRectF(-2, 0, sheet + 4, bandTop(static_cast<int>(m_layout.bands.size())) + 2));
    m_updating = wasUpdating;
    // A selection whose box no longer exists is dropped.
    if (m_selection && !itemOf(m_selection->first, m_selection->second))
        m_selection.reset();
    showSelection();
}

void LayoutDesigner::selectBox(int band, int box)
{
    if (!itemOf(band, box))
        return;
    m_selection = std::make_pair(band, box);
    showSelection();
}

void LayoutDesigner::showSelection()
{
    const bool wasUpdating = std::exchange(m_updating, true);
    LayoutBox* box = selectedBox();
    m_scene->clearSelection();
    // Nothing is enabled without a selection, and a line gets only x, y, w and h.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_x, m_y, m_w, m_h, m_text, m_field, m_fontSize, m_bold,
                                                           m_wrap, m_align, m_frame, m_cells})
        editor->setEnabled(box != nullptr && (box->kind == BoxKind::Text || editor == m_x || editor == m_y ||
                                              editor == m_w || editor == m_h));
    if (box) {
        DesignBoxItem* item = itemOf(m_selection->first, m_selection->second);
        item->setSelected(true);
        item->setFocus();
        m_view->ensureVisible(item);
        // Lines may have negative sizes; text boxes stop at 0. The minimum is set before the
        // value, so the value is not clamped by the previous box's minimum.
        m_w->setMinimum(box->kind == BoxKind::Line ? -1000 : 0);
        m_h->setMinimum(box->kind == BoxKind::Line ? -1000 : 0);
        m_x->setValue(box->x);
        m_y->setValue(box->y);
        m_w->setValue(box->w);
        m_h->setValue(box->h);
        m_text->setPlainText(QString::fromStdString(box->text));
        m_fontSize->setValue(box->fontSize);
        m_bold->setChecked(box->bold);
        m_wrap->setChecked(box->wrap);
        m_align->setCurrentIndex(static_cast<int>(box->align));
        const BoxFrame& f = box->frame;
        const bool all = f.left && f.top && f.right && f.bottom;
        m_frame->setCheckState(all ? Qt::Checked : f.any() ? Qt::PartiallyChecked : Qt::Unchecked);
        m_cells->setValue(box->cells);
        // The list row is found by its (band, box) point; under m_updating this does not select
        // the box again.
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->data(Qt::UserRole).toPoint() == QPoint(m_selection->first, m_selection->second))
                m_list->setCurrentRow(row);
        }
    } else {
        m_list->setCurrentRow(-1);
        m_text->clear();
    }
    m_updating = wasUpdating;
}

void LayoutDesigner::applyEditors()
{
    LayoutBox* box = selectedBox();
    // Editor signals raised by showSelection are ignored.
    if (m_updating || !box)
        return;
    // The box is copied and compared, so echoes that change nothing do not mark the window
    // modified.
    LayoutBox changed = *box;
    changed.x = tenth(m_x->value());
    changed.y = tenth(m_y->value());
    changed.w = tenth(m_w->value());
    changed.h = tenth(m_h->value());
    // Lines keep their text properties untouched.
    if (box->kind == BoxKind::Text) {
        changed.text = m_text->toPlainText().toStdString();
        changed.fontSize = m_fontSize->value();
        changed.bold = m_bold->isChecked();
        changed.wrap = m_wrap->isChecked();
        // max(0) because currentIndex is -1 when the combo has no current item.
        changed.align = static_cast<HAlign>(std::max(0, m_align->currentIndex()));
        // A partly framed box keeps its sides until the box is ticked or cleared.
        if (m_frame->checkState() == Qt::Checked)
            changed.frame = BoxFrame{true, true, true, true};
        else if (m_frame->checkState() == Qt::Unchecked)
            changed.frame = BoxFrame{};
        changed.cells = m_cells->value();
    }
    if (changed == *box)
        return;
    // The list entry is relabelled only when the text changed.
    const bool textChanged = changed.text != box->text;
    *box = changed;
    itemOf(m_selection->first, m_selection->second)->setBox(*box, bandTop(m_selection->first));
    if (textChanged) {
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* entry = m_list->item(row);
            if (entry->data(Qt::UserRole).toPoint() == QPoint(m_selection->first, m_selection->second))
                entry->setText(QString::fromStdString(
                                   bandCaption(m_layout.bands[static_cast<std::size_t>(m_selection->first)].kind)) +
                               QStringLiteral(": ") + shortText(*box));
        }
    }
    markModified();
}

void LayoutDesigner::addBox(BoxKind kind)
{
    if (m_layout.bands.empty())
        return;
    // The new box goes into the selected box's band, or into the first band.
    const int band = m_selection ? m_selection->first : 0;
    LayoutBox box;
    box.kind = kind;
    box.w = 30;
    // A text box is 5 mm high, or the band's height if that is less; a line starts flat.
    box.h = kind == BoxKind::Line ? 0 : std::min(5.0, m_layout.bands[static_cast<std::size_t>(band)].height);
    if (kind == BoxKind::Text) {
        box.text = "Новий текст";
        box.frame = BoxFrame{true, true, true, true};
    }
    auto& boxes = m_layout.bands[static_cast<std::size_t>(band)].boxes;
    boxes.push_back(box);
    // The new box is the last one in its band; rebuild then shows it selected.
    m_selection = std::make_pair(band, static_cast<int>(boxes.size()) - 1);
    rebuild();
    markModified();
}

void LayoutDesigner::deleteBox()
{
    if (!m_selection)
        return;
    auto& boxes = m_layout.bands[static_cast<std::size_t>(m_selection->first)].boxes;
    // The box now at the same index, or else the last box, becomes selected: deleting index 2 of 3
    // selects index 1. An emptied band selects nothing.
    boxes.erase(boxes.begin() + m_selection->second);
    if (boxes.empty())
        m_selection.reset();
    else
        m_selection->second = std::min(m_selection->second, static_cast<int>(boxes.size()) - 1);
    rebuild();
    markModified();
}

void LayoutDesigner::moveBox(int band, int box, double sheetX, double sheetY)
{
    if (!itemOf(band, box))
        return;
    // The band under the new top edge takes the box; above the first band, the first.
    int target = 0;
    // The target is the last band whose caption top is at or above sheetY. With bands 20 and 30
    // high, tops are 5 and 30; sheetY 26 is at least 30 − 5 = 25, so band 1 takes the box at y
    // max(0, 26 − 30) = 0.
    for (int i = 0; i < static_cast<int>(m_layout.bands.size()); ++i) {
        if (sheetY >= bandTop(i) - kCaption)
            target = i;
    }
    LayoutBox moved = m_layout.bands[static_cast<std::size_t>(band)].boxes[static_cast<std::size_t>(box)];
    moved.x = std::max(0.0, tenth(sheetX));
    moved.y = std::max(0.0, tenth(sheetY - bandTop(target)));
    if (moved.kind == BoxKind::Text)
        moved.y = std::min(moved.y, std::max(0.0, m_layout.bands[static_cast<std::size_t>(target)].height - 1));
    // Within a band the box is updated in place, so the dragged item survives. Across bands the
    // box is erased and appended, which shifts indexes and needs a rebuild.
    if (target == band) {
        m_layout.bands[static_cast<std::size_t>(band)].boxes[static_cast<std::size_t>(box)] = moved;
        itemOf(band, box)->setBox(moved, bandTop(band));
        m_selection = std::make_pair(band, box);
        showSelection();
    } else {
        auto& from = m_layout.bands[static_cast<std::size_t>(band)].boxes;
        from.erase(from.begin() + box);
        moved.line = 0;
        auto& to = m_layout.bands[static_cast<std::size_t>(target)].boxes;
        to.push_back(moved);
        m_selection = std::make_pair(target, static_cast<int>(to.size()) - 1);
        rebuild();
    }
    markModified();
}

void LayoutDesigner::resizeBox(int band, int box, double width, double height)
{
    if (!itemOf(band, box))
        return;
    LayoutBox& b = m_layout.bands[static_cast<std::size_t>(band)].boxes[static_cast<std::size_t>(box)];
    // No clamping here: the item and the editors apply their own limits first.
    b.w = tenth(width);
    b.h = tenth(height);
    itemOf(band, box)->setBox(b, bandTop(band));
    m_selection = std::make_pair(band, box);
    showSelection();
    markModified();
}

void LayoutDesigner::markModified()
{
    m_modified = true;
    setWindowModified(true);
}

bool LayoutDesigner::saveLayout()
{
    // A failed write is reported, and the layout stays marked as modified.
    if (const Status s = layout_file::write(m_file, m_layout); !s) {
        m_prompter.inform(Message::error(s.error().message));
        return false;
    }
    m_modified = false;
    setWindowModified(false);
    return true;
}

void LayoutDesigner::reject()
{
    // Asks only when there are unsaved changes.
    if (m_modified) {
        const Button answer = m_prompter.ask(Message::question("Підтвердження", "Бланк було змінено.\n\nЗберегти ?",
                                                               {Button::Yes, Button::No, Button::Cancel}, Button::Yes));
        // Cancel, or a save that fails, keeps the dialog open.
        if (answer == Button::Cancel || (answer == Button::Yes && !saveLayout()))
            return;
    }
    QDialog::reject();
}

}  // namespace zvit

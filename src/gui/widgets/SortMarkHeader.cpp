/*
 * Keeps a map from section to sort mark, and draws each mark through the style option built for
 * each section rather than through the view's single sort indicator. setMark widens a section by
 * markRoom when a mark appears and narrows it when the mark goes, so the title keeps its room.
 * clearMarks drops every mark and repaints without changing any width.
 */
#include "widgets/SortMarkHeader.h"

#include <QStyle>

#include <algorithm>
#include <QStyleOptionHeader>

namespace zvit {

SortMarkHeader::SortMarkHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // The marks are this header's own; the view's single sort indicator stays off.
    setSortIndicatorShown(false);
}

SortMark SortMarkHeader::mark(int section) const
{
    const auto it = m_marks.find(section);
    // A section missing from the map has no mark.
    return it == m_marks.end() ? SortMark::None : it->second;
}

void SortMarkHeader::setMark(int section, SortMark mark)
{
    const SortMark before = this->mark(section);
    // Setting the same mark again returns here, so the width is never added twice.
    if (mark == before)
        return;
    if (mark == SortMark::None)
        m_marks.erase(section);
    else
        m_marks[section] = mark;
    // For a section outside the header's count, only the mark is stored and the width is
    // untouched.
    if (section >= 0 && section < count()) {
        // Switching between Down and Up keeps the width. Only a change to or from None resizes the
        // section.
        if (before == SortMark::None)
            resizeSection(section, sectionSize(section) + markRoom());
        else if (mark == SortMark::None)
            resizeSection(section, std::max(sectionSize(section) - markRoom(), minimumSectionSize()));
        updateSection(section);
    }
}

void SortMarkHeader::clearMarks()
{
    m_marks.clear();
    viewport()->update();
}

int SortMarkHeader::markRoom() const
{
    // As the style lays a title out beside its sort arrow: half the row's height and the
    // header's margins on either side.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // For example, a row 24 pixels high with a margin of 4 gives 12 + 8 = 20 pixels.
    return sizeHint().height() / 2 + 2 * margin;
}

int SortMarkHeader::roomFor(int section) const
{
    return mark(section) == SortMark::None ? 0 : markRoom();
}

void SortMarkHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Each section's arrow comes from the map and overrides whatever the base class set.
    switch (mark(logicalIndex)) {
    case SortMark::None:
        option->sortIndicator = QStyleOptionHeader::None;
        break;
    case SortMark::Down:
        option->sortIndicator = QStyleOptionHeader::SortDown;
        break;
    case SortMark::Up:
        option->sortIndicator = QStyleOptionHeader::SortUp;
        break;
    }
}

}  // namespace zvit

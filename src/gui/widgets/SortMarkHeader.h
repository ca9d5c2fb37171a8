#pragma once

#include "editing/ColumnSort.h"

#include <QHeaderView>

#include <map>

namespace zvit {

// A grid's title row whose titles carry sort marks, each column its own: a title click
// sorts by the column and leaves the down mark after an ascending sort, the up mark after
// a descending one, while the marks of the other columns stay as they were.
//
// A column that gains a mark is widened by the room the mark takes, so that its title
// still shows whole; fitting code adds roomFor(section) to the width it computes.
class SortMarkHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit SortMarkHeader(QWidget* parent = nullptr);

    SortMark mark(int section) const;
    void setMark(int section, SortMark mark);
    void clearMarks();

    // The width a mark takes beside a title.
    int markRoom() const;
    // markRoom() for a section with a mark, 0 otherwise.
    int roomFor(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    std::map<int, SortMark> m_marks;
};

}  // namespace zvit

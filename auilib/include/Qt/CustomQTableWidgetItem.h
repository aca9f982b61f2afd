#pragma once

#include "ItemDataTable.h"
#include "ListBox.h"
#include "PlainRowHeights.h"

#include <QTableWidgetItem>

#include <map>
#include <memory>

namespace AUILib {

// What a list box's cells need of their list while Qt sorts them: the text
// comparison mode, the application's per-column sort functions and the item
// data those functions receive. Shared by the list's implementation and every
// cell, so a cell that outlives its list (the widget stays with its Qt parent)
// still compares safely.
struct ListBoxSortLinks
{
    bool caseSensitive = true;
    std::map<int, ListBox::SortFunction> sortFunctions;
    ItemDataTable itemData;
};

// A list box cell. Its less-than is the list's sort order: numbers compare as
// numbers, texts by the column's sort function or the case rule, and pinned
// cells (DisableSortingForRow) stay before all others in either order. For
// every pair of cells of one column it is a strict weak ordering.
class CustomQTableWidgetItem : public QTableWidgetItem
{
public:
    explicit CustomQTableWidgetItem(const QString &text = QString(),
                                    std::shared_ptr<ListBoxSortLinks> links = nullptr);
    ~CustomQTableWidgetItem() override;

    QTableWidgetItem *clone() const override;
    bool operator<(const QTableWidgetItem &other) const override;
    void setData(int role, const QVariant &value) override;
    void read(QDataStream &in) override;

    // `cell` as a list box cell, or null. Asked of every row at each measure
    // and of both cells at each comparison of a sort: a list's own cells are
    // told by their exact class, cheaper than a cast through the hierarchy.
    static const CustomQTableWidgetItem *From(const QTableWidgetItem &cell);

    // What the list's row heights ask of a cell, kept from the cell's making
    // or the first time it is asked until what it is measured from changes.
    using Shape = PlainRowHeights::Shape;
    Shape KnownShape() const { return m_shape; }
    void KeepShape(Shape shape) const { m_shape = shape; }

    bool IsPinned() const { return m_pinned; }
    void SetPinned(bool pinned) { m_pinned = pinned; }
    ListBox::EditMode GetEditMode() const { return m_editMode; }
    void SetEditMode(ListBox::EditMode mode) { m_editMode = mode; }

private:
    // The order Qt sorts in now (it swaps the operands for a descending sort):
    // the header's sort indicator, which every sort of the list sets first.
    bool sortsAscending(const QTableWidgetItem &other) const;
    bool textLess(const QTableWidgetItem &other, const QVariant &mine, const QVariant &theirs) const;

    bool m_pinned = false;
    mutable Shape m_shape = Shape::Unknown;
    ListBox::EditMode m_editMode = ListBox::EditDefault;
    std::shared_ptr<ListBoxSortLinks> m_links;
};

} // namespace AUILib

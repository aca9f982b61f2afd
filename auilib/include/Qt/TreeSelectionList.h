#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstddef>

class QStandardItem;

namespace AUILib {

// The items a standard tree's multi-selection gestures selected, in the order
// they were selected: what a plain click or a new Shift range deselects
// again. Each operation is O(1), and nothing is kept per item but one table
// entry (a persistent index per item would make every later row insertion
// of the model walk them all).
//
// Identity: an item leaves the list when it is destroyed (its control's item
// context tells the list), so an entry always names the item listed, never
// one made later at the same address; a pointer given to Contains or Remove
// is only compared, never read.
class TreeSelectionList
{
public:
    bool Contains(const QStandardItem *item) const { return m_links.contains(item); }
    // Appends the item unless it is listed already.
    void Add(QStandardItem *item);
    void Remove(const QStandardItem *item);
    void Clear();
    bool Empty() const { return m_links.empty(); }
    std::size_t Size() const { return m_links.size(); }
    // The item listed last other than `except`; null for none.
    QStandardItem *Last(const QStandardItem *except) const;

private:
    struct Links
    {
        QStandardItem *previous = nullptr;
        QStandardItem *next = nullptr;
    };

    absl::flat_hash_map<const QStandardItem *, Links> m_links;
    QStandardItem *m_last = nullptr;
};

} // namespace AUILib

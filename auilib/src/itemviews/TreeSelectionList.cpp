/*
 * Keeps items in the order they were added, as a doubly linked list held in a map from each item
 * to its neighbours, with m_last as the tail, so removing an item or finding the last one needs no
 * search. Add ignores null and items already present.
 */
#include "TreeSelectionList.h"

namespace AUILib {

void TreeSelectionList::Add(QStandardItem *item)
{
    if (!item || !m_links.try_emplace(item, Links{m_last, nullptr}).second)
        return;
    if (m_last)
        m_links[m_last].next = item;
    m_last = item;
}

void TreeSelectionList::Remove(const QStandardItem *item)
{
    const auto found = m_links.find(item);
    if (found == m_links.end())
        return;
    const Links links = found->second;
    m_links.erase(found);
    if (links.previous)
        m_links[links.previous].next = links.next;
    if (links.next)
        m_links[links.next].previous = links.previous;
    else
        m_last = links.previous;
}

void TreeSelectionList::Clear()
{
    m_links.clear();
    m_last = nullptr;
}

QStandardItem *TreeSelectionList::Last(const QStandardItem *except) const
{
    // When the tail is the excepted item its predecessor is returned, null if it was the only
    // entry.
    if (!m_last || m_last != except)
        return m_last;
    return m_links.at(m_last).previous;
}

} // namespace AUILib

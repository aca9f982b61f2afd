// The list box's selection: setting and reading it, and reporting each row
// whose selection changed.
#include "ListBoxImpl.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace AUILib {

namespace {

// Whether a cell of rows first..last is selected. Asked before every deletion,
// of a selected row or not: a few rows are asked one by one, which reads the
// ranges Qt keeps where they are. The selection as a whole (selection()) is a
// copy of every range, which made each deletion cost the whole selection:
// amid thousands of separate ranges, twice Qt's own removal of the row.
bool anyRowSelected(const QItemSelectionModel &selection, int first, int last)
{
    constexpr int kRowsAskedOneByOne = 16;
    if (last - first < kRowsAskedOneByOne) {
        for (int row = first; row <= last; ++row) {
            if (selection.rowIntersectsSelection(row, QModelIndex()))
                return true;
        }
        return false;
    }
    // Many rows: one walk over the ranges, a cost Qt's removal of as many
    // rows pays too.
    for (const QItemSelectionRange &range : selection.selection()) {
        if (range.top() <= last && range.bottom() >= first)
            return true;
    }
    return false;
}

} // namespace

bool ListBox::impl::deselectRows(int first, int last)
{
    ListBoxQt *table = Table();
    QItemSelectionModel *selection = table ? table->selectionModel() : nullptr;
    if (!selection)
        return false;
    // Taken out of the selection first only for someone to hear of it while
    // the rows are there. Qt's removal takes them out too, unheard; a change
    // of the selection of its own costs Qt a copy of every range.
    const bool heard = Heard(&ListBox::OnItemSelectionChanged) || Heard(&ListBox::OnSelectionChanged) ||
                       (m_checkMode == CheckWithSelection && !m_singleSelection);
    if (heard && anyRowSelected(*selection, first, last)) {
        const QItemSelection rows(table->model()->index(first, 0),
                                  table->model()->index(last, std::max(0, table->columnCount() - 1)));
        selection->select(rows, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    return IsLive() && Table();
}

std::list<int> ListBox::impl::selectedRows() const
{
    std::set<int> rows;
    if (ListBoxQt *table = Table()) {
        for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
            if (range.left() > 0)
                continue;
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.insert(row);
        }
    }
    return std::list<int>(rows.begin(), rows.end());
}

void ListBox::impl::SetSel(int row, bool select, bool setCurrent)
{
    ListBoxQt *table = Table();
    if (!table || !table->item(row, 0) || !Changeable())
        return;
    const QModelIndex index = table->model()->index(row, 0);
    // The selection change is reported once the call is done: the handlers
    // see its check mark, and have the last word.
    EventGate::Hold hold;
    QItemSelectionModel *selection = table->selectionModel();
    if (setCurrent)
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::Deselect | QItemSelectionModel::Rows;
    if (select)
        command = (m_singleSelection ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                  QItemSelectionModel::Rows;
    selection->select(index, command);
    if (m_checkMode == CheckWithSelection && !table->SelectingOnFocus())
        SetCheck(row, select, false);
    table->viewport()->update();
    table->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ListBox::impl::ClearSel()
{
    if (!Table() || !Changeable())
        return;
    // Begin and end stay a pair, whatever a handler makes of the mode.
    const bool extended = !m_singleSelection;
    if (extended && !FireOpening(&ListBox::OnSelectionEnd, &ListBox::OnSelectionBegin))
        return;
    if (ListBoxQt *table = Table())
        table->clearSelection();
    if (extended)
        FireClosing(&ListBox::OnSelectionEnd);
}

std::list<int> ListBox::impl::SelectedItemsIndexes()
{
    return selectedRows();
}

std::list<std::wstring> ListBox::impl::SelectedItems()
{
    std::list<std::wstring> texts;
    ListBoxQt *table = Table();
    for (int row : selectedRows()) {
        if (QTableWidgetItem *cell = table->item(row, 0))
            texts.push_back(cell->text().toStdWString());
    }
    return texts;
}

bool ListBox::impl::IsSingleSelection()
{
    return Table() ? m_singleSelection : false;
}

void ListBox::impl::SetSingleSelection(bool single)
{
    if (!Changeable())
        return;
    m_singleSelection = single;
    if (ListBoxQt *table = Table())
        table->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void ListBox::impl::FollowMovedRows(const std::vector<std::pair<int, int>> &moves)
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    // A row is its cells: the selection moves with them unheard, so that it is
    // the moved rows, not the emptied ones, that are reported once they leave it.
    std::unordered_set<int> selected;
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
        if (range.left() > 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected.insert(row);
    }
    QItemSelection moved;
    const int lastColumn = std::max(0, table->columnCount() - 1);
    for (const auto &move : moves) {
        if (selected.count(move.first))
            moved.select(table->model()->index(move.second, 0), table->model()->index(move.second, lastColumn));
    }
    {
        const QSignalBlocker quiet(table->selectionModel());
        table->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (!m_editing || !m_editedCell.IsThere())
        return;
    for (const auto &move : moves) {
        if (move.first == m_editedCell.Row()) {
            const QModelIndex at = m_editedCell.Index();
            m_editedCell = RowRef(at.model()->index(move.second, at.column()));
            m_editedCell.Hold();
            return;
        }
    }
}

Q_ALWAYS_INLINE bool ListBox::impl::reportChangedRow(int row, FireRun<ListBox, int> &itemRun, FireRun<ListBox> &selectionRun)
{
    // Walked by number, the row is where Qt named it until the walk is held.
    if (Q_LIKELY(itemRun.Fits())) {
        if (Q_UNLIKELY(!itemRun.FireThroughGate(row)))
            return false;
    } else if (!fireItemSelectionChanged(row)) {
        return false;
    }
    if (Q_LIKELY(selectionRun.Fits()))
        return selectionRun.FireThroughGate();
    return fireSelectionChanged();
}

void ListBox::impl::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    ListBox *owner = OwnerAs<ListBox>();
    if (!owner || !Table())
        return;
    const unsigned change = ++m_selectionChanges;
    const bool checks = m_checkMode == CheckWithSelection && !m_singleSelection;
    if (!checks && owner->OnItemSelectionChanged.Count() == 0 && owner->OnSelectionChanged.Count() == 0)
        return;
    // By identity: a handler may insert, delete, sort or select rows, and the
    // rows still to come are reported where they are then. One whose
    // selection a handler has changed since (by another change, reported on
    // its own) is reported no more.
    SelectionWalk walk;
    addChangedRanges(deselected, walk.ranges);
    walk.joinedFrom = walk.ranges.size();
    addChangedRanges(selected, walk.ranges);
    if (!walk.ranges.empty())
        walk.row = walk.ranges.front().first;
    // The rows that left, for the check marks; taken before a handler moves them.
    std::vector<ItemRef<int>> left;
    if (checks) {
        const QAbstractItemModel *model = Table()->model();
        for (std::size_t range = 0; range < walk.joinedFrom; ++range) {
            for (int row = walk.ranges[range].first; row <= walk.ranges[range].second; ++row)
                left.push_back(RowRef(model->index(row, 0)).Hold());
        }
    }
    m_selectionWalks.push_back(&walk);
    const auto walked = qScopeGuard([this] { m_selectionWalks.pop_back(); });
    FireRun<ListBox, int> itemRun(*this, &ListBox::OnItemSelectionChanged);
    FireRun<ListBox> selectionRun(*this, &ListBox::OnSelectionChanged);
    while (!walk.held && walk.range < walk.ranges.size()) {
        const int last = walk.ranges[walk.range].second;
        const bool joins = walk.range >= walk.joinedFrom;
        for (int row = walk.row; row <= last; ++row) {
            // The place of the next row, should a handler change the model.
            walk.row = row + 1;
            if (m_selectionChanges != change && isSelected(row) != joins)
                continue;
            if (!reportChangedRow(row, itemRun, selectionRun))
                return;
            if (walk.held)
                break;
        }
        if (walk.held)
            break;
        if (++walk.range < walk.ranges.size())
            walk.row = walk.ranges[walk.range].first;
    }
    while (walk.held && walk.heldNext < walk.heldRows.size()) {
        const std::size_t entry = walk.heldNext++;
        const ItemRef<int> row = walk.heldRows[entry];
        const bool joins = entry >= walk.heldJoinedFrom;
        if (!row.IsThere() || (m_selectionChanges != change && isSelected(row) != joins))
            continue;
        if (!fireItemSelectionChanged(row) || !fireSelectionChanged())
            return;
    }
    if (!checks)
        return;
    // The check marks follow once the change is whole, after its reports.
    WhenWhole([this, left = std::move(left)] { checkWithSelection(left); });
}

bool ListBox::impl::fireItemSelectionChanged(int row)
{
    ListBoxQt *table = Table();
    return table && fireItemSelectionChanged(RowRef(table->model()->index(row, 0)));
}

bool ListBox::impl::fireItemSelectionChanged(const ItemRef<int> &row)
{
    // In a single selection every row's report tells which one is selected;
    // in either it is about its row, whatever the mode becomes before a
    // later subscriber's turn.
    return m_singleSelection ? FireWholeState(&ListBox::OnItemSelectionChanged, row)
                             : FireItemState(&ListBox::OnItemSelectionChanged, row);
}

bool ListBox::impl::fireSelectionChanged()
{
    return FireState(&ListBox::OnSelectionChanged) && Table();
}

void ListBox::impl::addChangedRanges(const QItemSelection &change, std::vector<std::pair<int, int>> &ranges) const
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    const std::size_t first = ranges.size();
    for (const QItemSelectionRange &range : change) {
        if (range.left() != 0 || !range.isValid())
            continue;
        if (!table->Removing()) {
            ranges.emplace_back(range.top(), range.bottom());
            continue;
        }
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (table->BeingRemoved(row))
                continue;
            if (ranges.size() > first && ranges.back().second == row - 1)
                ranges.back().second = row;
            else
                ranges.emplace_back(row, row);
        }
    }
    std::sort(ranges.begin() + static_cast<std::ptrdiff_t>(first), ranges.end());
}

void ListBox::impl::holdWalkedRows()
{
    // Asked before every row a fill inserts, mostly with no walk going on.
    if (m_selectionWalks.empty())
        return;
    ListBoxQt *table = Table();
    for (SelectionWalk *walk : m_selectionWalks) {
        if (std::exchange(walk->held, true) || !table)
            continue;
        // The rows still to come, from the walk's place on.
        const QAbstractItemModel *model = table->model();
        for (std::size_t range = walk->range; range < walk->ranges.size(); ++range) {
            if (range == walk->joinedFrom)
                walk->heldJoinedFrom = walk->heldRows.size();
            const int from = range == walk->range ? walk->row : walk->ranges[range].first;
            for (int row = from; row <= walk->ranges[range].second; ++row)
                walk->heldRows.push_back(RowRef(model->index(row, 0)).Hold());
        }
        // No range joined: every row still to come left the selection.
        if (walk->joinedFrom >= walk->ranges.size())
            walk->heldJoinedFrom = walk->heldRows.size();
    }
}

bool ListBox::impl::isSelected(int row) const
{
    ListBoxQt *table = Table();
    return table && table->selectionModel()->isSelected(table->model()->index(row, 0));
}

bool ListBox::impl::isSelected(const ItemRef<int> &row) const
{
    ListBoxQt *table = Table();
    return table && row.IsThere() && table->selectionModel()->isSelected(row.Index());
}

void ListBox::impl::checkWithSelection(const std::vector<ItemRef<int>> &left)
{
    ListBoxQt *table = Table();
    if (!table || m_singleSelection || m_checkMode != CheckWithSelection ||
        !((QApplication::keyboardModifiers() & Qt::ShiftModifier) || table->LeftDrag()))
        return;
    // Each check reports OnItemChanged, once all are set; the rows stay where
    // they are until then.
    EventGate::Hold hold;
    const bool sorting = suspendSorting();
    table->setUpdatesEnabled(false);
    for (const ItemRef<int> &row : left) {
        if (row.IsThere() && !isSelected(row))
            SetCheck(row.Row(), false, false);
    }
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
        if (range.left() > 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            SetCheck(row, true, false);
    }
    table->setUpdatesEnabled(true);
    restoreSorting(sorting);
}

void ListBox::impl::ShowSelection(bool show)
{
    // It ends an open edit, which sets the cell's text.
    if (!Changeable())
        return;
    if (m_delegate) {
        m_delegate->SetShowSelection(show);
        // The end of an open edit is reported: its handler may release the list.
        m_delegate->CloseAllEditors();
        if (!IsLive())
            return;
    }
    ApplyShowSelection(show);
}

void ListBox::impl::ApplyShowSelection(bool show)
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    if (show) {
        table->setPalette(m_savedPalette);
        return;
    }
    QPalette palette = table->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, palette.color(QPalette::Current, QPalette::Base));
    palette.setBrush(QPalette::All, QPalette::HighlightedText, palette.color(QPalette::Current, QPalette::Text));
    table->setPalette(palette);
}

void ListBox::impl::SelectItemOnSetFocus(bool on)
{
    if (ListBoxQt *table = Table()) {
        table->SetSelectOnFocus(on);
        table->SetBlockMouseMove(false);
    }
}

void ListBox::impl::SetAutomaticSearch(bool on)
{
    if (ListBoxQt *table = Table())
        table->SetAutomaticSearch(on);
}

} // namespace AUILib

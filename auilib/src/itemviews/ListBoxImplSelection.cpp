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

bool ListBox::impl::deselectRows(int first, int last)
{
    ListBoxQt *table = Table();
    QItemSelectionModel *selection = table ? table->selectionModel() : nullptr;
    if (!selection)
        return false;
    for (const QItemSelectionRange &range : selection->selection()) {
        if (range.top() <= last && range.bottom() >= first) {
            const QItemSelection rows(table->model()->index(first, 0),
                                      table->model()->index(last, std::max(0, table->columnCount() - 1)));
            selection->select(rows, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            break;
        }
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
    if (!table || !table->item(row, 0))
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
    if (!Table())
        return;
    // Begin and end stay a pair, whatever a handler makes of the mode.
    const bool extended = !m_singleSelection;
    if (extended && !Fire(&ListBox::OnSelectionBegin))
        return;
    if (ListBoxQt *table = Table())
        table->clearSelection();
    if (extended)
        Fire(&ListBox::OnSelectionEnd);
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
    addChangedRows(deselected, walk.rows);
    walk.joinedFrom = walk.rows.size();
    addChangedRows(selected, walk.rows);
    m_selectionWalks.push_back(&walk);
    const auto walked = qScopeGuard([this] { m_selectionWalks.pop_back(); });
    for (std::size_t entry = 0; entry < walk.rows.size(); ++entry) {
        const ItemRef<int> &row = walk.rows[entry];
        const bool joins = entry >= walk.joinedFrom;
        if (!row.IsThere() || (m_selectionChanges != change && isSelected(row) != joins))
            continue;
        if (!Fire(&ListBox::OnItemSelectionChanged, row) || !Fire(&ListBox::OnSelectionChanged) || !Table())
            return;
    }
    if (!checks)
        return;
    // The check marks follow once the change is whole, after its reports.
    std::vector<ItemRef<int>> left(walk.rows.begin(), walk.rows.begin() + static_cast<std::ptrdiff_t>(walk.joinedFrom));
    for (ItemRef<int> &row : left)
        row.Hold();
    WhenWhole([this, left = std::move(left)] { checkWithSelection(left); });
}

void ListBox::impl::addChangedRows(const QItemSelection &change, std::vector<ItemRef<int>> &rows) const
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    std::vector<const QItemSelectionRange *> ranges;
    for (const QItemSelectionRange &range : change) {
        if (range.left() == 0 && range.isValid())
            ranges.push_back(&range);
    }
    std::sort(ranges.begin(), ranges.end(), [](const QItemSelectionRange *one, const QItemSelectionRange *other) {
        return one->top() < other->top();
    });
    const QAbstractItemModel *model = table->model();
    for (const QItemSelectionRange *range : ranges) {
        rows.reserve(rows.size() + static_cast<std::size_t>(range->height()));
        for (int row = range->top(); row <= range->bottom(); ++row) {
            if (!table->BeingRemoved(row))
                rows.push_back(RowRef(model->index(row, 0)));
        }
    }
}

void ListBox::impl::holdWalkedRows()
{
    for (SelectionWalk *walk : m_selectionWalks) {
        if (std::exchange(walk->held, true))
            continue;
        for (ItemRef<int> &row : walk->rows)
            row.Hold();
    }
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

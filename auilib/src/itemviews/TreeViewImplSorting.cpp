/*
 * Stores the sort comparators of both modes, runs sorts limited to one parent, and switches row
 * drag and drop. A plain-mode comparator goes into the shared item state, and a virtual one goes
 * to the tree model. A scoped sort names the parent in a scope, has Qt sort column 0 ascending,
 * and then resets the scope to no parent, so the scope is set only while Qt sorts. Row drag and
 * drop works only in plain mode and only without checkboxes.
 */
#include "TreeViewImpl.h"

#include "TreeModel.h"

// Sorting of both modes and the switches of row drag and drop.
namespace AUILib {

bool TreeView::impl::SetSortFunc(const TreeView::SortFunc &function)
{
    if (!Changeable())
        return false;
    if (!Tree() || m_virtualMode)
        return false;
    // The comparator is kept as a shared const copy in the item state; plain mode only, since
    // virtual mode is refused above.
    m_items->sortFunc = std::make_shared<const TreeView::SortFunc>(function);
    return true;
}

bool TreeView::impl::SetSortFunc(const TreeView::VirtSortFunc &function)
{
    if (!Changeable())
        return false;
    if (!Tree() || !VirtualModel())
        return false;
    m_treeModel->SetSortFunc(function);
    return true;
}

void TreeView::impl::SortChildren(QStandardItem *parent, bool recursive)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    // A null parent is allowed; a non-null one must be a reserved item or an item of this tree.
    if (!tree || !Model() || (parent && !IsReserved(parent) && !IsItem(parent)))
        return;
    // No handler runs while Qt sorts. The scope names the parent only for
    // the sort: no pointer of it outlives the call.
    EventGate::Hold hold;
    m_items->sortScope.parent = parent;
    m_items->sortScope.recursive = recursive;
    tree->sortByColumn(0, Qt::AscendingOrder);
    // The parent is cleared after the sort, but the recursive flag stays as it was passed.
    m_items->sortScope = TreeSortScope{nullptr, recursive};
}

void TreeView::impl::SortVirtChildren(VirtTreeItem *parent, bool recursive)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    if (!tree || !VirtualModel() || (parent && !isVirtualItem(parent)))
        return;
    EventGate::Hold hold;
    m_treeModel->SetSortScope(parent, recursive);
    tree->sortByColumn(0, Qt::AscendingOrder);
    m_treeModel->SetSortScope(nullptr, recursive);
}

bool TreeView::impl::EnableRowsDragAndDrop(bool on)
{
    TreeViewQt *tree = Tree();
    if (!tree || m_virtualMode)
        return false;
    // With checkboxes on, row drag and drop is refused and recorded as off, whatever on asks for.
    if (m_checkMode != 0) {
        m_rowsDragAndDrop = false;
        return false;
    }
    if (on) {
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(true);
        tree->setDragDropMode(QAbstractItemView::InternalMove);
        tree->setDragDropOverwriteMode(false);
        tree->setDefaultDropAction(Qt::MoveAction);
    } else {
        tree->setDragEnabled(false);
        tree->setDropIndicatorShown(false);
        tree->setAcceptDrops(false);
    }
    m_rowsDragAndDrop = on;
    // This overrides both branches: drops stay accepted while m_acceptDrops is set, even with row
    // moves turned off.
    tree->setAcceptDrops(m_acceptDrops ? true : on);
    return true;
}

void TreeView::impl::SetDragAndDropCanMove(const TreeView::CanMoveFunc &canMove)
{
    if (TreeViewQt *tree = Tree())
        if (!m_virtualMode)
            tree->SetDragAndDropCanMove(canMove);
}

} // namespace AUILib

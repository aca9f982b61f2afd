/*
 * Answers questions about what a control holds right now. It asks the control's own AUILib
 * operations first and falls back to its Qt widget and model only where no operation answers.
 * count, current and longestText switch on the control's kind. The tree queries walk through the
 * tree's root, sibling, child and parent operations. holds compares a pointer the caller passes
 * with what a fresh walk yields, and labelEditor reads the item only after that match. Every
 * function is static and keeps nothing between calls.
 */
#include "ControlQuery.h"

#include "BaseGUIObject.h"
#include "ComboBox.h"
#include "ListBox.h"
#include "TabView.h"
#include "TreeView.h"
#include "VirtTreeItem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace AUILib;

namespace {

// The model whose rows the control shows, and the column its rows are named by.
QAbstractItemModel *modelOf(BaseGUIObject &control, int &column)
{
    // Reset first, so that a caller reads column 0 whenever no model is found, and also for a list
    // box's view.
    column = 0;
    QWidget *widget = control.GetPlatformHandle();
    // Checked by widget type, so any control whose widget is a QComboBox answers through it. Its
    // rows are named by its model column, which need not be 0.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        column = combo->modelColumn();
        return combo->model();
    }
    // Of the item views, only a list box's model is handed out. A tree's view is also a
    // QAbstractItemView, but it falls through to null, so row() is invalid for trees.
    if (control.GetControlKind() == ControlKindListBox)
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            return view->model();
    return nullptr;
}

} // namespace

bool ControlQuery::askable(BaseGUIObject &control)
{
    return control.GetPlatformHandle() != nullptr;
}

std::optional<int> ControlQuery::current(BaseGUIObject &control)
{
    switch (control.GetControlKind()) {
    case ControlKindComboBox:
        return static_cast<ComboBox &>(control).GetCurSel();
    // Reading the QComboBox directly gives -1 when it has no current row. A widget of another type
    // gives nullopt.
    case ControlKindComboBoxFS:
        // The folder combo box tells its current row by its record only.
        if (auto *combo = qobject_cast<QComboBox *>(control.GetPlatformHandle()))
            return combo->currentIndex();
        return std::nullopt;
    case ControlKindTabView:
        return static_cast<TabView &>(control).GetCurrentIndex();
    default:
        // List boxes, trees and other kinds give nullopt rather than 0, so a caller can tell "no
        // answer" from row 0.
        return std::nullopt;
    }
}

int ControlQuery::count(BaseGUIObject &control)
{
    switch (control.GetControlKind()) {
    case ControlKindListBox:
        return static_cast<ListBox &>(control).Count();
    case ControlKindComboBox:
        return static_cast<ComboBox &>(control).Count();
    case ControlKindComboBoxFS:
        if (auto *combo = qobject_cast<QComboBox *>(control.GetPlatformHandle()))
            return combo->count();
        return 0;
    case ControlKindTabView:
        return static_cast<TabView &>(control).GetItemCount();
    case ControlKindTreeView: {
        auto &tree = static_cast<TreeView &>(control);
        // A virtual tree counts the children of its invisible root. For example, a root with three
        // top-level items gives 3.
        return tree.IsVirtualModeEnabled() ? tree.ChildCount(tree.RootItem()) : tree.Count();
    }
    default:
        return 0;
    }
}

int ControlQuery::longestText(BaseGUIObject &control)
{
    QWidget *widget = control.GetPlatformHandle();
    QAbstractItemModel *model = nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        model = combo->model();
    else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        model = view->model();
    // Only a model that answers from what it stores (a list box's table, a
    // combo box's or a tree's items): a virtual tree's would call the
    // caller's functions from inside the check.
    if (!model || (!qobject_cast<QStandardItemModel *>(model) && !qobject_cast<QTableWidget *>(widget)))
        return 0;
    // The longest length seen, in QString units. It starts at 0, so an empty model reports 0.
    int longest = 0;
    // The walk is iterative, with a stack of parents that starts at the invisible root. Every cell
    // of every column is measured, but only column 0 is descended. A 2×3 list box table measures 6
    // cells and pushes none.
    std::vector<QModelIndex> parents{QModelIndex()};
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex at = model->index(row, column, parent);
                // QString::size counts UTF-16 units, so a character outside the Basic Multilingual
                // Plane counts as 2.
                longest = std::max(longest, static_cast<int>(at.data(Qt::DisplayRole).toString().size()));
                if (column == 0 && model->hasChildren(at))
                    parents.push_back(at);
            }
        }
    }
    return longest;
}

std::vector<QStandardItem *> ControlQuery::items(TreeView &tree)
{
    std::vector<QStandardItem *> all;
    std::vector<QStandardItem *> stack;
    // The walk starts from the tree's first top-level item, and an empty tree yields an empty
    // vector. Top item A with child A1 and sibling B gives A, A1, B.
    if (QStandardItem *first = tree.GetRootItem())
        stack.push_back(first);
    while (!stack.empty()) {
        QStandardItem *at = stack.back();
        stack.pop_back();
        all.push_back(at);
        // The next sibling waits below the first child: parents come before
        // their children, and siblings in their order.
        if (QStandardItem *next = tree.NextSibling(at))
            stack.push_back(next);
        if (QStandardItem *child = tree.GetFirstChild(at))
            stack.push_back(child);
    }
    return all;
}

bool ControlQuery::holds(TreeView &tree, const QStandardItem *item)
{
    if (!item)
        return false;
    // The whole tree is rebuilt on each call, so the cost is linear in its size. The item is only
    // compared by address, never read, so an item removed earlier simply gives false.
    const std::vector<QStandardItem *> all = items(tree);
    return std::find(all.begin(), all.end(), item) != all.end();
}

bool ControlQuery::holds(TreeView &tree, const VirtTreeItem *node)
{
    if (!node)
        return false;
    // The walk goes through the tree's own child operations. Null children are skipped, and
    // visiting order does not matter for membership.
    std::vector<VirtTreeItem *> stack;
    if (VirtTreeItem *root = tree.RootItem())
        stack.push_back(root);
    while (!stack.empty()) {
        VirtTreeItem *at = stack.back();
        stack.pop_back();
        // The invisible root is the tree's, but no item of it.
        if (at == node && at != tree.RootItem())
            return true;
        const int children = tree.ChildCount(at);
        for (int i = 0; i < children; ++i)
            if (VirtTreeItem *child = tree.GetChildItem(at, i))
                stack.push_back(child);
    }
    return false;
}

std::vector<QStandardItem *> ControlQuery::ancestors(TreeView &tree, QStandardItem *item)
{
    std::vector<QStandardItem *> chain;
    // The chain stops at the first null parent. A top-level item therefore yields an empty chain.
    for (QStandardItem *parent = tree.GetParentItem(item); parent; parent = tree.GetParentItem(parent))
        chain.push_back(parent);
    return chain;
}

std::vector<const VirtTreeItem *> ControlQuery::children(TreeView &tree, VirtTreeItem *node)
{
    std::vector<const VirtTreeItem *> all;
    const int count = tree.ChildCount(node);
    // Null children are kept, unlike in holds. The vector's size thus always equals ChildCount,
    // and entry i is child i.
    for (int i = 0; i < count; ++i)
        all.push_back(tree.GetChildItem(node, i));
    return all;
}

QWidget *ControlQuery::labelEditor(TreeView &tree, QStandardItem *item)
{
    auto *view = qobject_cast<QAbstractItemView *>(tree.GetPlatformHandle());
    // Membership is checked first, so item->index() is reached only for an item the tree still
    // has. indexWidget gives null when no widget sits on that index.
    if (!view || !holds(tree, item))
        return nullptr;
    return view->indexWidget(item->index());
}

QPersistentModelIndex ControlQuery::row(BaseGUIObject &control, int row)
{
    int column = 0;
    QAbstractItemModel *model = modelOf(control, column);
    // Only the model's top-level rows count. For a combo box with 3 rows, row 3 or -1 gives an
    // invalid index.
    if (!model || row < 0 || row >= model->rowCount())
        return QPersistentModelIndex();
    // Built on the combo's model column, so the persistent index follows the cell that names the
    // row.
    return QPersistentModelIndex(model->index(row, column));
}

bool ControlQuery::isSelected(ListBox &list, int row)
{
    // A linear scan of the selection the list box reports.
    for (int selected : list.SelectedItemsIndexes())
        if (selected == row)
            return true;
    return false;
}

std::vector<QPersistentModelIndex> ControlQuery::selectedRows(ListBox &list)
{
    std::vector<QPersistentModelIndex> rows;
    // Each row goes through row(), so a selected index the model does not have becomes an invalid
    // entry. The vector's length stays equal to the selection's.
    for (int selected : list.SelectedItemsIndexes())
        rows.push_back(row(list, selected));
    return rows;
}

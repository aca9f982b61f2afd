#pragma once

#include <QPersistentModelIndex>

#include <optional>
#include <vector>

class QStandardItem;
class QWidget;

namespace AUILib {
class BaseGUIObject;
class ListBox;
class TreeView;
class VirtTreeItem;
} // namespace AUILib

// What the run asks a control about what it holds now: through the control's
// own operations, and through its widget only for what no operation tells (a
// folder combo box's current row, a row held by identity). An item the run
// was told about is compared with what the control hands out, never read:
// it may be gone.
class ControlQuery
{
public:
    // Whether the control can be asked: its widget is there.
    static bool askable(AUILib::BaseGUIObject &control);
    // The current row or tab of a combo box, folder combo box or tab view.
    static std::optional<int> current(AUILib::BaseGUIObject &control);
    // Its rows, items (a virtual tree: its top-level items) or tabs; 0 for
    // kinds that hold none.
    static int count(AUILib::BaseGUIObject &control);
    // The longest text of a row or item it holds (a list box's cell, a
    // combo box's row, a tree's item), in characters; 0 for kinds that hold
    // none and for a virtual tree, whose texts are the caller's to answer.
    static int longestText(AUILib::BaseGUIObject &control);

    // Whether the item, or the virtual item, is one of the tree's now.
    static bool holds(AUILib::TreeView &tree, const QStandardItem *item);
    static bool holds(AUILib::TreeView &tree, const AUILib::VirtTreeItem *node);
    // Every item of the tree, parents before their children.
    static std::vector<QStandardItem *> items(AUILib::TreeView &tree);
    // The ancestors of an item of the tree, its parent first.
    static std::vector<QStandardItem *> ancestors(AUILib::TreeView &tree, QStandardItem *item);
    // The children of a virtual item of the tree, in their order.
    static std::vector<const AUILib::VirtTreeItem *> children(AUILib::TreeView &tree, AUILib::VirtTreeItem *node);
    // The widget of the label editor open on an item of the tree; null where
    // none is open, or the item is not the tree's.
    static QWidget *labelEditor(AUILib::TreeView &tree, QStandardItem *item);

    // A row of a list box or combo box held by identity: it follows the row
    // through insertions, removals and sorts, and reads as invalid once the
    // row is gone. Invalid for a row the control does not have.
    static QPersistentModelIndex row(AUILib::BaseGUIObject &control, int row);
    static bool isSelected(AUILib::ListBox &list, int row);
    // The selected rows of a list box, held by identity.
    static std::vector<QPersistentModelIndex> selectedRows(AUILib::ListBox &list);
};

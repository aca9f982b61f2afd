// The tree view, standard and virtual mode.
#include "Draw.h"
#include "DrawnArguments.h"
#include "Edit.h"
#include "OperationTable.h"
#include "Oracle.h"
#include "SortFunctions.h"
#include "TreeView.h"
#include "VirtTreeItem.h"

#include <QStandardItem>

using namespace AUILib;

namespace {

using Role = OperationRole;

// Builds 0 to 4 items, each with drawn text and data and a picture index that lies in -2..3 in 70%
// of draws, otherwise any number.
TreeView::ItemList itemList(Draw &d)
{
    TreeView::ItemList items;
    const int count = d.between(0, 4);
    for (int i = 0; i < count; ++i) {
        const std::wstring text = d.text();
        const any value = drawData(d);
        const int picture = d.random().percent(70) ? d.between(-2, 3) : d.number();
        items.emplace_back(text, value, picture);
    }
    return items;
}

// Registers the tree view's steps that work on standard items.
void addStandardItems(OperationTable &t)
{
    const ControlKind k = ControlKindTreeView;
    t.add<TreeView>(k, "AddItem", Role::Add, [](TreeView &c, Draw &d) {
        const std::wstring text = d.text();
        const any value = drawData(d);
        d.call();
        // The returned item is passed to d.added; the list operations below pass no result to it.
        d.added(c.AddItem(text, value));
    });
    t.add<TreeView>(k, "AddItems", Role::Add, [](TreeView &c, Draw &d) {
        TreeView::ItemList items = itemList(d);
        d.call();
        c.AddItems(items);
    });
    t.add<TreeView>(k, "InsertItem", Role::Add, [](TreeView &c, Draw &d) {
        const std::wstring text = d.text();
        // parent and after are drawn independently, so after need not be a child of parent.
        QStandardItem *parent = d.item(c);
        QStandardItem *after = d.item(c);
        const any value = drawData(d);
        d.call();
        d.added(c.InsertItem(text, parent, after, value));
    });
    t.add<TreeView>(k, "InsertItems", Role::Add, [](TreeView &c, Draw &d) {
        TreeView::ItemList items = itemList(d);
        QStandardItem *parent = d.item(c);
        QStandardItem *after = d.item(c);
        d.call();
        c.InsertItems(items, parent, after);
    });
    t.add<TreeView>(k, "AddSubItem", Role::Add, [](TreeView &c, Draw &d) {
        const std::wstring text = d.text();
        const any value = drawData(d);
        QStandardItem *parent = d.item(c);
        d.call();
        d.added(c.AddSubItem(text, value, parent));
    });
    t.add<TreeView>(k, "AddSubItems", Role::Add, [](TreeView &c, Draw &d) {
        TreeView::ItemList items = itemList(d);
        QStandardItem *parent = d.item(c);
        d.call();
        c.AddSubItems(items, parent);
    });
    t.add<TreeView>(k, "RemoveItem", Role::Remove, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        d.call();
        c.RemoveItem(item);
    });
    t.add<TreeView>(k, "RemoveAllItems", Role::Clear, [](TreeView &c, Draw &d) {
        // The flag goes to RemoveAllItems as its picture argument.
        const bool pictures = d.flag();
        d.call();
        c.RemoveAllItems(pictures);
    });
    t.add<TreeView>(k, "SetCurrentItem", Role::Select, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        d.call();
        c.SetCurrentItem(item);
    });
    t.add<TreeView>(k, "SelectItem", Role::Select, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const bool select = d.flag();
        d.call();
        c.SelectItem(item, select);
        // The selection is read back on the same item only while the tree lives.
        if (d.alive())
            c.IsSelectedItem(item);
    });
    t.add<TreeView>(k, "SetCheck", Role::Select, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const bool check = d.flag();
        d.call();
        c.SetCheck(item, check);
        if (d.alive())
            c.GetCheck(item);
    });
    t.add<TreeView>(k, "SetExpanded", Role::Select, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const bool expanded = d.flag();
        d.call();
        c.SetExpanded(item, expanded);
        if (d.alive())
            c.IsExpanded(item);
    });
    t.add<TreeView>(k, "SetItemText", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const std::wstring text = d.text();
        d.call();
        c.SetItemText(item, text);
    });
    t.add<TreeView>(k, "SetItemData", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const any value = drawData(d);
        const bool remove = d.flag();
        d.call();
        // The value is drawn on both branches, so the draws do not depend on whether the data is
        // removed.
        remove ? c.RemoveItemData(item) : c.SetItemData(item, value);
    });
    t.add<TreeView>(k, "AddPicture", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const int size = d.length();
        // The size is drawn before the flag that picks the source, and both forms use the default
        // bitmap type.
        if (d.flag()) {
            const std::wstring path = d.path();
            d.call();
            c.AddPicture(item, path, size, BitmapTypeDefault);
        } else {
            const PictureArgument p = d.picture();
            d.call();
            c.AddPicture(item, p.bytes, p.length, p.type, size, BitmapTypeDefault);
        }
    });
    t.add<TreeView>(k, "SetPicture", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        // In 70% of draws the index is in -2..4; otherwise any number.
        const int index = d.random().percent(70) ? d.between(-2, 4) : d.number();
        d.call();
        c.SetPicture(item, index);
        if (d.alive())
            c.GetItemPicturePath(item);
    });
    t.add<TreeView>(k, "ItemLooks", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        // Five looks are picked with equal weight; each case sets one property and reads it back
        // while the tree lives.
        switch (d.between(0, 4)) {
        case 0: {
            const bool bold = d.flag();
            d.call();
            c.SetItemBold(item, bold);
            if (d.alive())
                c.IsItemBold(item);
            break;
        }
        case 1: {
            FontData font = d.font();
            d.call();
            c.SetItemFont(item, font);
            if (d.alive())
                c.GetItemFont(item);
            break;
        }
        case 2: {
            const unsigned int colour = d.colour();
            d.call();
            c.SetItemTextColor(item, static_cast<int>(colour));
            if (d.alive())
                c.GetItemTextColor(item);
            break;
        }
        case 3: {
            const std::wstring text = d.text();
            d.call();
            c.SetItemTooltip(item, text);
            if (d.alive())
                c.GetItemToolTip(item);
            break;
        }
        default: {
            const bool disable = d.flag();
            d.call();
            c.DisableEditLabel(item, disable);
            if (d.alive())
                c.IsDisabledEditLabel(item);
            break;
        }
        }
    });
    t.add<TreeView>(k, "EditLabel", Role::Change, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        d.call();
        // The oracle is told before EditLabel and is given the promise it returned afterwards,
        // with the editor and either the tree or nullptr if the call ended it.
        const int promise = Oracle::instance().editLabelCalled(c, item);
        Edit *editor = c.EditLabel(item);
        Oracle::instance().editLabelAnswered(promise, d.alive() ? &c : nullptr, editor);
        if (editor) {
            // The editor is used only while the tree lives, in half the runs, and d.answer notes
            // the SetText before it happens.
            if (d.alive() && d.random().percent(50)) {
                d.answer("SetText on the editor");
                editor->SetText(L"edited");
            }
        }
    });
    t.add<TreeView>(k, "EndEditLabel", Role::Change, [](TreeView &c, Draw &d) {
        const bool commit = d.flag();
        d.call();
        c.EndEditLabel(commit);
    });
    t.add<TreeView>(k, "Reads", Role::Read, [](TreeView &c, Draw &d) {
        QStandardItem *item = d.item(c);
        const Point point = d.point();
        // flags holds HitTest's output only when withFlags passes its address.
        unsigned int flags = 0;
        const bool withFlags = d.flag();
        const bool contentOnly = d.flag();
        d.call();
        // Only the first read runs unconditionally; each later read checks d.alive() first.
        c.CurrentItem();
        if (d.alive())
            c.Count();
        if (d.alive())
            c.GetItemText(item);
        if (d.alive())
            c.GetItemTextRaw(item);
        if (d.alive())
            c.GetItemData(item);
        if (d.alive())
            c.VisibleTopLevelItem(item);
        if (d.alive())
            c.GetTopLevelItem(item);
        if (d.alive())
            c.GetParentItem(item);
        if (d.alive())
            c.PrevSibling(item);
        if (d.alive())
            c.CheckedItems();
        if (d.alive())
            c.SelectedItems();
        // The same contentOnly flag feeds both GetItemRect and ChildCount below.
        if (d.alive())
            c.HitTest(point, withFlags ? &flags : nullptr);
        if (d.alive())
            c.GetItemRect(item, contentOnly);
        if (d.alive())
            c.ItemHasChildren(item);
        if (d.alive())
            c.ChildCount(item, contentOnly);
        if (d.alive())
            c.IsHeaderVisible();
        if (d.alive())
            c.IsEnabledEditItems();
    });
}

// Registers the tree view's mode and appearance steps.
void addModes(OperationTable &t)
{
    const ControlKind k = ControlKindTreeView;
    t.add<TreeView>(k, "SetMultiSelection", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetMultiSelection(on);
        if (d.alive())
            c.IsSetMultiSelection();
    });
    t.add<TreeView>(k, "SetSingleRoot", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetSingleRoot(on);
        if (d.alive())
            c.IsSingleRoot();
    });
    t.add<TreeView>(k, "SetVirtualMode", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetVirtualMode(on);
        if (d.alive())
            c.IsVirtualModeEnabled();
    });
    t.add<TreeView>(k, "SetCheckMode", Role::Mode, [](TreeView &c, Draw &d) {
        const auto mode = d.choice({TreeView::CheckModeNone, TreeView::CheckModeCheckBoxes});
        d.call();
        c.SetCheckMode(mode);
        if (d.alive())
            c.GetCheckMode();
    });
    t.add<TreeView>(k, "EnableEditItems", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.EnableEditItems(on);
    });
    t.add<TreeView>(k, "EnableRowsDragAndDrop", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        const bool refuse = d.flag();
        d.call();
        c.EnableRowsDragAndDrop(on);
        if (d.alive())
            c.IsEnableRowsDragAndDrop();
        if (d.alive())
            c.SetDragAndDropCanMove([refuse](QStandardItem *, std::vector<QStandardItem *> &items, bool) {
            return !refuse || items.size() < 2;
        });
    });
    t.add<TreeView>(k, "SetStyle", Role::Mode, [](TreeView &c, Draw &d) {
        // In 80% of draws each mask is in 0..127; otherwise any number is cast to StyleFlag.
        const int remove = d.random().percent(80) ? d.between(0, 127) : d.number();
        const int add = d.random().percent(80) ? d.between(0, 127) : d.number();
        d.call();
        c.SetStyle(static_cast<TreeView::StyleFlag>(remove), static_cast<TreeView::StyleFlag>(add));
    });
    t.add<TreeView>(k, "SetUpdatesEnabled", Role::Mode, [](TreeView &c, Draw &d) {
        // The value is drawn as a 70% chance rather than by d.flag(), so it is noted by hand.
        const bool on = d.random().percent(70);
        d.note(on ? "true" : "false");
        d.call();
        c.SetUpdatesEnabled(on);
    });
    t.add<TreeView>(k, "Looks", Role::Change, [](TreeView &c, Draw &d) {
        // Eight looks are picked with equal weight.
        switch (d.between(0, 7)) {
        case 0: {
            FontData font = d.font();
            const bool items = d.flag();
            d.call();
            c.SetFont(font, items);
            if (d.alive())
                c.GetFont();
            break;
        }
        case 1: {
            const unsigned int colour = d.colour();
            d.call();
            // Here the colour is passed as unsigned, whereas the other colour setters in this step
            // cast it to int.
            c.SetBackgroundColor(colour);
            break;
        }
        case 2: {
            const unsigned int colour = d.colour();
            const bool items = d.flag();
            d.call();
            c.SetTextColor(static_cast<int>(colour), items);
            if (d.alive())
                c.GetTextColor();
            break;
        }
        case 3: {
            const unsigned int a = d.colour(), b = d.colour();
            d.call();
            c.SetSelectionColors(static_cast<int>(a), static_cast<int>(b));
            break;
        }
        case 4: {
            const int height = d.length();
            d.call();
            c.SetItemHeight(height);
            if (d.alive())
                c.GetItemHeight();
            break;
        }
        case 5: {
            const int width = d.length();
            const bool wrap = d.flag();
            d.call();
            c.SetItemToolTipMaxWidth(width);
            // The one wrap flag drives EnableWordWrapText and also DisableAutomaticTooltips.
            if (d.alive())
                c.EnableWordWrapText(wrap);
            if (d.alive())
                c.IsEnabledWordWrapText();
            if (d.alive())
                c.DisableAutomaticTooltips(wrap);
            break;
        }
        case 6: {
            const std::wstring text = d.text();
            d.call();
            c.SetHeaderLabel(text);
            break;
        }
        default: {
            const bool visible = d.flag();
            d.call();
            c.SetHeaderVisible(visible);
            break;
        }
        }
    });
    t.add<TreeView>(k, "SortChildren", Role::Mode, [](TreeView &c, Draw &d) {
        const bool recursive = d.flag();
        const bool descending = d.flag();
        // One flag picks the standard sort or the virtual sort; each installs a matching sort
        // function bound to the world and tree with the drawn direction, then sorts only while the
        // tree lives.
        if (d.flag()) {
            QStandardItem *parent = d.item(c);
            d.call();
            c.SetSortFunc(SortFunctions::forTree(d.world(), c, descending));
            if (d.alive())
                c.SortChildren(parent, recursive);
        } else {
            VirtTreeItem *parent = d.virtualItem(c);
            d.call();
            c.SetSortFunc(SortFunctions::forVirtualTree(d.world(), c, descending));
            if (d.alive())
                c.SortVirtChildren(parent, recursive);
        }
    });
}

// Registers the steps that work on virtual items.
void addVirtualItems(OperationTable &t)
{
    const ControlKind k = ControlKindTreeView;
    t.add<TreeView>(k, "AddVirtualTreeItem", Role::Add, [](TreeView &c, Draw &d) {
        std::wstring text = d.text();
        VirtTreeItem *parent = d.virtualItem(c);
        const any value = drawData(d);
        // In 70% of runs the view is updated after the add; the choice is noted.
        const bool update = d.random().percent(70);
        d.note(update ? "then UpdateVirtualView" : "no update");
        d.call();
        c.AddVirtualTreeItem(text, parent, value);
        if (update)
            if (d.alive())
                c.UpdateVirtualView();
    });
    t.add<TreeView>(k, "UpdateVirtualView", Role::Change, [](TreeView &c, Draw &d) {
        d.call();
        c.UpdateVirtualView();
    });
    t.add<TreeView>(k, "RemoveAllVirtualItems", Role::Clear, [](TreeView &c, Draw &d) {
        d.call();
        c.RemoveAllVirtualItems();
    });
    t.add<TreeView>(k, "RebuildVirtualItems", Role::Clear, [](TreeView &c, Draw &d) {
        // What a handler that fills the tree anew does.
        const int count = d.between(0, 4);
        d.call();
        c.RemoveAllVirtualItems();
        for (int i = 0; i < count; ++i) {
            std::wstring text = L"n" + std::to_wstring(i);
            if (d.alive())
                c.AddVirtualTreeItem(text, c.RootItem(), any(i));
        }
        if (d.alive())
            c.UpdateVirtualView();
    });
    t.add<TreeView>(k, "SetCurrentVirtualItem", Role::Select, [](TreeView &c, Draw &d) {
        VirtTreeItem *item = d.virtualItem(c);
        d.call();
        c.SetCurrentVirtualItem(item);
    });
    t.add<TreeView>(k, "SetCheckVirtual", Role::Select, [](TreeView &c, Draw &d) {
        VirtTreeItem *item = d.virtualItem(c);
        const bool check = d.flag(), children = d.flag();
        // In 20% of runs every virtual item is set and the drawn item and children flag are not
        // used.
        const bool all = d.random().percent(20);
        d.note(all ? "all items" : "one item");
        d.call();
        if (all)
            c.SetCheckAllVirtualItems(check);
        else
            if (d.alive())
                c.SetCheck(item, check, children);
        // Both reads run whichever branch was taken.
        if (d.alive())
            c.IsCheckedAllVirtualItems();
        if (d.alive())
            c.GetCheck(item);
    });
    t.add<TreeView>(k, "SetExpandedVirtual", Role::Select, [](TreeView &c, Draw &d) {
        VirtTreeItem *item = d.virtualItem(c);
        const bool expanded = d.flag();
        d.call();
        // The oracle brackets the expand the same way as EditLabel: it gets a promise before the
        // call and the outcome afterwards.
        const int promise = Oracle::instance().expandCalled(c, item, expanded);
        c.SetExpanded(item, expanded);
        Oracle::instance().expandReturned(promise, d.alive() ? &c : nullptr);
        if (d.alive())
            c.IsExpanded(item);
    });
    t.add<TreeView>(k, "EnableVirtualItemCheckboxes", Role::Mode, [](TreeView &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.EnableVirtualItemCheckboxes(on);
    });
    t.add<TreeView>(k, "VirtualItemValues", Role::Change, [](TreeView &c, Draw &d) {
        VirtTreeItem *item = d.virtualItem(c);
        // Six item values are picked with equal weight.
        switch (d.between(0, 5)) {
        case 0: {
            const std::wstring text = d.text();
            d.call();
            c.SetItemText(item, text);
            break;
        }
        case 1: {
            const std::wstring text = d.text();
            d.call();
            c.SetItemTooltip(item, text);
            break;
        }
        case 2: {
            const any value = drawData(d);
            d.call();
            c.SetItemData(item, value);
            break;
        }
        case 3: {
            const int size = d.length();
            // The size is drawn before the source flag, and both forms use the default bitmap
            // type.
            if (d.flag()) {
                const std::wstring path = d.path();
                d.call();
                c.AddPicture(item, path, size, BitmapTypeDefault);
            } else {
                const PictureArgument p = d.picture();
                d.call();
                c.AddPicture(item, p.bytes, p.length, p.type, size, BitmapTypeDefault);
            }
            break;
        }
        case 4: {
            const int index = d.random().percent(70) ? d.between(-2, 4) : d.number();
            d.call();
            c.SetPicture(item, index);
            if (d.alive())
                c.GetItemPicturePath(item);
            break;
        }
        default: {
            // The start and length are unrestricted numbers, so they may be negative or run past
            // the text.
            const int start = d.number(), length = d.number();
            d.call();
            c.SetBoldTextPosition(item, start, length);
            break;
        }
        }
    });
    t.add<TreeView>(k, "VirtualReads", Role::Read, [](TreeView &c, Draw &d) {
        VirtTreeItem *item = d.virtualItem(c);
        // The child index is drawn against ChildCount before the call, so it may no longer fit if
        // the call changes the tree.
        const int index = d.index(c.ChildCount(item));
        d.call();
        c.GetItemText(item);
        if (d.alive())
            c.GetItemData(item);
        if (d.alive())
            c.CurrentVirtualItem();
        if (d.alive())
            c.GetParentItem(item);
        if (d.alive())
            c.GetChildItem(item, index);
        if (d.alive())
            c.GetLevel(item);
    });
}

} // namespace

void addTreeViewOperations(OperationTable &t)
{
    addStandardItems(t);
    addModes(t);
    addVirtualItems(t);
}

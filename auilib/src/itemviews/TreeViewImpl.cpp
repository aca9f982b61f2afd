/*
 * Implements a tree control over a Qt tree widget in one of two modes: a standard item model of
 * the control's own items, or a virtual model of VirtTreeItem nodes, with Model and VirtualModel
 * giving whichever is active. Public calls check Changeable and IsItem before touching an item,
 * and hold EventGate while rows or selection change, so no handler runs in the middle of a change.
 * Events fired before a removal run outside that hold, and the item is held through an ItemRef and
 * looked up again afterwards, since a handler may remove it or release the control. switchMode
 * swaps the model, delegate and this control's connections between the two modes.
 */
#include "TreeViewImpl.h"

#include "CustomStyle.h"
#include "TreeModel.h"
#include "TreePictureStore.h"
#include "TreeViewItemDelegate.h"
#include "VirtualTreeDelegate.h"
#include "WideText.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <cstdint>

namespace AUILib {

namespace {

// Whether a held reference names the item (a live item of the same model).
bool names(const ItemRef<QStandardItem *> &held, const QStandardItem *item)
{
    // item must not be null; the index comparison also tells rows of another model apart.
    return held.IsThere() && held.Index() == item->index();
}

// Depth first, parent before children, column 0 only; the item itself is not added.
void collect(QStandardItem *item, std::vector<QStandardItem *> &out)
{
    for (int row = 0; row < item->rowCount(); ++row)
        if (QStandardItem *child = item->child(row, 0)) {
            out.push_back(child);
            collect(child, out);
        }
}

// Counts every row at every level below the item, not the item itself. Example: two top-level
// rows, the first with three children, give 2 + 3 = 5.
int countRows(QStandardItem *item)
{
    int count = item->rowCount();
    for (int row = 0; row < item->rowCount(); ++row)
        if (QStandardItem *child = item->child(row, 0))
            count += countRows(child);
    return count;
}

} // namespace

TreeView::impl::impl(TreeView *owner)
    : BaseImplQt(owner)
{
    m_items = std::make_shared<TreeViewItemContext>();
    TreeViewQt *tree = MakeWidget<TreeViewQt>(owner);
    // The model is made before the delegate and set on the view before SetConnections, so the
    // connections see the final model.
    m_model = newStandardModel(tree);
    m_itemDelegate = new TreeViewItemDelegate(owner, tree);
    tree->setItemDelegate(m_itemDelegate);
    tree->setModel(m_model);
    tree->setUniformRowHeights(true);
    SetConnections();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Taken before the custom style is set, as the widget's own style sheet.
    m_baseStyleSheet = tree->styleSheet();
    // A visible header gets one empty label, so the header has its single section from the start.
    if (!tree->isHeaderHidden())
        m_model->setHorizontalHeaderLabels({QString()});
    // The widget owns its style, as it owns the models and the delegates.
    m_style = new CustomStyle;
    tree->SetOwnStyle(m_style);
}

TreeView::impl::~impl()
{
    // The virtual model stays with a widget a form keeps: it must not read
    // the pictures that go with this implementation.
    if (m_treeModel)
        m_treeModel->SetPictures(nullptr);
}

QStandardItemModel *TreeView::impl::newStandardModel(QWidget *tree)
{
    // Parented to the tree widget, so the widget frees it with itself.
    auto *model = new QStandardItemModel(tree);
    // Watched before the view gets it: while its rows change no handler runs.
    EventGate::Watch(model, model);
    // Rows the model makes itself are the control's items too.
    model->setItemPrototype(new CustStandardItem(QString(), m_items));
    return model;
}

bool TreeView::impl::HasOwnContextMenu() const
{
    return true;
}

void TreeView::impl::SetAcceptDrops(bool accept)
{
    // The widget accepts drops for outside drops or for row drag-and-drop, while m_acceptDrops
    // keeps only the caller's choice, which IsAcceptDrops reports.
    widgetOrThrow()->setAcceptDrops(accept || m_rowsDragAndDrop);
    m_acceptDrops = accept;
}

bool TreeView::impl::IsAcceptDrops()
{
    return m_acceptDrops;
}

QStandardItemModel *TreeView::impl::Model() const
{
    // Null in virtual mode; the many !Model() checks below mean "not in the standard mode".
    return m_virtualMode ? nullptr : m_model.data();
}

TreeModel *TreeView::impl::VirtualModel() const
{
    return m_virtualMode ? m_treeModel.data() : nullptr;
}

ItemRef<QStandardItem *> TreeView::impl::ItemOf(QStandardItem *item) const
{
    if (!item)
        return ItemRef<QStandardItem *>::None();
    // Something that is not this control's item still gets a reference, one with an invalid index,
    // which therefore resolves to nothing.
    return ItemRef<QStandardItem *>(IsItem(item) ? item->index() : QModelIndex(), [](const QModelIndex &index) {
        return static_cast<const QStandardItemModel *>(index.model())->itemFromIndex(index);
    });
}

ItemsRef<QStandardItem *> TreeView::impl::ItemsOf(const std::vector<QStandardItem *> &items) const
{
    // Entries that are not items are skipped, so the result can be shorter than the input.
    std::vector<ItemRef<QStandardItem *>> refs;
    refs.reserve(items.size());
    for (QStandardItem *item : items) {
        if (IsItem(item))
            refs.push_back(ItemOf(item));
    }
    return ItemsRef<QStandardItem *>(std::move(refs));
}

ItemRef<VirtTreeItem *> TreeView::impl::NodeOf(VirtTreeItem *node) const
{
    if (!node)
        return ItemRef<VirtTreeItem *>::None();
    TreeModel *model = VirtualModel();
    // A node outside the virtual model, or any node in the standard mode, gets a reference with an
    // invalid index.
    return ItemRef<VirtTreeItem *>(model && model->Contains(node) ? model->IndexFromItem(node) : QModelIndex(),
                                   [](const QModelIndex &index) {
                                       return static_cast<const TreeModel *>(index.model())->ItemFromIndex(index);
                                   });
}

void TreeView::impl::SetAnchor(QStandardItem *item)
{
    // Null clears the anchor.
    m_anchorItem = item ? HoldItem(item) : ItemRef<QStandardItem *>();
}

void TreeView::impl::SetClickedItem(QStandardItem *item)
{
    m_clickedItem = item ? HoldItem(item) : ItemRef<QStandardItem *>();
}

void TreeView::impl::ForgetGesture()
{
    m_anchorItem = ItemRef<QStandardItem *>();
    m_clickedItem = ItemRef<QStandardItem *>();
    // The anchor, the clicked item and the listed items are cleared together.
    ClearListed();
}

bool TreeView::impl::IsListed(QStandardItem *item) const
{
    return IsItem(item) && m_items->listed.Contains(item);
}

void TreeView::impl::List(QStandardItem *item)
{
    if (IsItem(item))
        m_items->listed.Add(item);
}

void TreeView::impl::Unlist(QStandardItem *item)
{
    // No IsItem check, so an item already taken out of the model can still be unlisted.
    m_items->listed.Remove(item);
}

void TreeView::impl::ClearListed()
{
    m_items->listed.Clear();
}

bool TreeView::impl::isOpeningEditor(QStandardItem *item) const
{
    return IsItem(item) &&
           std::any_of(m_openingEditors.begin(), m_openingEditors.end(),
                       [item](const ItemRef<QStandardItem *> &opening) { return names(opening, item); });
}

bool TreeView::impl::IsReserved(QStandardItem *item)
{
    // The handles are marker values the public calls accept in place of items; they are never real
    // items.
    return item == TreeView::RootItemHandle || item == TreeView::FirstItemHandle || item == TreeView::LastItemHandle;
}

bool TreeView::impl::IsItem(QStandardItem *item) const
{
    QStandardItemModel *model = m_model.data();
    // In virtual mode nothing is an item; otherwise an item must belong to this control's item
    // context and the widget must exist.
    if (!item || IsReserved(item) || m_virtualMode || !model || !m_items->Contains(item) || !Tree())
        return false;
    // In the model (rows taken out have none), and not its invisible root.
    return item->model() == model && item != model->invisibleRootItem();
}

std::vector<QStandardItem *> TreeView::impl::AllItems() const
{
    std::vector<QStandardItem *> items;
    if (QStandardItemModel *model = Model())
        collect(model->invisibleRootItem(), items);
    return items;
}

void TreeView::impl::SetHeaderLabel(const std::wstring &text)
{
    if (!Changeable())
        return;
    if (!Tree() || !Model())
        return;
    // Marked so that a later SetHeaderVisible does not overwrite this label with an empty one.
    m_model->setHorizontalHeaderLabels({WideText::toQString(text)});
    m_headerLabelled = true;
}

void TreeView::impl::SetHeaderVisible(bool visible)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    if (!tree || !Model())
        return;
    if (!m_headerLabelled)
        m_model->setHorizontalHeaderLabels({QString()});
    tree->setHeaderHidden(!visible);
}

bool TreeView::impl::IsHeaderVisible()
{
    TreeViewQt *tree = Tree();
    return tree && !tree->isHeaderHidden();
}

CustStandardItem *TreeView::impl::newItem(const std::wstring &text) const
{
    // Checkable whenever a check mode is on, so new items match the existing ones.
    const QString label = WideText::toQString(text);
    auto *item = new CustStandardItem(label, m_items);
    // The text it was made with: the previous text of its first replacement.
    item->setData(label, Qt::UserRole + 1);
    item->setCheckable(m_checkMode != 0);
    return item;
}

void TreeView::impl::finishItem(QStandardItem *item, const any &data)
{
    // Empty data is skipped; SetItemData would refuse it anyway.
    if (!data.empty())
        SetItemData(item, data);
    if (Tree()->wordWrap())
        UpdateItemSizeHint(item, false);
}

QStandardItem *TreeView::impl::handOut(QStandardItem *item) const
{
    // Only items of this control's own context are reported to Found; any other pointer is
    // returned unchanged.
    if (item && item->type() == CustStandardItem::Type && static_cast<CustStandardItem *>(item)->BelongsTo(m_items))
        m_items->Found(item);
    return item;
}

bool TreeView::impl::refusesNewRoot() const
{
    // In single-root mode a second top-level row is refused.
    return m_singleRoot && m_model->rowCount() > 0;
}

QStandardItem *TreeView::impl::AddItem(const std::wstring &text, const any &data)
{
    if (!Changeable())
        return nullptr;
    TreeViewQt *tree = Tree();
    if (!tree || !Model())
        return nullptr;
    EventGate::Hold hold;
    const QModelIndex current = tree->currentIndex();
    QStandardItem *item = nullptr;
    // With a current item that has a parent, the new item becomes its sibling; with a top-level
    // current item, or none, it becomes a new top-level row.
    if (current.isValid() && current.parent().isValid()) {
        item = newItem(text);
        m_model->itemFromIndex(current.parent())->appendRow(item);
    } else {
        // Checked before newItem, so nothing is made when the row is refused.
        if (refusesNewRoot())
            return nullptr;
        item = newItem(text);
        m_model->appendRow(item);
    }
    finishItem(item, data);
    return handOut(item);
}

QStandardItem *TreeView::impl::InsertItem(const std::wstring &text, QStandardItem *parent, QStandardItem *after,
                                          const any &data)
{
    if (!Changeable())
        return nullptr;
    if (!Tree() || !Model() || parent == TreeView::FirstItemHandle || parent == TreeView::LastItemHandle)
        return nullptr;
    // A null after, or the first handle, inserts at row 0; the root or last handle appends.
    const bool toEnd = after == TreeView::RootItemHandle || after == TreeView::LastItemHandle;
    const bool toStart = !after || after == TreeView::FirstItemHandle;
    EventGate::Hold hold;
    QStandardItem *item = nullptr;
    if (parent && parent != TreeView::RootItemHandle) {
        if (!IsItem(parent))
            return nullptr;
        int row = 0;
        if (toEnd)
            row = parent->rowCount();
        else if (!toStart) {
            // An item to follow that is not the parent's child has no place
            // under it: nothing is made, rather than an item outside the tree.
            if (!IsItem(after) || after->parent() != parent)
                return nullptr;
            // Example: after the parent's row-2 child, the new item goes to row 3.
            row = after->row() + 1;
        }
        item = newItem(text);
        parent->insertRow(row, item);
    } else {
        if (refusesNewRoot())
            return nullptr;
        int row = 0;
        if (toEnd)
            row = m_model->rowCount();
        else if (!toStart)
            row = IsItem(after) && !after->parent() ? after->row() + 1 : m_model->rowCount();
        item = newItem(text);
        m_model->insertRow(row, item);
    }
    finishItem(item, data);
    return handOut(item);
}

QStandardItem *TreeView::impl::AddSubItem(const std::wstring &text, const any &data, QStandardItem *parent)
{
    if (!Changeable())
        return nullptr;
    TreeViewQt *tree = Tree();
    if (!tree || !Model() || IsReserved(parent))
        return nullptr;
    // With no parent given, the current item is the parent; with no current item nothing is made.
    if (!parent) {
        if (!tree->currentIndex().isValid())
            return nullptr;
        parent = m_model->itemFromIndex(tree->currentIndex());
    }
    if (!IsItem(parent))
        return nullptr;
    EventGate::Hold hold;
    QStandardItem *item = newItem(text);
    parent->appendRow(item);
    finishItem(item, data);
    return handOut(item);
}

int TreeView::impl::addBatch(TreeView::ItemList &items,
                             const std::function<QStandardItem *(const std::wstring &, const any &)> &add)
{
    if (!Changeable())
        return 0;
    TreeViewQt *tree = Tree();
    if (!tree || !Model() || items.empty())
        return 0;
    EventGate::Hold hold;
    std::vector<QStandardItem *> added;
    // Painting is off for the whole batch and then set back to the caller's setting, not simply to
    // on.
    tree->setUpdatesEnabled(false);
    for (const auto &entry : items) {
        QStandardItem *item = add(std::get<0>(entry), std::get<1>(entry));
        // A refused entry is skipped and not counted, and the batch goes on.
        if (!item)
            continue;
        // A negative picture index leaves the item without a picture.
        if (std::get<2>(entry) >= 0)
            SetPicture(item, std::get<2>(entry));
        added.push_back(item);
    }
    tree->setUpdatesEnabled(m_updatesEnabled);
    if (tree->wordWrap())
        for (QStandardItem *item : added)
            UpdateItemSizeHint(item, false);
    return static_cast<int>(added.size());
}

int TreeView::impl::AddItems(TreeView::ItemList &items)
{
    return addBatch(items, [this](const std::wstring &text, const any &data) { return AddItem(text, data); });
}

int TreeView::impl::InsertItems(TreeView::ItemList &items, QStandardItem *parent, QStandardItem *after)
{
    // after is captured by reference and moves to each new item, so the batch keeps its order: A,
    // B, C inserted after X give X, A, B, C. A refused entry leaves after where it was.
    return addBatch(items, [this, parent, &after](const std::wstring &text, const any &data) {
        QStandardItem *item = InsertItem(text, parent, after, data);
        if (item)
            after = item;
        return item;
    });
}

int TreeView::impl::AddSubItems(TreeView::ItemList &items, QStandardItem *parent)
{
    return addBatch(items,
                    [this, parent](const std::wstring &text, const any &data) { return AddSubItem(text, data, parent); });
}

QStandardItem *TreeView::impl::CurrentItem()
{
    TreeViewQt *tree = Tree();
    if (!tree || !Model() || !tree->currentIndex().isValid())
        return nullptr;
    return handOut(m_model->itemFromIndex(tree->currentIndex()));
}

int TreeView::impl::Count()
{
    if (!Tree() || !Model())
        return 0;
    return countRows(m_model->invisibleRootItem());
}

void TreeView::impl::SetCurrentItem(QStandardItem *item)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    if (!tree || !Model())
        return;
    EventGate::Hold hold;
    // A null item clears the current index with NoUpdate, leaving the selection as it is; anything
    // that is not an item is ignored.
    if (!item)
        tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else if (IsItem(item))
        tree->setCurrentIndex(item->index());
}

void TreeView::impl::SelectItem(QStandardItem *item, bool select)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    if (!IsItem(item))
        return;
    if (!select) {
        tree->DeselectItem(item, true);
        return;
    }
    // With multiple selection, an item under a selected ancestor is left as it is.
    if (m_multiSelection)
        for (QStandardItem *ancestor = item->parent(); ancestor; ancestor = ancestor->parent())
            if (tree->selectionModel()->isSelected(ancestor->index()))
                return;
    // One change for the handlers: none runs between the two steps.
    EventGate::Hold hold;
    if (m_multiSelection)
        tree->ClearAllChildNodeState(item);
    tree->SelectItem(item, true);
}

bool TreeView::impl::IsSelectedItem(QStandardItem *item)
{
    return IsItem(item) && Tree()->selectionModel()->isSelected(item->index());
}

any TreeView::impl::GetItemData(QStandardItem *item)
{
    if (!IsItem(item))
        return any();
    // The item's UserRole holds an integer key into the shared data store.
    return m_items->itemData.Get(item->data(Qt::UserRole).toInt());
}

bool TreeView::impl::SetItemData(QStandardItem *item, const any &data)
{
    if (!Changeable())
        return false;
    if (!IsItem(item) || data.empty())
        return false;
    // The old entry is freed before the new key is stored, so replacing data leaves no orphan
    // entry.
    m_items->itemData.Remove(item->data(Qt::UserRole).toInt());
    item->setData(m_items->itemData.Add(data), Qt::UserRole);
    return true;
}

bool TreeView::impl::RemoveItemData(QStandardItem *item)
{
    if (!Changeable())
        return false;
    if (!IsItem(item))
        return false;
    const bool erased = m_items->itemData.Remove(item->data(Qt::UserRole).toInt());
    // -1 is stored whether or not an entry was erased; the result tells which.
    item->setData(-1, Qt::UserRole);
    return erased;
}

// Releases what the control keeps for an item (its tool-tip count, its data entry and its
// pictures) without removing its row.
void TreeView::impl::ForgetItem(QStandardItem *item)
{
    if (item->data(ToolTipRole).isValid())
        --m_itemToolTips;
    m_items->itemData.Remove(item->data(Qt::UserRole).toInt());
    if (m_pictures)
        m_pictures->ForgetItem(item);
}

bool TreeView::impl::RemoveItem(QStandardItem *item)
{
    if (!Changeable())
        return false;
    if (!IsItem(item))
        return false;
    // A handler that removes the item itself removes it without a second
    // event; this call then has nothing left to do.
    const bool removing = std::any_of(m_removing.begin(), m_removing.end(),
                                      [item](const ItemRef<QStandardItem *> &held) { return names(held, item); });
    if (!removing) {
        const ItemRef<QStandardItem *> held = HoldItem(item);
        m_removing.push_back(held);
        // Before anything changes, so not held, nor kept waiting for the
        // subscribers of an event whose handler removes it.
        const bool live = Fire(&TreeView::OnItemRemoving, ItemOf(item));
        // Entries whose items are gone are purged too, not only this one.
        m_removing.erase(std::remove_if(m_removing.begin(), m_removing.end(),
                                        [&held](const ItemRef<QStandardItem *> &entry) {
                                            return !entry.IsThere() || entry.Index() == held.Index();
                                        }),
                         m_removing.end());
        if (!live)
            return false;
        // The handler may have moved the item or removed it, so it is looked up again through the
        // held reference.
        item = Held(held);
        if (!IsItem(item))
            return false;
    }
    // Descendants are gathered before the row goes, so each is released once, children before the
    // item itself.
    std::vector<QStandardItem *> descendants;
    collect(item, descendants);
    for (QStandardItem *descendant : descendants)
        ForgetItem(descendant);
    ForgetItem(item);
    // Held only around the row removal, after the event above has run.
    EventGate::Hold hold;
    if (QStandardItem *parent = item->parent())
        parent->removeRow(item->row());
    else
        m_model->removeRow(item->row());
    return true;
}

void TreeView::impl::clearRows(bool withPictures)
{
    EventGate::Hold hold;
    m_items->itemData.Clear();
    if (m_pictures) {
        // withPictures clears the whole picture store; otherwise only the items' links to pictures
        // are dropped.
        if (withPictures)
            m_pictures->Clear();
        else
            m_pictures->ForgetItems();
    }
    m_itemToolTips = 0;
    // Rows only: the header keeps its label.
    m_model->removeRows(0, m_model->rowCount());
}

bool TreeView::impl::RemoveAllItems(bool withPictures)
{
    if (!Changeable())
        return false;
    if (!Tree() || !Model())
        return false;
    // A handler that clears the tree again, or switches the mode (which
    // clears it), clears it without a second event.
    if (!m_clearingRows) {
        // Before anything changes, so not held, nor kept waiting for the
        // subscribers of an event whose handler clears the tree.
        m_clearingRows = true;
        // The flag is set while the event runs, so a handler that clears the tree again goes
        // straight to clearRows.
        const bool live = Fire(&TreeView::OnAllItemsRemoving);
        m_clearingRows = false;
        if (!live)
            return false;
        // Switched to the virtual mode: the rows went with their model.
        if (!Tree() || !Model())
            return true;
    }
    clearRows(withPictures);
    return true;
}

void TreeView::impl::SetExpanded(QStandardItem *item, bool expanded)
{
    if (!Changeable())
        return;
    if (!IsItem(item))
        return;
    // A handler of the expansion may change the rows: not while Qt expands.
    EventGate::Hold hold;
    Tree()->setExpanded(item->index(), expanded);
}

bool TreeView::impl::IsExpanded(QStandardItem *item)
{
    return IsItem(item) && Tree()->isExpanded(item->index());
}

void TreeView::impl::EnableEditItems(bool enable)
{
    if (TreeViewQt *tree = Tree())
        tree->setEditTriggers(enable ? QAbstractItemView::DoubleClicked : QAbstractItemView::NoEditTriggers);
}

bool TreeView::impl::IsEnabledEditItems()
{
    TreeViewQt *tree = Tree();
    return tree && tree->editTriggers() != QAbstractItemView::NoEditTriggers;
}

QStandardItem *TreeView::impl::GetTopLevelItem(QStandardItem *item)
{
    if (!IsItem(item))
        return nullptr;
    while (item->parent())
        item = item->parent();
    return item;
}

QStandardItem *TreeView::impl::VisibleTopLevelItem(QStandardItem *item)
{
    QStandardItem *top = GetTopLevelItem(item);
    if (!top)
        return nullptr;
    const QRect rect = Tree()->visualRect(top->index());
    // The top-level item counts only when its rect is valid and begins at or below the viewport's
    // top, so one scrolled above it gives null.
    return rect.isValid() && rect.top() >= 0 ? top : nullptr;
}

QStandardItem *TreeView::impl::GetRootItem()
{
    if (!Tree() || !Model())
        return nullptr;
    // The first top-level row, or null when the tree is empty.
    return handOut(m_model->item(0, 0));
}

QStandardItem *TreeView::impl::GetFirstChild(QStandardItem *item)
{
    return IsItem(item) ? handOut(item->child(0, 0)) : nullptr;
}

bool TreeView::impl::ItemHasChildren(QStandardItem *item)
{
    return GetFirstChild(item) != nullptr;
}

std::list<QStandardItem *> TreeView::impl::CheckedItems()
{
    std::list<QStandardItem *> checked;
    for (QStandardItem *item : AllItems())
        if (item->data(Qt::CheckStateRole).toInt() != 0)
            checked.push_back(item);
    return checked;
}

std::list<QStandardItem *> TreeView::impl::SelectedItems()
{
    std::list<QStandardItem *> items;
    TreeViewQt *tree = Tree();
    if (!tree || !Model())
        return items;
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // Empty also while a selection change is running, when the last selection was empty and
    // nothing is listed.
    if (selected.isEmpty() || (m_lastSelectionEmpty && !HasListed() && m_inSelectionChange))
        return items;
    for (const QModelIndex &index : selected)
        if (QStandardItem *item = m_model->itemFromIndex(index))
            items.push_back(item);
    return items;
}

void TreeView::impl::setAllCheckable(bool checkable)
{
    for (QStandardItem *item : AllItems())
        item->setCheckable(checkable);
}

void TreeView::impl::SetCheckMode(TreeView::CheckMode mode)
{
    if (!Changeable())
        return;
    if (!Tree() || !Model())
        return;
    // Any mode but none shows check boxes: a value the enum does not name
    // is the check-box mode, not a third one the tree's gestures know
    // nothing of.
    if (mode != TreeView::CheckModeNone)
        mode = TreeView::CheckModeCheckBoxes;
    // The mode is whole before a handler of what it changed runs.
    EventGate::Hold hold;
    if (mode != TreeView::CheckModeNone) {
        setAllCheckable(true);
        SetMultiSelection(true);
        // The mode is held at none until the end, so SetMultiSelection and EnableRowsDragAndDrop
        // run while no check mode is set.
        m_checkMode = 0;
        EnableRowsDragAndDrop(false);
    } else {
        setAllCheckable(false);
    }
    m_checkMode = mode;
}

TreeView::CheckMode TreeView::impl::GetCheckMode()
{
    // In virtual mode no check mode is reported, whatever is stored.
    return m_virtualMode ? TreeView::CheckModeNone : static_cast<TreeView::CheckMode>(m_checkMode);
}

void TreeView::impl::SetUpdatesEnabled(bool enabled)
{
    // Remembered so that addBatch can restore this setting after a batch.
    m_updatesEnabled = enabled;
    if (TreeViewQt *tree = Tree())
        tree->setUpdatesEnabled(enabled);
}

void TreeView::impl::SetMultiSelection(bool on)
{
    if (!Changeable())
        return;
    TreeViewQt *tree = Tree();
    if (!tree)
        return;
    // One change: the flag and the view's mode are both set before the
    // selection's handlers run, so what a handler sets stays set.
    EventGate::Hold hold;
    m_multiSelection = on;
    if (on) {
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return;
    }
    // The selection is cleared and only the anchor selected again before the mode turns single.
    tree->clearSelection();
    const QModelIndex anchor = m_selectionAnchor.Index();
    if (anchor.isValid())
        tree->selectionModel()->select(anchor, QItemSelectionModel::Select);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

void TreeView::impl::SetSingleRoot(bool on)
{
    // Refused in virtual mode; turning it on does not remove existing top-level rows, it only
    // refuses new ones.
    if (!m_virtualMode)
        m_singleRoot = on;
}

int TreeView::impl::ChildCount(QStandardItem *item, bool recursive)
{
    if (!Tree() || !Model() || IsReserved(item))
        return 0;
    // With no item given, the top-level rows are counted.
    if (!item)
        item = m_model->invisibleRootItem();
    else if (!IsItem(item))
        return 0;
    return recursive ? countRows(item) : item->rowCount();
}

void TreeView::impl::DisableEditLabel(QStandardItem *item, bool disable)
{
    if (!Changeable())
        return;
    if (IsItem(item))
        item->setEditable(!disable);
}

bool TreeView::impl::IsDisabledEditLabel(QStandardItem *item)
{
    return IsItem(item) && !item->isEditable();
}

void TreeView::impl::SetVirtualMode(bool on)
{
    if (!Changeable())
        return;
    // A handler of the clearing below that asks for a switch again is refused:
    // this switch is already under way.
    if (!Tree() || on == m_virtualMode || m_switchingMode)
        return;
    // The flag stays set for the whole switch, including the clearing event's handlers.
    m_switchingMode = true;
    switchMode(on);
    m_switchingMode = false;
}

VirtTreeItem *TreeView::impl::CurrentVirtualItem() const
{
    return m_currentVirtualItem.IsThere() && VirtualModel() ? m_currentVirtualItem.Get() : nullptr;
}

void TreeView::impl::switchMode(bool on)
{
    if (on) {
        // The rows go: their event comes before anything changes. A handler
        // may release the control, or switch or clear it itself.
        if (!RemoveAllItems(true) || !IsLive() || !Tree() || m_virtualMode)
            return;
    }
    EventGate::Hold hold;
    TreeViewQt *tree = Tree();
    m_currentVirtualItem = ItemRef<VirtTreeItem *>();
    m_toolTipVirtualItem = ItemRef<VirtTreeItem *>();
    // Only this control's own connections: whoever else listens to the
    // widget keeps listening.
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    // The view is reset and the pictures dropped before either model changes, so nothing painted
    // refers to them.
    tree->reset();
    m_pictures.reset();
    if (m_treeModel)
        m_treeModel->SetPictures(nullptr);

    if (on) {
        if (!m_treeModel) {
            m_treeModel = new TreeModel(tree);
            EventGate::Watch(m_treeModel, m_treeModel);
        }
        if (tree->model() != m_treeModel) {
            // The view drops its model before getting the new one, and the old model is deleted
            // only after, so the view never points at a deleted model.
            tree->setModel(nullptr);
            tree->setModel(m_treeModel);
            if (!m_virtualDelegate)
                m_virtualDelegate = new VirtualTreeDelegate(tree);
            tree->setItemDelegate(m_virtualDelegate);
            tree->setUniformRowHeights(true);
            // Virtual rows size the header to their contents, with no stretching of the last
            // section.
            tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            tree->header()->setStretchLastSection(false);
            m_virtualMode = true;
            SetConnections();
            delete m_model.data();
        }
    } else {
        // The standard model is recreated, because it was deleted when virtual mode began.
        if (!m_model)
            m_model = newStandardModel(tree);
        if (tree->model() != m_model) {
            // The virtual tree is emptied through a model reset before that model is deleted.
            if (m_treeModel)
                m_treeModel->clear();
            tree->setModel(nullptr);
            tree->setModel(m_model);
            if (!tree->isHeaderHidden())
                m_model->setHorizontalHeaderLabels({QString()});
            if (!m_itemDelegate)
                m_itemDelegate = new TreeViewItemDelegate(OwnerAs<TreeView>(), tree);
            tree->setItemDelegate(m_itemDelegate);
            m_virtualMode = false;
            SetConnections();
            delete m_treeModel.data();
        }
    }
    // Set in every case, also when the view already had the wanted model.
    m_virtualMode = on;
}

} // namespace AUILib

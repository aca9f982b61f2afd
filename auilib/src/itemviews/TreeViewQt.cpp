#include "TreeViewQt.h"

#include "ContextMenu.h"
#include "ControlMenus.h"
#include "TreeModel.h"
#include "TreeViewImpl.h"

#include <QApplication>
#include <QChildEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace AUILib {

namespace {

bool hasAncestorIn(QStandardItem *item, const std::vector<QStandardItem *> &items)
{
    for (QStandardItem *ancestor = item ? item->parent() : nullptr; ancestor; ancestor = ancestor->parent())
        if (std::find(items.begin(), items.end(), ancestor) != items.end())
            return true;
    return false;
}

// The items `items` names once caller code that held them ran: one it named
// before by its held reference (left out once it is gone), one it put in as
// given (the move checks it is an item of the tree).
std::vector<QStandardItem *> stillNamed(const std::vector<QStandardItem *> &items,
                                        const absl::flat_hash_map<const QStandardItem *, ItemRef<QStandardItem *>> &held)
{
    std::vector<QStandardItem *> named;
    for (QStandardItem *item : items) {
        const auto found = held.find(item);
        if (QStandardItem *now = found == held.end() ? item : TreeView::impl::Held(found->second))
            named.push_back(now);
    }
    return named;
}

} // namespace

TreeViewQt::TreeViewQt(TreeView *owner, QWidget *parent)
    : QTreeView(parent)
    , m_owner(owner)
{
}

TreeViewQt::~TreeViewQt() = default;

void TreeViewQt::SetOwnStyle(QStyle *style)
{
    m_ownStyle = style;
    style->setParent(this);
    setStyle(style);
}

// Qt deletes a widget's children in their order, and a widget placed inside
// the tree takes the tree's style through Qt's style-sheet proxy, which keeps
// a plain pointer to it and still uses it while that widget goes (its focus
// leaving, for one). The style therefore stays the last child, deleted after
// every widget that may use it.
void TreeViewQt::childEvent(QChildEvent *event)
{
    QTreeView::childEvent(event);
    if (event->added() && m_ownStyle && event->child() != m_ownStyle) {
        m_ownStyle->setParent(nullptr);
        m_ownStyle->setParent(this);
    }
}

std::shared_ptr<TreeView::impl> TreeViewQt::impl() const
{
    TreeView *owner = m_owner.get();
    if (!owner)
        return nullptr;
    return std::static_pointer_cast<TreeView::impl>(owner->GetBaseImpl());
}

QStandardItem *TreeViewQt::itemAt(const QPoint &point, unsigned int *flags) const
{
    auto d = impl();
    return d ? d->HitTest(point, flags) : nullptr;
}

void TreeViewQt::SelectItem(QStandardItem *item, bool makeCurrent)
{
    // Its events reach the handlers once the step is whole.
    EventGate::Hold hold;
    selectItem(item, makeCurrent);
}

void TreeViewQt::selectItem(QStandardItem *item, bool makeCurrent)
{
    const QModelIndex index = item ? item->index() : QModelIndex();
    if (!index.isValid() || !selectionModel())
        return;
    auto d = impl();
    if (!d || !d->IsSetMultiSelection()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (makeCurrent)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selectionModel()->select(index, QItemSelectionModel::Select);
    d->List(item);
}

void TreeViewQt::DeselectItem(QStandardItem *item, bool)
{
    EventGate::Hold hold;
    deselectItem(item);
}

void TreeViewQt::deselectItem(QStandardItem *item)
{
    const QModelIndex index = item ? item->index() : QModelIndex();
    if (!index.isValid() || !selectionModel())
        return;
    selectionModel()->select(index, QItemSelectionModel::Deselect);
    auto d = impl();
    if (!d || !d->IsSetMultiSelection()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    d->Unlist(item);
}

void TreeViewQt::ClearSelectedItems(QStandardItem *keep)
{
    auto d = impl();
    if (!d || !d->HasListed() || !selectionModel())
        return;
    EventGate::Hold hold;
    clearSelectedItems(*d, keep);
}

void TreeViewQt::clearSelectedItems(TreeView::impl &d, QStandardItem *keep)
{
    setUpdatesEnabled(false);
    QItemSelectionModel *selection = selectionModel();
    const bool keepListed = d.IsListed(keep);
    // Each deselected item became current in turn: the last one stays so,
    // unless `keep` takes its place.
    QStandardItem *last = d.IsSetMultiSelection() && !keepListed ? d.LastListed(keep) : nullptr;
    const QItemSelection stays = unlistedSelection(d, keep);
    d.ClearListed();
    // One step, whose report Qt gives for what changed only.
    if (stays.isEmpty())
        selection->clearSelection();
    else if (stays != selection->selection())
        selection->select(stays, QItemSelectionModel::ClearAndSelect);
    if (last && d.IsItem(last))
        selection->setCurrentIndex(last->index(), QItemSelectionModel::NoUpdate);
    if (keepListed)
        selectItem(keep, true);
    setUpdatesEnabled(d.UpdatesEnabled());
}

QItemSelection TreeViewQt::unlistedSelection(TreeView::impl &d, QStandardItem *keep) const
{
    QItemSelectionModel *selection = selectionModel();
    const QItemSelection selected = selection->selection();
    const bool keepSelected = d.IsItem(keep) && selection->isSelected(keep->index());
    // Outside check mode the list holds selected items only: when it holds as
    // many as are selected (`keep` aside), nothing but `keep` stays, found
    // without a walk over the selection.
    if (d.GetCheckMode() == 0) {
        std::size_t count = 0;
        for (const QItemSelectionRange &range : selected)
            count += static_cast<std::size_t>(range.height()) * static_cast<std::size_t>(range.width());
        if (count == d.ListedCount() + (keepSelected && !d.IsListed(keep) ? 1 : 0))
            return keepSelected ? QItemSelection(keep->index(), keep->index()) : QItemSelection();
    }
    QItemSelection stays;
    QStandardItemModel *model = d.Model();
    for (const QModelIndex &index : selected.indexes()) {
        QStandardItem *item = model ? model->itemFromIndex(index) : nullptr;
        if (item == keep || !d.IsListed(item))
            stays.select(index, index);
    }
    return stays;
}

void TreeViewQt::ClearAllChildNodeState(QStandardItem *item)
{
    EventGate::Hold hold;
    clearAllChildNodeState(item);
}

void TreeViewQt::clearAllChildNodeState(QStandardItem *item)
{
    auto d = impl();
    if (!d || !item)
        return;
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem *child = item->child(row, 0);
        if (!child || !child->index().isValid())
            continue;
        if (selectionModel()->isSelected(child->index())) {
            selectionModel()->select(child->index(), QItemSelectionModel::Deselect);
            d->Unlist(child);
        }
        clearAllChildNodeState(child);
    }
}

bool TreeViewQt::SelectItems(QStandardItem *from, QStandardItem *to)
{
    auto d = impl();
    if (!d || !d->IsItem(from) || !d->IsItem(to) || (from == to && !d->HasListed()) ||
        from->parent() != to->parent())
        return false;
    EventGate::Hold hold;
    setUpdatesEnabled(false);
    if (d->IsSetMultiSelection()) {
        selectRange(*d, from, to);
    } else {
        if (d->HasListed())
            clearSelectedItems(*d, nullptr);
        selectItem(to, true);
    }
    setUpdatesEnabled(d->UpdatesEnabled());
    return true;
}

void TreeViewQt::selectRange(TreeView::impl &d, QStandardItem *from, QStandardItem *to)
{
    QStandardItem *parent = from->parent() ? from->parent() : d.Model()->invisibleRootItem();
    const int first = from->row();
    const int last = to->row();
    const QItemSelection range(parent->child(std::min(first, last))->index(),
                               parent->child(std::max(first, last))->index());
    if (d.HasListed()) {
        // The listed items are deselected, but those in the range: one step,
        // which Qt reports for what changed only.
        QItemSelection next = unlistedSelection(d, nullptr);
        next.merge(range, QItemSelectionModel::Select);
        d.ClearListed();
        selectionModel()->select(next, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->select(range, QItemSelectionModel::Select);
    }
    // Qt keeps the range as one; the list takes its items in the order walked.
    const int step = first <= last ? 1 : -1;
    for (int row = first;; row += step) {
        d.List(parent->child(row));
        if (row == last)
            break;
    }
    selectionModel()->setCurrentIndex(to->index(), QItemSelectionModel::NoUpdate);
}

bool TreeViewQt::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The editor's handlers run once Qt has the editor and is done.
    EventGate::Hold hold;
    return QTreeView::edit(index, trigger, event);
}

void TreeViewQt::SetDragAndDropCanMove(const CanMoveFunc &function)
{
    canMove = function;
}

void TreeViewQt::keyPressEvent(QKeyEvent *event)
{
    auto d = impl();
    const int key = event->key();
    if (!d || !d->IsSetMultiSelection() || d->GetCheckMode() != 0 || !(event->modifiers() & Qt::ShiftModifier) ||
        (key != Qt::Key_Down && key != Qt::Key_Up)) {
        // What the keys change (an expansion, the current row) reaches the
        // handlers once Qt is done with the key.
        EventGate::Hold hold;
        QTreeView::keyPressEvent(event);
        return;
    }
    if (!d->FireOpening(&TreeView::OnMultiSelectionChanged, &TreeView::OnMultiSelectionChanging))
        return;
    // One change, whose Changed follows the Changing whatever the handlers
    // did; looked up after the handler, which may have changed the rows.
    EventGate::Hold hold;
    QStandardItem *current = d->CurrentItem();
    if (!d->Anchor())
        d->SetAnchor(current);
    QStandardItem *sibling = nullptr;
    if (current)
        sibling = key == Qt::Key_Down ? d->NextSibling(current) : d->PrevSibling(current);
    if (sibling) {
        if (selectionModel()->isSelected(sibling->index()))
            deselectItem(current);
        selectItem(sibling, true);
        clearAllChildNodeState(sibling);
    }
    d->FireClosing(&TreeView::OnMultiSelectionChanged);
}

void TreeViewQt::keyReleaseEvent(QKeyEvent *event)
{
    auto d = impl();
    // Its handler may have released the tree, or deleted it with its window.
    const QPointer<TreeViewQt> self(this);
    if (d && (!d->Fire(&TreeView::OnKeyUp, SysKeyToAUIKey(event->key())) || !self))
        return;
    if (d && d->IsSetMultiSelection() && d->GetCheckMode() == 1) {
        if (event->key() == Qt::Key_Shift)
            d->ForgetGesture();
        return;
    }
    QTreeView::keyReleaseEvent(event);
}

void TreeViewQt::mousePressEvent(QMouseEvent *event)
{
    m_lastMousePosition = event->pos();
    m_pressShift = QPoint();
    // A gesture whose release never came ends before the next begins.
    if (m_changedOwed) {
        const QPointer<TreeViewQt> self(this);
        giveOwedChanged();
        if (!self)
            return;
    }
    auto d = impl();
    // What Qt's own press handling changes (the current row, the selection,
    // an expansion) reaches the handlers once Qt is done with the press.
    auto basePress = [this, event] {
        EventGate::Hold hold;
        QTreeView::mousePressEvent(event);
    };
    if (!d) {
        basePress();
        return;
    }
    if (!d->IsSetMultiSelection() || d->GetCheckMode() != 0) {
        d->ClearListed();
        basePress();
        return;
    }
    if (d->IsEnableRowsDragAndDrop())
        pressTimer.start();
    if (event->button() != Qt::LeftButton) {
        basePress();
        return;
    }
    unsigned int flags = 0;
    pressedItem = d->HoldItem(d->HitTest(event->pos(), &flags));
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(flags & 0x26)) {
        if (modifiers != Qt::ShiftModifier && modifiers != Qt::ControlModifier)
            basePress();
        return;
    }
    d->SetClickedItem(d->Held(pressedItem));
    if (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier)
        pressWithModifiers(event, *d);
    else
        pressWithoutModifiers(event, *d);
}

void TreeViewQt::pressWithoutModifiers(QMouseEvent *event, TreeView::impl &d)
{
    d.SetAnchor(nullptr);
    const QRect before = visualRect(pressedItem.Index());
    const QPointer<TreeViewQt> self(this);
    // The click that ends this press brings the Changed; a release that is
    // no click, or a press whose release is lost, brings it itself.
    m_changedOwed = true;
    m_pressing = true;
    m_releaseLost = false;
    const bool live = d.FireOpening(&TreeView::OnMultiSelectionChanged, &TreeView::OnMultiSelectionChanging);
    if (!self)
        return;
    if (!live) {
        m_changedOwed = m_pressing = false;
        return;
    }
    {
        EventGate::Hold hold;
        QStandardItem *pressed = d.Held(pressedItem);
        if (!(d.IsEnableRowsDragAndDrop() && d.IsListed(pressed)))
            ClearSelectedItems(pressed);
        pressPressedRow(event, before);
    }
    if (!self)
        return;
    m_pressing = false;
    // The press is whole and its events delivered. A tree that will not see
    // its release (a handler disabled or hid it, deactivated its window or
    // gave the mouse to another widget) brings the Changed now.
    if (m_changedOwed && (m_releaseLost || !isEnabled() || !isVisible() || releaseGoesElsewhere()))
        giveOwedChanged();
}

void TreeViewQt::pressPressedRow(QMouseEvent *event, const QRect &before)
{
    const QRect now = pressedItem.IsThere() ? visualRect(pressedItem.Index()) : QRect();
    if (!now.isValid() || !before.isValid() || now.topLeft() == before.topLeft()) {
        QTreeView::mousePressEvent(event);
        return;
    }
    m_pressShift = now.topLeft() - before.topLeft();
    QMouseEvent moved(event->type(), event->localPos() + m_pressShift, event->windowPos() + m_pressShift,
                      event->screenPos() + m_pressShift, event->button(), event->buttons(), event->modifiers(),
                      event->source());
    QTreeView::mousePressEvent(&moved);
}

void TreeViewQt::pressWithModifiers(QMouseEvent *event, TreeView::impl &d)
{
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    if (shift) {
        if (!d.Anchor())
            d.SetAnchor(d.CurrentItem());
        QStandardItem *anchor = d.Anchor();
        QStandardItem *pressed = d.Held(pressedItem);
        if (!anchor || !pressed || pressed->parent() != anchor->parent())
            return;
    }
    if (!d.FireOpening(&TreeView::OnMultiSelectionChanged, &TreeView::OnMultiSelectionChanging))
        return;
    // One change: its events reach the handlers once it is whole, the
    // Changed last, whatever the Changing's handlers did.
    EventGate::Hold hold;
    if (shift)
        selectRangeByClick(d);
    else
        toggleByClick(d);
    d.FireClosing(&TreeView::OnMultiSelectionChanged);
}

void TreeViewQt::selectRangeByClick(TreeView::impl &d)
{
    // Looked up again: the Changing's handlers may have changed the rows.
    QStandardItem *anchor = d.Anchor();
    QStandardItem *pressed = d.Held(pressedItem);
    if (!anchor || !pressed || pressed->parent() != anchor->parent())
        return;
    SelectItems(anchor, pressed);
    d.Fire(&TreeView::OnItemClicked, pressedItem);
}

void TreeViewQt::toggleByClick(TreeView::impl &d)
{
    QStandardItem *pressed = d.Held(pressedItem);
    if (!pressed)
        return;
    for (QStandardItem *ancestor = pressed->parent(); ancestor; ancestor = ancestor->parent())
        if (selectionModel()->isSelected(ancestor->index()))
            return;
    QStandardItem *current = d.CurrentItem();
    const bool currentWasSelected = current && selectionModel()->isSelected(current->index());
    const bool wasSelected = selectionModel()->isSelected(pressed->index());
    if (wasSelected)
        deselectItem(pressed);
    else
        selectItem(pressed, true);
    d.Fire(&TreeView::OnItemClicked, pressedItem);
    if (current && current != pressed) {
        if (currentWasSelected)
            selectItem(current, false);
        else
            deselectItem(current);
    }
    clearAllChildNodeState(pressed);
    if (wasSelected)
        d.Unlist(pressed);
    d.SetAnchor(nullptr);
}

void TreeViewQt::mouseReleaseEvent(QMouseEvent *event)
{
    pressTimer.invalidate();
    m_lastMousePosition = event->pos();
    auto d = impl();
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid() || !d)
            return;
        bool live = true;
        if (TreeModel *model = d->VirtualModel())
            live = d->Fire(&TreeView::OnVirtualItemMouseUp, d->NodeOf(model->ItemFromIndex(index)));
        else if (QStandardItemModel *model = d->Model())
            live = d->Fire(&TreeView::OnItemMouseUp, d->ItemOf(model->itemFromIndex(index)));
        if (!live)
            return;
        if (TreeView *owner = m_owner.get(); owner && owner->GetContextMenu()) {
            ControlMenus::ShowOnceQtIsDone(this, [this] {
                if (TreeView *shown = m_owner.get())
                    if (const std::shared_ptr<ContextMenu> menu = shown->GetContextMenu())
                        menu->Show(true);
            });
        }
        return;
    }
    // The release of a press whose row a Changing handler moved moves along.
    QMouseEvent moved(event->type(), event->localPos() + m_pressShift, event->windowPos() + m_pressShift,
                      event->screenPos() + m_pressShift, event->button(), event->buttons(), event->modifiers(),
                      event->source());
    QMouseEvent *release = m_pressShift.isNull() || event->button() != Qt::LeftButton ? event : &moved;
    // The click Qt's release handling reports reaches the handlers once Qt
    // is done with the release; a multi-selection press whose release is no
    // click brings its Changed here.
    auto baseRelease = [this, release, &d] {
        {
            EventGate::Hold hold;
            QTreeView::mouseReleaseEvent(release);
        }
        if (d && m_changedOwed) {
            m_changedOwed = false;
            d->FireClosing(&TreeView::OnMultiSelectionChanged);
        }
    };
    if (event->button() != Qt::LeftButton) {
        baseRelease();
        return;
    }
    if (d && d->IsEnabledEditItems()) {
        QStandardItem *current = d->CurrentItem();
        if (current && !d->IsDisabledEditLabel(current))
            setEditTriggers(QAbstractItemView::SelectedClicked);
    }
    if (!d || !d->IsSetMultiSelection()) {
        baseRelease();
        return;
    }
    unsigned int flags = 0;
    if (d->HitTest(release->pos(), &flags) && !(flags & 0x36)) {
        if (m_changedOwed) {
            m_changedOwed = false;
            d->FireClosing(&TreeView::OnMultiSelectionChanged);
        }
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier || !d->IsEnableRowsDragAndDrop() ||
        dragging) {
        baseRelease();
        return;
    }
    {
        EventGate::Hold hold;
        ClearSelectedItems(d->Held(pressedItem));
    }
    baseRelease();
}

void TreeViewQt::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click may expand: its handlers run once Qt is done with it.
    EventGate::Hold hold;
    QTreeView::mouseDoubleClickEvent(event);
}

bool TreeViewQt::ClickEndsPress()
{
    // Only a press that opened a change and has not closed it yet: one in
    // check-box mode or on a virtual tree opened none, one with a modifier
    // closed its own, one whose release was lost had its close already.
    return std::exchange(m_changedOwed, false);
}

void TreeViewQt::releaseLost()
{
    if (!m_changedOwed)
        return;
    if (m_pressing)
        m_releaseLost = true;
    else
        giveOwedChanged();
}

void TreeViewQt::giveOwedChanged()
{
    m_changedOwed = false;
    m_releaseLost = false;
    if (auto d = impl())
        d->FireClosing(&TreeView::OnMultiSelectionChanged);
}

bool TreeViewQt::releaseGoesElsewhere() const
{
    QWidget *grabber = QWidget::mouseGrabber();
    if (grabber && grabber != this && grabber != viewport())
        return true;
    QWidget *popup = QApplication::activePopupWidget();
    return popup && popup != window();
}

bool TreeViewQt::event(QEvent *event)
{
    const bool done = QTreeView::event(event);
    if (event->type() == QEvent::WindowDeactivate)
        releaseLost();
    return done;
}

void TreeViewQt::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        releaseLost();
}

void TreeViewQt::hideEvent(QHideEvent *event)
{
    QTreeView::hideEvent(event);
    releaseLost();
}

void TreeViewQt::startDrag(Qt::DropActions actions)
{
    // Qt's drag runs a loop of its own, and the drop moves rows inside it:
    // what they report, and a bound subscriber's call the loop takes, waits
    // until the drag is over. The drag session takes the release with it.
    EventGate::Hold hold;
    QTreeView::startDrag(actions);
    EventGate::LoopReturned();
    releaseLost();
}

void TreeViewQt::mouseMoveEvent(QMouseEvent *event)
{
    auto d = impl();
    if (d && d->IsEnableRowsDragAndDrop()) {
        // A row drag starts only from a press held for 200 ms.
        if (!pressTimer.isValid() || (pressTimer.elapsed() >= 200 && d->Held(pressedItem))) {
            // Qt goes on with the tree once its drag has returned.
            EventGate::Hold hold;
            QTreeView::mouseMoveEvent(event);
        } else {
            event->ignore();
        }
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        event->ignore();
}

std::pair<QStandardItem *, bool> TreeViewQt::dropPlace(QStandardItem *target) const
{
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::BelowItem:
        return {target, false};
    case QAbstractItemView::AboveItem: {
        auto d = impl();
        if (QStandardItem *previous = d ? d->PrevSibling(target) : nullptr)
            return {previous, false};
        if (target->parent())
            return {target->parent(), true};
        return {nullptr, false};
    }
    case QAbstractItemView::OnItem:
    case QAbstractItemView::OnViewport:
    default:
        return {target, true};
    }
}

void TreeViewQt::dragMoveEvent(QDragMoveEvent *event)
{
    QStandardItem *target = itemAt(event->pos(), nullptr);
    auto d = impl();
    if (!target || !d)
        return;
    dragging = true;
    // The view places the indicator only while it is shown: an indicator
    // hidden by the last move would turn every later position into "on the
    // viewport".
    setDropIndicatorShown(true);
    QTreeView::dragMoveEvent(event);
    const DropIndicatorPosition position = dropIndicatorPosition();
    if (d->IsSingleRoot() && (position == AboveItem || position == BelowItem) && !target->parent()) {
        event->setDropAction(Qt::IgnoreAction);
        setDropIndicatorShown(false);
        return;
    }
    if (!canMove) {
        setDropIndicatorShown(true);
        return;
    }
    const std::list<QStandardItem *> selected = d->SelectedItems();
    std::vector<QStandardItem *> items(selected.begin(), selected.end());
    const std::pair<QStandardItem *, bool> place = dropPlace(target);
    // A copy: the callback may set another.
    const CanMoveFunc ask = canMove;
    setDropIndicatorShown(ask(place.first, items, !place.second));
}

void TreeViewQt::dropEvent(QDropEvent *event)
{
    dragging = false;
    if (event->source() != this ||
        (event->dropAction() != Qt::MoveAction && dragDropMode() != QAbstractItemView::InternalMove)) {
        QAbstractItemView::dropEvent(event);
        return;
    }
    auto d = impl();
    QStandardItem *target = itemAt(event->pos(), nullptr);
    if (!d || !target)
        return;
    const std::list<QStandardItem *> selected = d->SelectedItems();
    std::vector<QStandardItem *> items(selected.begin(), selected.end());
    const std::pair<QStandardItem *, bool> place = dropPlace(target);
    MoveItems(items, place.first, place.second);
    if (d->IsLive())
        d->ClearListed();
    // The rows moved here already: the drag source must not remove them.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

std::vector<QStandardItem *> TreeViewQt::movable(TreeView::impl &d, const std::vector<QStandardItem *> &items,
                                                 QStandardItem *target, bool asChild) const
{
    // Only rows of this tree move, each once (a row moves with its ancestor),
    // and never into themselves.
    std::vector<QStandardItem *> moving;
    for (QStandardItem *item : items)
        if (d.IsItem(item) && !hasAncestorIn(item, items) &&
            std::find(moving.begin(), moving.end(), item) == moving.end())
            moving.push_back(item);
    if (moving.empty() || (target && !d.IsItem(target)))
        return {};
    for (QStandardItem *item : moving)
        if (item == target || (target && hasAncestorIn(target, {item})))
            return {};
    // A single-root tree gets no second top-level row.
    const bool toTop = asChild ? !target : (!target || !target->parent());
    if (d.IsSingleRoot() && toTop)
        for (QStandardItem *item : moving)
            if (item->parent())
                return {};
    return moving;
}

bool TreeViewQt::MoveItems(std::vector<QStandardItem *> &items, QStandardItem *target, bool asChild)
{
    auto d = impl();
    if (!d || !d->Model() || items.empty())
        return false;
    std::vector<QStandardItem *> named = items;
    if (canMove) {
        // The callback is caller code: it may change the rows, or the list.
        // What it names afterwards is taken by identity, never by an address
        // looked up again, which a new row may have got by then.
        absl::flat_hash_map<const QStandardItem *, ItemRef<QStandardItem *>> held;
        for (QStandardItem *item : items)
            if (d->IsItem(item))
                held.try_emplace(item, d->HoldItem(item));
        const ItemRef<QStandardItem *> heldTarget = d->HoldItem(target);
        // A copy: the callback may set another.
        const CanMoveFunc ask = canMove;
        if (!ask(target, items, !asChild) || !d->IsLive() || !d->Model() || !heldTarget.IsThere())
            return false;
        target = d->Held(heldTarget);
        named = stillNamed(items, held);
    }
    std::vector<QStandardItem *> moving = movable(*d, named, target, asChild);
    if (moving.empty())
        return false;
    // Held across the Dropping handler, which may remove any of them, the
    // target or every row. It hears of the drop before the rows move, also
    // when a handler of another event with subscribers still to reach moves
    // them.
    std::vector<ItemRef<QStandardItem *>> held;
    for (QStandardItem *item : moving)
        held.push_back(d->HoldItem(item));
    const ItemRef<QStandardItem *> heldTarget = d->HoldItem(target);
    if (!d->Fire(&TreeView::OnItemsDropping, d->ItemOf(target), d->ItemsOf(named), !asChild) || !d->Model() ||
        !heldTarget.IsThere())
        return false;
    target = d->Held(heldTarget);
    moving.clear();
    for (const ItemRef<QStandardItem *> &item : held)
        if (QStandardItem *still = d->Held(item))
            moving.push_back(still);
    moving = movable(*d, moving, target, asChild);
    if (moving.empty())
        return false;
    // One change: no handler runs until every row is in its place, the
    // target expanded and the move reported.
    EventGate::Hold hold;
    std::vector<ItemRef<QStandardItem *>> moved = moveRows(*d, moving, target, asChild);
    QStandardItem *parent = asChild ? target : (target ? target->parent() : nullptr);
    if (parent)
        d->SetExpanded(parent, true);
    // Reported when the held events are, with the items still there then.
    d->Fire(&TreeView::OnItemsDropped, d->ItemOf(target), ItemsRef<QStandardItem *>(std::move(moved)), !asChild);
    return true;
}

std::vector<ItemRef<QStandardItem *>> TreeViewQt::moveRows(TreeView::impl &d,
                                                           const std::vector<QStandardItem *> &moving,
                                                           QStandardItem *target, bool asChild)
{
    // Each row is taken out whole and put back: the same items, with their
    // children, data, check state, font, colour and tool tip.
    QStandardItemModel *model = d.Model();
    QStandardItem *parent = asChild ? target : (target ? target->parent() : nullptr);
    std::vector<ItemRef<QStandardItem *>> moved;
    // Rows taken out lose their selection, and their descendants with them
    // (Qt's report takes them off the gestures' list); the moved rows are
    // selected again.
    EventGate::Hold hold;
    QStandardItem *after = target;
    QStandardItem *destination = parent ? parent : model->invisibleRootItem();
    for (QStandardItem *item : moving) {
        QStandardItem *source = item->parent() ? item->parent() : model->invisibleRootItem();
        const QList<QStandardItem *> row = source->takeRow(item->row());
        int position = 0;
        if (after && after != parent)
            position = after->row() + 1;
        destination->insertRow(position, row);
        selectItem(item, true);
        moved.push_back(d.HoldItem(item));
        after = item;
    }
    return moved;
}

void TreeViewQt::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft != bottomRight || !topLeft.isValid() || roles.isEmpty())
        return;
    auto d = impl();
    QStandardItemModel *model = d ? d->Model() : nullptr;
    if (roles.contains(Qt::DisplayRole) && model) {
        if (QStandardItem *item = model->itemFromIndex(topLeft)) {
            const std::wstring text = item->data(Qt::DisplayRole).toString().toStdWString();
            const std::wstring before = item->data(Qt::UserRole + 1).toString().toStdWString();
            // The first handler may remove the item (the second event then
            // names nothing and is dropped), clear the tree or release the control.
            const ItemRef<QStandardItem *> changed = d->HoldItem(item);
            if (!d->Fire(&TreeView::OnItemTextChanged, changed, text) ||
                !d->Fire(&TreeView::OnItemTextReplaced, changed, before, text))
                return;
        }
    }
    if ((roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole) || roles.contains(Qt::DecorationRole)) &&
        !wordWrap() && updatesEnabled()) {
        header()->resizeSection(0, 0);
        resizeColumnToContents(0);
    }
}

} // namespace AUILib

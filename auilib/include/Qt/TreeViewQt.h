#pragma once

#include "ItemRef.h"
#include "OwnerRef.h"
#include "TreeView.h"

#include <QElapsedTimer>
#include <QItemSelection>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QStandardItem;

namespace AUILib {

class TreeView;

// The tree control's widget: multi-selection of items (Shift and Control
// gestures among siblings, Shift+Up/Down), key-release and right-click
// events, the context menu, a press held 200 ms before a row drag, row moves
// by drag and drop with a can-move predicate, and text-change events.
class TreeViewQt : public QTreeView
{
    Q_OBJECT

public:
    using CanMoveFunc = std::function<bool(QStandardItem *, std::vector<QStandardItem *> &, bool)>;

    explicit TreeViewQt(TreeView *owner = nullptr, QWidget *parent = nullptr);
    ~TreeViewQt() override;

    void SelectItem(QStandardItem *item, bool makeCurrent);
    void DeselectItem(QStandardItem *item, bool unused);
    // Deselects every listed item but `keep`, which stays (or becomes) selected.
    void ClearSelectedItems(QStandardItem *keep);
    void ClearAllChildNodeState(QStandardItem *item);
    // Selects the siblings from `from` to `to`; false for items of different parents.
    bool SelectItems(QStandardItem *from, QStandardItem *to);
    void SetDragAndDropCanMove(const CanMoveFunc &canMove);
    // Moves the items to the target (as its children or after it) as a drop
    // does; false when nothing moved.
    bool MoveItems(std::vector<QStandardItem *> &items, QStandardItem *target, bool asChild);
    // Called by the click that ends a press: whether the click brings the
    // press's Changed, owed by a press that opened a change and still open
    // (not when its release was lost and the press had it already).
    bool ClickEndsPress();
    using QTreeView::edit;
    // Where the last mouse button went down or up, in viewport coordinates.
    QPoint LastMousePosition() const { return m_lastMousePosition; }
    // Gives the tree `style`, which it owns and keeps as its last child.
    void SetOwnStyle(QStyle *style);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void childEvent(QChildEvent *event) override;
    // Where the release of a press may be lost: the tree disabled or hidden,
    // its window deactivated, a drag session that takes the release.
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    std::shared_ptr<TreeView::impl> impl() const;
    QStandardItem *itemAt(const QPoint &point, unsigned int *flags) const;
    void pressWithModifiers(QMouseEvent *event, TreeView::impl &d);
    void pressWithoutModifiers(QMouseEvent *event, TreeView::impl &d);
    // Qt's own press, on the row pressed: what ran since the press came (a
    // Changing handler that added or removed rows above it, a clear that
    // scrolled the view) may have moved it from under the pointer (`before`
    // is where it was). Its release follows the row the same way.
    void pressPressedRow(QMouseEvent *event, const QRect &before);
    // The Shift and the Control gestures, inside their change.
    void selectRangeByClick(TreeView::impl &d);
    void toggleByClick(TreeView::impl &d);
    // Takes the rows out and puts them at the target, selected; the moved items.
    std::vector<ItemRef<QStandardItem *>> moveRows(TreeView::impl &d, const std::vector<QStandardItem *> &moving,
                                                   QStandardItem *target, bool asChild);
    // The helpers' bodies, for changes already held whole: no handler runs
    // between their steps.
    void selectItem(QStandardItem *item, bool makeCurrent);
    void deselectItem(QStandardItem *item);
    void clearSelectedItems(TreeView::impl &d, QStandardItem *keep);
    void clearAllChildNodeState(QStandardItem *item);
    // What stays selected once every listed item but `keep` is deselected.
    QItemSelection unlistedSelection(TreeView::impl &d, QStandardItem *keep) const;
    // The siblings from one to the other become what the gestures selected.
    void selectRange(TreeView::impl &d, QStandardItem *from, QStandardItem *to);
    // The press's Changed, once the release can no longer bring it: now, or
    // at the end of the press when that is still under way.
    void releaseLost();
    void giveOwedChanged();
    // Whether the release goes to another widget: one grabbed the mouse, or
    // a popup of another window is open.
    bool releaseGoesElsewhere() const;
    // The items that may move to the target, empty when the move is refused.
    std::vector<QStandardItem *> movable(TreeView::impl &d, const std::vector<QStandardItem *> &items,
                                         QStandardItem *target, bool asChild) const;
    // Where a drop at the indicator puts the items: (target, as child).
    std::pair<QStandardItem *, bool> dropPlace(QStandardItem *target) const;

    OwnerRef<TreeView> m_owner;
    QElapsedTimer pressTimer;
    ItemRef<QStandardItem *> pressedItem;
    CanMoveFunc canMove;
    bool dragging = false;
    QPoint m_lastMousePosition;
    // How far a Changing handler moved the pressed row; its release moves along.
    QPoint m_pressShift;
    // A multi-selection press fired Changing and its Changed is still owed.
    bool m_changedOwed = false;
    // Inside a press's Changing and Qt's handling of it.
    bool m_pressing = false;
    // The release was lost while the press was under way.
    bool m_releaseLost = false;
    QPointer<QStyle> m_ownStyle;
};

} // namespace AUILib

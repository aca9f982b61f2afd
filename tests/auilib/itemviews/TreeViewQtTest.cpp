/*
 * Exercises the tree's Qt view, reached through treeOf, for: multi-selection by mouse and keys;
 * key and right-button release events and the context menu; moving rows with everything they
 * carry; drag start timing and drag-over checks; check-box ranges; virtual nodes; selection cost;
 * and frozen updates. Most tests use the TreeWidget fixture, which adds top-level items c and d to
 * ShownTree and logs multi-selection changing, changed and click events in order. Selections are
 * compared as sorted names, so their order does not matter.
 */
#include "TreeViewQt.h"

#include "ContextMenu.h"
#include "CustStandardItem.h"
#include "HangGuard.h"
#include "TreeTestSupport.h"
#include "VirtTreeItem.h"
#include "WorkCost.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

struct TreeWidget : ShownTree
{
    void SetUp() override
    {
        ShownTree::SetUp();
        c = tree.AddItem(L"c", any());
        d = tree.AddItem(L"d", any());
        tree.OnMultiSelectionChanging.Subscribe([this] { log.push_back("changing"); });
        tree.OnMultiSelectionChanged.Subscribe([this] { log.push_back("changed"); });
        tree.OnItemClicked.Subscribe([this](QStandardItem *item) { log.push_back("click:" + name(item)); });
    }
    // A null item reads as "null", so logged events that carry no item stay printable.
    std::string name(QStandardItem *item) { return item ? item->text().toStdString() : "null"; }
    void click(QStandardItem *item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, rect(item).center());
    }
    std::vector<std::string> selected()
    {
        std::vector<std::string> out;
        for (QStandardItem *item : tree.SelectedItems())
            out.push_back(name(item));
        // Sorted so comparisons ignore the order SelectedItems returns.
        std::sort(out.begin(), out.end());
        return out;
    }
    QStandardItem *c, *d;
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(TreeWidget, ShiftAndControlSelectAmongSiblingsOnly)
{
    tree.SetMultiSelection(true);
    // With a as the anchor, a Shift-click on c selects every top-level sibling between them.
    click(a);
    click(c, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Names{"a", "b", "c"}));
    log.clear();

    click(a11, Qt::ShiftModifier); // another parent than the anchor: nothing
    EXPECT_EQ(selected(), (Names{"a", "b", "c"}));
    EXPECT_TRUE(log.empty());

    click(a12, Qt::ControlModifier); // a child of a selected item: nothing changes, but every Changing has its Changed
    EXPECT_EQ(log, (Names{"changing", "changed"}));
    EXPECT_EQ(selected(), (Names{"a", "b", "c"}));

    log.clear();
    std::vector<std::string> deselected;
    tree.OnSelectionChanged.Subscribe([&](QStandardItem *item) { deselected.push_back(name(item)); });
    // A Ctrl-click on a selected item removes it. The click event is logged between changing and
    // changed.
    click(b, Qt::ControlModifier);
    EXPECT_EQ(selected(), (Names{"a", "c"}));
    EXPECT_EQ(deselected, Names{"b"}); // once, from the mouse handler
    EXPECT_EQ(log, (Names{"changing", "click:b", "changed"}));
    click(d, Qt::ControlModifier);
    EXPECT_EQ(selected(), (Names{"a", "c", "d"}));

    // An item that leaves the selection through Qt's own selection model is
    // no longer among those the clicks selected: clearing them leaves the
    // last one still selected current, not the one Qt took out.
    treeOf(tree)->selectionModel()->select(d->index(), QItemSelectionModel::Deselect);
    EXPECT_EQ(selected(), (Names{"a", "c"}));
    treeOf(tree)->ClearSelectedItems(nullptr);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(tree.CurrentItem(), c);

    click(b); // a plain click starts over
    EXPECT_EQ(selected(), Names{"b"});
}

TEST_F(TreeWidget, ShiftArrowsGrowAndShrinkTheRangeAndStopAtTheLastSibling)
{
    tree.SetMultiSelection(true);
    // Shift+Down from b reaches c, then d. A third press stops because d is the last top-level
    // sibling. Shift+Up then shrinks the range and moves the current item back with it.
    click(b);
    QTest::keyClick(treeOf(tree), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Names{"b", "c"}));
    QTest::keyClick(treeOf(tree), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(treeOf(tree), Qt::Key_Down, Qt::ShiftModifier); // past the last sibling
    EXPECT_EQ(selected(), (Names{"b", "c", "d"}));
    EXPECT_EQ(tree.CurrentItem(), d);
    QTest::keyClick(treeOf(tree), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Names{"b", "c"}));
    EXPECT_EQ(tree.CurrentItem(), c);
}

TEST_F(TreeWidget, KeyReleaseAndRightButtonReleaseFireAndShowTheMenu)
{
    std::vector<Event::Key> keys;
    // Escape's release arrives as a KeyUp carrying the library's own key code.
    tree.OnKeyUp.Subscribe([&](Event::Key key) { keys.push_back(key); });
    QTest::keyClick(treeOf(tree), Qt::Key_Escape);
    EXPECT_EQ(keys, std::vector<Event::Key>{Event::KeyEscape});

    std::vector<QStandardItem *> released;
    tree.OnItemMouseUp.Subscribe([&](QStandardItem *item) { released.push_back(item); });
    // The menu is created on the tree's Qt view and attached, so a right-button release over c
    // both reports c and opens the menu.
    auto menu = std::make_shared<ContextMenu>();
    ASSERT_TRUE(menu->Create(treeOf(tree)));
    menu->AddItem(L"Open", [] {});
    tree.InsertContextMenu(menu);
    bool shown = false;
    // The timer polls every 10 ms for an active popup, records that one appeared and closes it, so
    // the click does not leave a menu open.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    });
    closer.start(10);
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, rect(c).center());
    EXPECT_EQ(released, std::vector<QStandardItem *>{c});
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, kHangGuardMs));
    // A release in the empty space below the rows names no item, so OnItemMouseUp does not fire
    // again.
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, viewport()->height() - 3));
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(TreeWidget, AMovedRowIsTheSameItemWithEverythingItHad)
{
    tree.SetMultiSelection(true);
    tree.SetCheckMode(TreeView::CheckModeCheckBoxes);
    // The check is set while boxes are on and kept after they go. Data, tooltip, bold, color and a
    // raw role are all set on a1 so the move can be checked against each.
    tree.SetCheck(a1, true);
    tree.SetCheckMode(TreeView::CheckModeNone); // check state stays, boxes go
    tree.SetItemData(a1, any(std::wstring(L"data")));
    tree.SetItemTooltip(a1, L"tip");
    tree.SetItemBold(a1, true);
    tree.SetItemTextColor(a1, 0x123456);
    a1->setData("extra", Qt::UserRole + 5);
    std::vector<std::string> events;
    tree.OnItemsDropping.Subscribe([&](QStandardItem *target, std::vector<QStandardItem *> &items, bool sibling) {
        events.push_back("dropping:" + name(target) + ":" + std::to_string(items.size()) + (sibling ? ":s" : ":c"));
    });
    tree.OnItemsDropped.Subscribe([&](QStandardItem *target, std::vector<QStandardItem *> &items, bool sibling) {
        events.push_back("dropped:" + name(target) + ":" + name(items.front()) + (sibling ? ":s" : ":c"));
    });
    // d is collapsed before the drop so the later IsExpanded check shows the move expands its
    // target.
    tree.SetExpanded(d, false);

    std::vector<QStandardItem *> items{a1};
    // With true, a1 goes in as a child of d and is logged as ":c". Dropping fires once with one
    // item before the move, and dropped fires once after it, naming a1.
    ASSERT_TRUE(treeOf(tree)->MoveItems(items, d, true));
    EXPECT_EQ(tree.GetParentItem(a1), d);
    // The moved row keeps its item class, its pointer and all its data below, so it is the same
    // item under a new parent.
    EXPECT_NE(dynamic_cast<CustStandardItem *>(a1), nullptr);
    EXPECT_EQ(a1->checkState(), Qt::Checked);
    EXPECT_EQ(valueOf<std::wstring>(tree.GetItemData(a1)), L"data");
    EXPECT_EQ(tree.GetItemToolTip(a1), L"tip");
    EXPECT_TRUE(tree.IsItemBold(a1));
    EXPECT_EQ(tree.GetItemTextColor(a1), 0x123456);
    EXPECT_EQ(a1->data(Qt::UserRole + 5).toString(), "extra");
    EXPECT_EQ(tree.GetFirstChild(a1), a11); // children in their order
    EXPECT_EQ(tree.NextSibling(a11), a12);
    EXPECT_TRUE(tree.IsExpanded(d));
    EXPECT_TRUE(tree.IsSelectedItem(a1));
    EXPECT_EQ(events, (Names{"dropping:d:1:c", "dropped:d:a1:c"}));

    // After a sibling, then at the top; a row never moves into itself.
    std::vector<QStandardItem *> two{a2, b};
    // With false, a2 and b go in after a1 as its siblings, in the order given.
    ASSERT_TRUE(treeOf(tree)->MoveItems(two, a1, false));
    EXPECT_EQ(tree.NextSibling(a1), a2);
    EXPECT_EQ(tree.NextSibling(a2), b);
    std::vector<QStandardItem *> self{d};
    // a1 now sits under d, so a11 is a descendant of d, and moving d into a11 is refused.
    EXPECT_FALSE(treeOf(tree)->MoveItems(self, a11, true));
    std::vector<QStandardItem *> top{a11};
    // A null target with false moves a11 to the top level, where it becomes the first root item.
    ASSERT_TRUE(treeOf(tree)->MoveItems(top, nullptr, false));
    EXPECT_EQ(tree.GetRootItem(), a11);

    // The predicate can refuse; a single root gets no second top-level row.
    treeOf(tree)->SetDragAndDropCanMove([](QStandardItem *, std::vector<QStandardItem *> &, bool) { return false; });
    std::vector<QStandardItem *> refused{a12};
    EXPECT_FALSE(treeOf(tree)->MoveItems(refused, c, true));
    treeOf(tree)->SetDragAndDropCanMove(nullptr);
    tree.RemoveAllItems(false);
    QStandardItem *root = tree.AddItem(L"root", any());
    QStandardItem *leaf = tree.AddSubItem(L"leaf", any(), root);
    // With single root on, moving leaf beside root would make a second top-level row, so MoveItems
    // refuses and one top-level item remains.
    tree.SetSingleRoot(true);
    std::vector<QStandardItem *> out{leaf};
    EXPECT_FALSE(treeOf(tree)->MoveItems(out, root, false));
    EXPECT_EQ(tree.ChildCount(nullptr, false), 1);
}

TEST_F(TreeWidget, ARemovedItemLeavesNoPointerBehind)
{
    tree.SetMultiSelection(true);
    click(c);
    click(d, Qt::ControlModifier);
    // Removing d must drop it from both the selection and the anchor. The next Shift-click ranges
    // from c, the last remaining clicked item.
    EXPECT_TRUE(tree.RemoveItem(d));
    EXPECT_EQ(selected(), Names{"c"});
    click(b, Qt::ShiftModifier); // the anchor is c, not the removed d
    EXPECT_EQ(selected(), (Names{"b", "c"}));
}

namespace {

// Counts the drags the tree starts: the view makes each QDrag as its child.
struct DragCounter : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The child is still being constructed: it is told apart once made.
        if (event->type() == QEvent::ChildAdded)
            children.append(static_cast<QChildEvent *>(event)->child());
        // Returning false lets every event go on to the tree.
        return false;
    }
    int drags() const
    {
        int count = 0;
        for (const QPointer<QObject> &child : children)
            count += qobject_cast<QDrag *>(child.data()) != nullptr;
        return count;
    }
    QList<QPointer<QObject>> children;
};

void send(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // A move event carries no button of its own, only the held buttons; press and release name the
    // left button.
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(TreeWidget, ARowDragStartsOnlyAfterTheButtonIsHeld200Ms)
{
    tree.SetMultiSelection(true);
    ASSERT_TRUE(tree.EnableRowsDragAndDrop(true));
    EXPECT_EQ(treeOf(tree)->dragDropMode(), QAbstractItemView::InternalMove);
    DragCounter counter;
    treeOf(tree)->installEventFilter(&counter);
    // drag presses at c's center and starts timing. moveAway moves 30, 60 and 90 pixels down, well
    // beyond the start drag distance, then releases.
    const QPoint start = rect(c).center();
    auto drag = [&] {
        send(viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
        QElapsedTimer held;
        held.start();
        return held;
    };
    auto moveAway = [&] {
        for (int step = 1; step <= 3; ++step)
            send(viewport(), QEvent::MouseMove, start + QPoint(0, 30 * step), Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, start + QPoint(0, 90), Qt::NoButton);
    };
    QElapsedTimer quick = drag();
    moveAway();
    // The quick case is checked only if the press really was quick, since on a slow machine
    // press-to-move could pass 200 ms and rightly start a drag.
    if (quick.elapsed() < 200) {
        EXPECT_EQ(counter.drags(), 0);
    }
    QElapsedTimer held = drag();
    // The hold is the event here: the press must have lasted past 200 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.elapsed() >= 220; }, kHangGuardMs));
    moveAway();
    EXPECT_EQ(counter.drags(), 1);
}

TEST_F(TreeWidget, ADragOverTheTreeAsksThePredicateAndASingleRootRefusesTopLevelGaps)
{
    ASSERT_TRUE(tree.EnableRowsDragAndDrop(true));
    // An internal move takes only drags the tree started itself; a synthetic
    // drag has no source, so the tree takes drops from anywhere here.
    treeOf(tree)->setDragDropMode(QAbstractItemView::DragDrop);
    // a2 is the only selected item, so the predicate is asked about one dragged item.
    tree.SelectItem(a2, true);
    std::vector<std::string> asked;
    treeOf(tree)->SetDragAndDropCanMove([&](QStandardItem *target, std::vector<QStandardItem *> &items, bool sibling) {
        asked.push_back(name(target) + ":" + std::to_string(items.size()) + (sibling ? ":s" : ":c"));
        return false;
    });
    QMimeData data;
    // The payload only needs the standard item model's mime type to be taken; its content is
    // empty.
    data.setData("application/x-qstandarditemmodeldatalist", QByteArray());
    auto moveOver = [&](QPoint at) {
        // Enter, then move, as a real drag does. The move event's drop action tells whether that
        // position was accepted.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        return move.dropAction();
    };
    moveOver(rect(c).center());
    ASSERT_FALSE(asked.empty());
    // Over c's center the predicate is asked with c as target, one item and a child drop. Its
    // refusal hides the drop indicator.
    EXPECT_EQ(asked.back(), "c:1:c");
    EXPECT_FALSE(treeOf(tree)->showDropIndicator());

    treeOf(tree)->SetDragAndDropCanMove(nullptr);
    tree.SetSingleRoot(true);
    // One pixel below c's top edge is the gap above a top-level row. With a single root, a drop
    // there would add a top-level sibling, so it is ignored even with no predicate set.
    EXPECT_EQ(moveOver(QPoint(rect(c).center().x(), rect(c).top() + 1)), Qt::IgnoreAction);
    EXPECT_FALSE(treeOf(tree)->showDropIndicator());
    // The leave event ends the synthetic drag as a real one would end.
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport(), &leave);
}

TEST_F(TreeWidget, AShiftClickOnACheckBoxChecksTheRangeFromTheLastClickedItem)
{
    tree.SetCheckMode(TreeView::CheckModeCheckBoxes);
    auto checkBox = [&](QStandardItem *item) {
        const QPoint point = pointWith(item, 32);
        EXPECT_NE(point, QPoint(-1, -1));
        return point;
    };
    // The plain click makes b the last clicked item. The Shift-click on d's box then checks every
    // top-level sibling from b to d and leaves a alone.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, checkBox(b));
    ASSERT_TRUE(tree.GetCheck(b));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, checkBox(d));
    EXPECT_FALSE(tree.GetCheck(a));
    EXPECT_TRUE(tree.GetCheck(b));
    EXPECT_TRUE(tree.GetCheck(c));
    EXPECT_TRUE(tree.GetCheck(d));
    // Releasing Shift ends the range.
    QTest::keyRelease(treeOf(tree), Qt::Key_Shift);
    // Only b, c and d are checked.
    EXPECT_EQ(tree.CheckedItems().size(), 3u);
}

TEST_F(TreeWidget, ARightButtonReleaseOverAVirtualNodeNamesTheNode)
{
    tree.SetVirtualMode(true);
    std::wstring text = L"node";
    VirtTreeItem *node = tree.AddVirtualTreeItem(text, nullptr, any());
    tree.UpdateVirtualView();
    std::vector<VirtTreeItem *> released;
    tree.OnVirtualItemMouseUp.Subscribe([&](VirtTreeItem *item) { released.push_back(item); });
    const QRect r = treeOf(tree)->visualRect(treeOf(tree)->model()->index(0, 0));
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, r.center());
    EXPECT_EQ(released, std::vector<VirtTreeItem *>{node});
}

// One more item selected or deselected costs the same among many selected
// items as among few, and a Shift range the same per item however long, as
// Qt's own selection does: a large case against a small one, each at its
// best of five rounds, the two sizes' rounds taken in turns so that a busy
// spell of the machine falls on both alike.
TEST(TreeViewSelectionCost, StaysFlatAsTheSelectionGrows)
{
    struct Costs
    {
        // Seeded with a huge value so the first round always replaces them; each later round keeps
        // the minimum.
        double perToggle = 1e300;
        double perRangeItem = 1e300;
    };
    struct Case
    {
        explicit Case(int rows)
        {
            tree.SetMultiSelection(true);
            // Frozen while filled: each row added would fit the column again.
            tree.SetUpdatesEnabled(false);
            for (int row = 0; row < rows; ++row)
                items.push_back(tree.AddItem(L"row", any()));
            tree.SetUpdatesEnabled(true);
        }
        void round()
        {
            const int rows = int(items.size());
            // The middle item is toggled off and on 16 times. It ends selected, so the count check
            // after the loop sees every row.
            QStandardItem *middle = items[items.size() / 2];
            const int toggles = 16;
            qint64 start = ThreadCpuNanoseconds();
            // The range from first to last item selects all rows; its time divided by the row
            // count gives a per-item cost.
            treeOf(tree)->SelectItems(items.front(), items.back());
            costs.perRangeItem = std::min(costs.perRangeItem, double(ThreadCpuNanoseconds() - start) / rows);
            start = ThreadCpuNanoseconds();
            for (int i = 0; i < toggles; ++i) {
                tree.SelectItem(middle, false);
                tree.SelectItem(middle, true);
            }
            costs.perToggle = std::min(costs.perToggle, double(ThreadCpuNanoseconds() - start) / toggles);
            EXPECT_EQ(tree.SelectedItems().size(), std::size_t(rows));
            // Cleared after each round so the next round starts from an empty selection.
            treeOf(tree)->ClearSelectedItems(nullptr);
        }
        TreeView tree;
        std::vector<QStandardItem *> items;
        Costs costs;
    };
    // 2000 rows are 16 times 125. A cost that grew with the selection would show close to that
    // factor, while the bound allows under 4.
    Case small(125);
    Case large(2000);
    for (int round = 0; round < 5; ++round) {
        small.round();
        large.round();
    }
    EXPECT_LT(large.costs.perToggle, 4 * small.costs.perToggle);
    EXPECT_LT(large.costs.perRangeItem, 4 * small.costs.perRangeItem);
}

TEST_F(TreeWidget, FrozenUpdatesAreKeptAcrossBatches)
{
    // Updates frozen by the caller stay frozen across AddItems, which returns the number of items
    // added. Only the caller's own SetUpdatesEnabled(true) turns them back on.
    tree.SetUpdatesEnabled(false);
    TreeView::ItemList items = {{L"e", any(), -1}};
    EXPECT_EQ(tree.AddItems(items), 1);
    EXPECT_FALSE(treeOf(tree)->updatesEnabled());
    tree.SetUpdatesEnabled(true);
    EXPECT_TRUE(treeOf(tree)->updatesEnabled());
    tree.DisableAutomaticTooltips(true); // kept for callers; changes nothing
    // IdealSize reports a positive width for a tree holding items.
    EXPECT_GT(tree.IdealSize().width, 0);
}

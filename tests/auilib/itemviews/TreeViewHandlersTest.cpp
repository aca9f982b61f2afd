/*
 * Fires each TreeView event with a handler that changes the tree while the call that raised it is
 * still on the stack, then checks that the tree is left in a state its public calls allow.
 * HandlerTree builds and shows the tree; each entry of kCases subscribes its handlers, drives the
 * tree through the API, a TreeViewQt method or QTest input, and finishes with the fixture's expect
 * helpers. The widget is held through a QPointer, so a case can see it outlive a control that a
 * handler released. Three further fixture tests follow the opening and close of multiple-selection
 * changes and events held by EventGate across the end of an edit.
 */
#include "TreeView.h"

#include "Edit.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "InsideAnEvent.h"
#include "PictureBytes.h"
#include "TreeTestSupport.h"
#include "TreeViewQt.h"
#include "VirtTreeItem.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Handlers that change the tree while the call that fired them is still
// running: they clear it, remove the item they were told about, switch its
// mode, start another operation of it or release it. Each sequence leaves the
// process intact and the tree in a state its interface allows.
using namespace AUILib;

namespace {

// A shown tree: a (a1 (a11, a12), a2), b. The control can be released by a
// handler; its widget stays with the window, as with a form.
struct HandlerTree : ::testing::Test
{
    // Popups, modal windows and grabs from an earlier test would swallow the clicks and keys this
    // test sends.
    void SetUp() override
    {
        // Clicks and keys reach the tree, not what an earlier test left open.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->hide();
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        if (QWidget *grabber = QWidget::keyboardGrabber())
            grabber->releaseKeyboard();
        // The expand mark on the left and Right to expand, whatever the application's direction.
        window.setLayoutDirection(Qt::LeftToRight);
        // The layout is parented to the window, which owns it and the tree widget added to it.
        auto *layout = new QVBoxLayout(&window);
        // The control sits in a unique_ptr so a handler can release it mid-call; tree then reads
        // null and the helpers test for that.
        tree = std::make_unique<TreeView>();
        tree->Create(&window);
        // A QPointer, so a destroyed widget reads null instead of dangling.
        widget = treeOf(*tree);
        layout->addWidget(widget);
        window.resize(400, 300);
        a = tree->AddItem(L"a", any());
        b = tree->AddItem(L"b", any());
        a1 = tree->AddSubItem(L"a1", any(), a);
        a2 = tree->AddSubItem(L"a2", any(), a);
        a11 = tree->AddSubItem(L"a11", any(), a1);
        a12 = tree->AddSubItem(L"a12", any(), a1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        // Every row is expanded so each item has a visual rect to click.
        widget->expandAll();
    }
    // The control goes first, then deferred deletions posted during the case run at once, while
    // the window member still exists.
    void TearDown() override
    {
        // The window goes with everything the handlers left behind.
        tree.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Scans the item's row from its left edge along the row's centre line and returns the first
    // point where HitTest names the item with the given flag set, or (-1, -1) if none does.
    QPoint pointWith(QStandardItem *item, unsigned int flag)
    {
        const QRect r = widget->visualRect(item->index());
        for (int x = 0; x < r.right(); ++x) {
            unsigned int flags = 0;
            if (tree->HitTest(Point{x, r.center().y()}, &flags) == item && (flags & flag))
                return QPoint(x, r.center().y());
        }
        return QPoint(-1, -1);
    }
    // After a handler cleared the tree: it is empty and takes new items.
    void expectEmptyAndUsable()
    {
        // The handler must not have released the control.
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->Count(), 0);
        EXPECT_EQ(tree->GetRootItem(), nullptr);
        // The value 7 checks that item data survives the round trip as well as text.
        QStandardItem *item = tree->InsertItem(L"new", nullptr, TreeView::LastItemHandle, any(7));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree->Count(), 1);
        EXPECT_EQ(tree->GetItemText(item), L"new");
        EXPECT_EQ(valueOf<int>(tree->GetItemData(item)), 7);
    }
    // No edit is left half open: another one starts and ends.
    void expectEditable(QStandardItem *item)
    {
        // ended must be empty on entry; the cases that fill it do not call this. The subscription
        // lasts only for this check.
        const int id = tree->OnEndEditLabel.Subscribe(
            [this](QStandardItem *edited) { ended.push_back(tree->GetItemText(edited)); });
        // A null editor means the edit could not open, which the expectation reports before the
        // texts are checked.
        Edit *editor = tree->EditLabel(item);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->SetText(L"edited");
            tree->EndEditLabel(true);
        }
        tree->OnEndEditLabel.Unsubscribe(id);
        EXPECT_EQ(tree->GetItemText(item), L"edited");
        EXPECT_EQ(ended, std::vector<std::wstring>{L"edited"});
    }
    // After a handler released the control: its widget is still there and
    // whatever Qt still does with it touches nothing of the control.
    void expectReleasedAndWidgetUsable()
    {
        // tree is null, so a handler released the control; the widget is still alive because the
        // window's layout holds it.
        EXPECT_FALSE(tree);
        ASSERT_TRUE(widget);
        // Sorting, expanding, selecting and painting make Qt walk the model and call into the
        // view.
        widget->sortByColumn(0, Qt::AscendingOrder);
        widget->expandAll();
        widget->selectAll();
        widget->repaint();
    }

    QWidget window;
    std::unique_ptr<TreeView> tree;
    QPointer<TreeViewQt> widget;
    QStandardItem *a, *b, *a1, *a2, *a11, *a12;
    std::vector<std::wstring> ended;
};

// A virtual tree that loads the children of "folder" when it is first
// expanded: the handler removes every node, builds the tree again with the
// children and shows it, as lazy loading does.
struct LazyTree
{
    // Starts in virtual mode with a folder holding one placeholder node, so the folder can be
    // expanded.
    explicit LazyTree(TreeView &tree)
        : tree(tree)
    {
        tree.SetVirtualMode(true);
        build(false);
        // Only the first expansion rebuilds; loaded is set before build runs.
        tree.OnVirtualItemExpanded.Subscribe([this](VirtTreeItem *) {
            if (!loaded) {
                loaded = true;
                build(true);
            }
        });
    }
    // Every node goes and is made again, so pointers taken before a rebuild name freed nodes.
    void build(bool withChildren)
    {
        tree.RemoveAllVirtualItems();
        std::wstring text = L"folder";
        VirtTreeItem *folder = tree.AddVirtualTreeItem(text, nullptr, any());
        for (const wchar_t *child : withChildren ? std::vector<const wchar_t *>{L"c1", L"c2"}
                                                  : std::vector<const wchar_t *>{L"loading"}) {
            text = child;
            tree.AddVirtualTreeItem(text, folder, any());
        }
        text = L"other";
        tree.AddVirtualTreeItem(text, nullptr, any());
        // The new nodes reach the view only through UpdateVirtualView.
        tree.UpdateVirtualView();
    }
    // Looked up by position each time, since each rebuild replaces the folder node.
    VirtTreeItem *folder() { return tree.GetChildItem(tree.RootItem(), 0); }
    // The folder shows its two loaded children.
    void expectLoadedAndShown(TreeViewQt *widget)
    {
        ASSERT_NE(folder(), nullptr);
        EXPECT_EQ(tree.GetItemText(folder()), L"folder");
        ASSERT_EQ(tree.ChildCount(folder()), 2);
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(folder(), 0)), L"c1");
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(folder(), 1)), L"c2");
        EXPECT_TRUE(tree.IsExpanded(folder()));
        // The model and the view must agree with the nodes: two rows under the folder, the second
        // visible.
        const QModelIndex top = widget->model()->index(0, 0);
        ASSERT_EQ(widget->model()->rowCount(top), 2);
        const QModelIndex second = widget->model()->index(1, 0, top);
        EXPECT_EQ(second.data().toString(), "c2");
        EXPECT_TRUE(widget->visualRect(second).isValid());
        EXPECT_FALSE(widget->isRowHidden(1, top));
    }

    TreeView &tree;
    bool loaded = false;
};

// name becomes the test's name; run receives the fixture that owns the tree.
struct Case
{
    const char *name;
    std::function<void(HandlerTree &)> run;
};

// done keeps the clear to one, so a handler raised again by the clear itself does not clear once
// more.
void clearOnce(HandlerTree &t, bool &done)
{
    if (!done) {
        done = true;
        t.tree->RemoveAllItems(true);
    }
}

// A plain press on a2 in a multi-selection whose Changing handler does
// `changing`, and whose release (if `release` says where) comes after: the
// press's Changed comes all the same, once, last.
void expectChangedAfterPress(HandlerTree &t, const std::function<void()> &changing,
                             const std::function<void(QPoint)> &release = nullptr)
{
    // The press alone sends no release, so any Changed must come through the press's own path.
    t.tree->SetMultiSelection(true);
    std::vector<std::string> seen;
    const int changingId = t.tree->OnMultiSelectionChanging.Subscribe([&seen, &changing] {
        seen.push_back("changing");
        changing();
    });
    const int changedId = t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
    // The centre of a2's row, where both the press and any release land.
    const QPoint at = t.widget->visualRect(t.a2->index()).center();
    QTest::mousePress(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (release)
        release(at);
    EXPECT_EQ(seen, (std::vector<std::string>{"changing", "changed"}));
    t.tree->OnMultiSelectionChanging.Unsubscribe(changingId);
    t.tree->OnMultiSelectionChanged.Unsubscribe(changedId);
}

// The opening and close of a multiple selection's change, as one subscriber
// of each hears them, while `gesture` runs: every close follows the opening
// it closes, none comes without one.
std::vector<std::string> changesDuring(HandlerTree &t, const std::function<void()> &gesture)
{
    // Only this helper's subscriptions are removed afterwards; handlers a case subscribed stay.
    std::vector<std::string> seen;
    const int changingId = t.tree->OnMultiSelectionChanging.Subscribe([&seen] { seen.push_back("changing"); });
    const int changedId = t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
    gesture();
    t.tree->OnMultiSelectionChanging.Unsubscribe(changingId);
    t.tree->OnMultiSelectionChanged.Unsubscribe(changedId);
    return seen;
}

// A handler's rebuild: the item goes and rows are added, one of which most
// likely gets the address the item had, since the allocator hands the block
// freed last out first (not under the address sanitizer, which keeps freed
// blocks aside). The row that got it, if one did.
QStandardItem *replaceWithNewRows(HandlerTree &t, QStandardItem *old)
{
    // The old pointer is only compared after its removal, never read.
    t.tree->RemoveItem(old);
    QStandardItem *reborn = nullptr;
    // Eight rows give the freed block several chances to be handed out again.
    for (int i = 0; i < 8; ++i)
        if (QStandardItem *item = t.tree->AddSubItem(L"new", any(), t.b); item == old)
            reborn = item;
    return reborn;
}

const Case kCases[] = {
    {"AllItemsRemovingSwitchesToVirtualMode",
     [](HandlerTree &t) {
         // The handler switches mode while the clear is still running.
         t.tree->OnAllItemsRemoving.Subscribe([&t] { t.tree->SetVirtualMode(true); });
         EXPECT_TRUE(t.tree->RemoveAllItems(true));
         EXPECT_TRUE(t.tree->IsVirtualModeEnabled());
         // Nothing of the standard tree is left after the switch.
         EXPECT_EQ(t.tree->Count(), 0);
         std::wstring text = L"node";
         EXPECT_NE(t.tree->AddVirtualTreeItem(text, nullptr, any()), nullptr);
         // Back out of virtual mode the standard tree must still be empty and take items.
         t.tree->SetVirtualMode(false);
         t.expectEmptyAndUsable();
     }},
    {"SwitchingToVirtualModeWhoseClearingSwitchesAgain",
     [](HandlerTree &t) {
         // SetVirtualMode(true) itself clears the items and raises the removing event.
         int fired = 0;
         t.tree->OnAllItemsRemoving.Subscribe([&t, &fired] {
             ++fired;
             t.tree->SetVirtualMode(true);
         });
         t.tree->SetVirtualMode(true);
         // The handler's nested switch to the same mode does not raise the event again: it fires
         // once.
         EXPECT_EQ(fired, 1);
         EXPECT_TRUE(t.tree->IsVirtualModeEnabled());
         t.tree->SetVirtualMode(false);
         t.expectEmptyAndUsable();
     }},
    {"AllItemsRemovingClearsAgain",
     [](HandlerTree &t) {
         // The handler starts a second clear from inside the first.
         int fired = 0;
         t.tree->OnAllItemsRemoving.Subscribe([&t, &fired] {
             ++fired;
             t.tree->RemoveAllItems(false);
         });
         EXPECT_TRUE(t.tree->RemoveAllItems(true));
         // The nested clear raises no second event.
         EXPECT_EQ(fired, 1);
         t.expectEmptyAndUsable();
     }},
    {"TextChangedRemovesTheItem",
     [](HandlerTree &t) {
         t.tree->EnableWordWrapText(true);
         std::vector<std::wstring> replaced;
         // The item whose text changed is removed before the change's second event.
         t.tree->OnItemTextChanged.Subscribe([&t](QStandardItem *item, std::wstring) { t.tree->RemoveItem(item); });
         t.tree->OnItemTextReplaced.Subscribe(
             [&replaced](QStandardItem *, std::wstring, std::wstring after) { replaced.push_back(after); });
         t.tree->SetItemText(t.a11, L"renamed");
         EXPECT_TRUE(replaced.empty()); // the item was gone before its second event
         // a1 keeps only a12.
         EXPECT_EQ(t.tree->ChildCount(t.a1, false), 1);
         EXPECT_EQ(t.tree->GetFirstChild(t.a1), t.a12);
         // Five of the six items remain.
         EXPECT_EQ(t.tree->Count(), 5);
         // SetItemText fails for an item no longer in the tree.
         EXPECT_FALSE(t.tree->SetItemText(t.a11, L"again"));
         // a1 still accepts children after losing one inside a handler.
         EXPECT_NE(t.tree->InsertItem(L"new", t.a1, TreeView::LastItemHandle, any()), nullptr);
     }},
    {"TextChangedClearsTheTree",
     [](HandlerTree &t) {
         // The handler clears the whole tree while SetItemText runs.
         t.tree->OnItemTextChanged.Subscribe([&t](QStandardItem *, std::wstring) { t.tree->RemoveAllItems(true); });
         t.tree->SetItemText(t.a12, L"renamed");
         t.expectEmptyAndUsable();
     }},
    {"TextChangedReleasesTheControl",
     [](HandlerTree &t) {
         t.tree->EnableWordWrapText(true);
         // The control is destroyed while SetItemText is still on the stack.
         t.tree->OnItemTextChanged.Subscribe([&t](QStandardItem *, std::wstring) { t.tree.reset(); });
         t.tree->SetItemText(t.b, L"renamed");
         t.expectReleasedAndWidgetUsable();
     }},
    {"ItemRemovingClearsTheTree",
     [](HandlerTree &t) {
         // The clear inside the handler removes a1 with everything else.
         t.tree->OnItemRemoving.Subscribe([&t](QStandardItem *) { t.tree->RemoveAllItems(true); });
         EXPECT_FALSE(t.tree->RemoveItem(t.a1)); // the handler took it
         t.expectEmptyAndUsable();
     }},
    {"ItemRemovingRemovesTheSameItem",
     [](HandlerTree &t) {
         int fired = 0;
         // The handler removes the very item it was told of, and that nested removal succeeds.
         t.tree->OnItemRemoving.Subscribe([&t, &fired](QStandardItem *item) {
             ++fired;
             EXPECT_TRUE(t.tree->RemoveItem(item));
         });
         EXPECT_FALSE(t.tree->RemoveItem(t.a1));
         // The nested removal does not raise the removing event again.
         EXPECT_EQ(fired, 1);
         // a1, a11 and a12 are gone, leaving a, a2 and b.
         EXPECT_EQ(t.tree->Count(), 3);
         EXPECT_EQ(t.tree->GetFirstChild(t.a), t.a2);
     }},
    {"ItemRemovingRemovesAChild",
     [](HandlerTree &t) {
         // Removing a11 from inside a1's removing event does not stop the outer removal.
         t.tree->OnItemRemoving.Subscribe([&t](QStandardItem *item) {
             if (item == t.a1)
                 t.tree->RemoveItem(t.a11);
         });
         EXPECT_TRUE(t.tree->RemoveItem(t.a1));
         // The outer call still returns true; a1 and both children are gone, leaving 3.
         EXPECT_EQ(t.tree->Count(), 3);
     }},
    {"ItemRemovingWaitsBehindAHandlerThatClearsTheTree",
     [](HandlerTree &t) {
         // A text change waits in the gate; the removal's call ends the
         // pass's hold, and the change's handler clears the tree before the
         // removal's event goes out: that event names a gone item.
         t.tree->OnItemTextChanged.Subscribe([&t](QStandardItem *, std::wstring) { t.tree->RemoveAllItems(true); });
         // The text handler clears the tree once its event leaves the gate.
         std::vector<QStandardItem *> told;
         t.tree->OnItemRemoving.Subscribe([&told](QStandardItem *item) { told.push_back(item); });
         // The lambda runs inside a Qt event; HoldWhileQtDelivers makes events raised there wait
         // in the gate.
         InsideAnEvent pass([&t] {
             EventGate::HoldWhileQtDelivers();
             t.tree->SetItemText(t.a12, L"renamed");
         });
         pass.run();
         // The text change is the one event waiting.
         ASSERT_EQ(EventGate::Waiting(), 1);
         // The removal releases the hold; the text handler clears the tree first, so b is gone and
         // the removal fails.
         EXPECT_FALSE(t.tree->RemoveItem(t.b));
         // No removing event named b once it was gone.
         EXPECT_TRUE(told.empty());
         t.expectEmptyAndUsable();
     }},
    {"ItemRemovingSwitchesToVirtualMode",
     [](HandlerTree &t) {
         // The mode switch inside the removing event drops every standard item, a1 included.
         t.tree->OnItemRemoving.Subscribe([&t](QStandardItem *) { t.tree->SetVirtualMode(true); });
         EXPECT_FALSE(t.tree->RemoveItem(t.a1));
         EXPECT_TRUE(t.tree->IsVirtualModeEnabled());
         t.tree->SetVirtualMode(false);
         t.expectEmptyAndUsable();
     }},
    {"ItemRemovingReleasesTheControl",
     [](HandlerTree &t) {
         // The control is destroyed from inside the removing event.
         t.tree->OnItemRemoving.Subscribe([&t](QStandardItem *) { t.tree.reset(); });
         t.tree->RemoveItem(t.a1);
         t.expectReleasedAndWidgetUsable();
     }},
    {"CheckClickClearsTheTree",
     [](HandlerTree &t) {
         // Check boxes make the hit-test point a place that fires the check-click event.
         t.tree->SetCheckMode(TreeView::CheckModeCheckBoxes);
         t.tree->OnItemCheckClicked.Subscribe([&t](QStandardItem *) { t.tree->RemoveAllItems(true); });
         // The first point in a11's row whose hit test carries flag 32.
         const QPoint point = t.pointWith(t.a11, 32);
         ASSERT_NE(point, QPoint(-1, -1));
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, point);
         t.expectEmptyAndUsable();
     }},
    {"ItemsDroppingClearsTheTree",
     [](HandlerTree &t) {
         // Multi-selection is on so a move of two items is allowed.
         t.tree->SetMultiSelection(true);
         t.tree->OnItemsDropping.Subscribe(
             [&t](QStandardItem *, std::vector<QStandardItem *> &, bool) { t.tree->RemoveAllItems(true); });
         std::vector<QStandardItem *> items{t.a2, t.a12};
         // The handler cleared the tree before the move, so the move reports failure.
         EXPECT_FALSE(t.widget->MoveItems(items, t.b, true));
         t.expectEmptyAndUsable();
     }},
    {"ItemsDroppingRemovesAMovedItem",
     [](HandlerTree &t) {
         // The handler removes one of the items being moved, a2.
         t.tree->SetMultiSelection(true);
         t.tree->OnItemsDropping.Subscribe(
             [&t](QStandardItem *, std::vector<QStandardItem *> &, bool) { t.tree->RemoveItem(t.a2); });
         std::vector<QStandardItem *> dropped;
         t.tree->OnItemsDropped.Subscribe(
             [&dropped](QStandardItem *, std::vector<QStandardItem *> &items, bool) { dropped = items; });
         std::vector<QStandardItem *> items{t.a2, t.a12};
         EXPECT_TRUE(t.widget->MoveItems(items, t.b, true));
         // Only a12 is reported as dropped; a2 went before the drop.
         EXPECT_EQ(dropped, std::vector<QStandardItem *>{t.a12});
         EXPECT_EQ(t.tree->GetParentItem(t.a12), t.b);
         // a2 is gone, a12 moved, so five items remain.
         EXPECT_EQ(t.tree->Count(), 5);
     }},
    {"ItemsDroppingRemovesTheTarget",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         t.tree->OnItemsDropping.Subscribe(
             [&t](QStandardItem *, std::vector<QStandardItem *> &, bool) { t.tree->RemoveItem(t.b); });
         std::vector<QStandardItem *> items{t.a2};
         // Without a target the move fails and a2 stays under a.
         EXPECT_FALSE(t.widget->MoveItems(items, t.b, true));
         EXPECT_EQ(t.tree->GetParentItem(t.a2), t.a);
     }},
    {"CanMoveReplacesTheItemWithNewRows",
     [](HandlerTree &t) {
         QStandardItem *reborn = nullptr;
         QStandardItem *old = t.a11;
         // The can-move check removes a11 and adds rows, then allows the move.
         t.widget->SetDragAndDropCanMove([&t, &reborn, old](QStandardItem *, std::vector<QStandardItem *> &, bool) {
             reborn = replaceWithNewRows(t, old);
             return true;
         });
         std::vector<QStandardItem *> items{t.a11};
         // a11 went: the row made where it lived is not moved in its place.
         EXPECT_FALSE(t.widget->MoveItems(items, nullptr, false));
         t.widget->SetDragAndDropCanMove(nullptr);
         // The top level still has only a and b; new rows went under b.
         EXPECT_EQ(t.tree->ChildCount(nullptr, false), 2);
         // reborn is set only when a new row took a11's old address.
         if (reborn) {
             EXPECT_EQ(t.tree->GetParentItem(reborn), t.b);
         }
     }},
    {"ItemExpandedDuringAMoveClearsTheTree",
     [](HandlerTree &t) {
         // The move expands its target.
         t.tree->SetMultiSelection(true);
         int expanded = 0;
         // The handler clears the tree when the move expands its target.
         t.tree->OnItemExpanded.Subscribe([&t, &expanded](QStandardItem *) {
             ++expanded;
             t.tree->RemoveAllItems(true);
         });
         std::vector<std::vector<QStandardItem *>> dropped;
         t.tree->OnItemsDropped.Subscribe(
             [&dropped](QStandardItem *, std::vector<QStandardItem *> &items, bool) { dropped.push_back(items); });
         // b is collapsed so the move must expand it.
         t.widget->collapse(t.b->index());
         std::vector<QStandardItem *> items{t.a2, t.a1};
         t.widget->MoveItems(items, t.b, true);
         // The expansion fires once.
         EXPECT_EQ(expanded, 1);
         // Whatever is reported of the move names no item the handler removed.
         for (const std::vector<QStandardItem *> &list : dropped)
             EXPECT_TRUE(list.empty());
         t.expectEmptyAndUsable();
     }},
    {"SelectionEventOfLeavingMultiSelectionTurnsItOnAgain",
     [](HandlerTree &t) {
         // Two items are selected, so leaving multi-selection changes the selection.
         t.tree->SetMultiSelection(true);
         t.tree->SelectItem(t.a1, true);
         t.tree->SelectItem(t.b, true);
         int fired = 0;
         // Only the first selection event turns multi-selection back on.
         t.tree->OnSelectionChanged.Subscribe([&t, &fired](QStandardItem *) {
             if (++fired == 1)
                 t.tree->SetMultiSelection(true);
         });
         // Leaving multi-selection fires the selection event at least once.
         t.tree->SetMultiSelection(false);
         EXPECT_GE(fired, 1);
         // The handler has the last word, and the flag and the view agree.
         EXPECT_TRUE(t.tree->IsSetMultiSelection());
         // ExtendedSelection is the view's mode for multi-selection.
         EXPECT_EQ(t.widget->selectionMode(), QAbstractItemView::ExtendedSelection);
     }},
    {"ShiftClickWhoseSelectionEventRemovesTheClickedRow",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // a11 is the anchor of the Shift range.
         t.tree->SetCurrentItem(t.a11);
         std::vector<std::string> seen;
         t.tree->OnMultiSelectionChanging.Subscribe([&seen] { seen.push_back("changing"); });
         t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
         QStandardItem *clicked = t.a12;
         // The handler removes a12 when it hears of it, while the Shift click is still running.
         t.tree->OnSelectionChanged.Subscribe([&t, clicked](QStandardItem *item) {
             if (item == clicked)
                 t.tree->RemoveItem(item);
         });
         const QRect row = t.widget->visualRect(t.a12->index());
         // Shift from a11 to a12 selects the range.
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ShiftModifier, row.center());
         // Every Changing has its Changed.
         EXPECT_EQ(seen, (std::vector<std::string>{"changing", "changed"}));
         // a12 is gone and a1 keeps a11.
         EXPECT_EQ(t.tree->ChildCount(t.a1, false), 1);
         EXPECT_EQ(t.tree->Count(), 5);
     }},
    {"ControlClickWhoseSelectionEventRemovesTheClickedRow",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // a11 is current; Control adds a2 to the selection.
         t.tree->SetCurrentItem(t.a11);
         std::vector<std::string> seen;
         t.tree->OnMultiSelectionChanging.Subscribe([&seen] { seen.push_back("changing"); });
         t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
         QStandardItem *clicked = t.a2;
         // The handler removes a2 when it hears of it.
         t.tree->OnSelectionChanged.Subscribe([&t, clicked](QStandardItem *item) {
             if (item == clicked)
                 t.tree->RemoveItem(item);
         });
         const QRect row = t.widget->visualRect(t.a2->index());
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
         EXPECT_EQ(seen, (std::vector<std::string>{"changing", "changed"}));
         // a keeps only a1.
         EXPECT_EQ(t.tree->ChildCount(t.a, false), 1);
     }},
    {"ShiftArrowWhoseChangingRemovesTheCurrentRow",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         t.tree->SetCurrentItem(t.a11);
         std::vector<std::string> seen;
         // The Changing handler removes a11, the current row the arrow moves from.
         t.tree->OnMultiSelectionChanging.Subscribe([&t, &seen] {
             seen.push_back("changing");
             t.tree->RemoveItem(t.a11);
         });
         t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
         // Shift+Down extends the selection from a11.
         QTest::keyClick(t.widget, Qt::Key_Down, Qt::ShiftModifier);
         EXPECT_EQ(seen, (std::vector<std::string>{"changing", "changed"}));
         // Only a12 is left under a1.
         EXPECT_EQ(t.tree->ChildCount(t.a1, false), 1);
     }},
    {"PressWhoseReleaseIsNoClick",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         std::vector<std::string> seen;
         t.tree->OnMultiSelectionChanging.Subscribe([&seen] { seen.push_back("changing"); });
         t.tree->OnMultiSelectionChanged.Subscribe([&seen] { seen.push_back("changed"); });
         // Press on a1 and release on b: no click, as the release is on another row.
         QTest::mousePress(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                           t.widget->visualRect(t.a1->index()).center());
         QTest::mouseRelease(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                             t.widget->visualRect(t.b->index()).center());
         // The change the press opened still closes.
         EXPECT_EQ(seen, (std::vector<std::string>{"changing", "changed"}));
     }},
    // A click closes the change its press opened, and none that no press
    // opened: its press in check-box mode opens none, and one with Shift
    // opens and closes its own (Qt reports a click for it when the row
    // pressed last was the same).
    {"ShiftClickInCheckBoxModeClosesNoChange",
     [](HandlerTree &t) {
         // Check-box mode also turns on multi-selection.
         t.tree->SetCheckMode(TreeView::CheckModeCheckBoxes);
         // a11 is current so the Shift click on a12 has an anchor.
         t.tree->SetCurrentItem(t.a11);
         const QPoint at = t.widget->visualRect(t.a12->index()).center();
         EXPECT_EQ(changesDuring(
                       t, [&] { QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ShiftModifier, at); }),
                   std::vector<std::string>{});
     }},
    {"ShiftClickOnTheRowPressedLastClosesItsChangeOnce",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         const QPoint at = t.widget->visualRect(t.a11->index()).center();
         // The first click makes a11 the row pressed last.
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         EXPECT_EQ(changesDuring(
                       t, [&] { QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ShiftModifier, at); }),
                   (std::vector<std::string>{"changing", "changed"}));
     }},
    {"ClickOnAVirtualTreeInAMultipleSelectionClosesNoChange",
     [](HandlerTree &t) {
         // Switching to virtual mode drops the standard tree; the single node is shown through the
         // virtual model.
         t.tree->SetVirtualMode(true);
         std::wstring text = L"node";
         t.tree->AddVirtualTreeItem(text, nullptr, any());
         t.tree->UpdateVirtualView();
         // Multi-selection is turned on after the view is updated.
         t.tree->SetMultiSelection(true);
         const QRect row = t.widget->visualRect(t.widget->model()->index(0, 0));
         EXPECT_EQ(changesDuring(t,
                                 [&] {
                                     QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                       row.center());
                                 }),
                   std::vector<std::string>{});
     }},
    // A mode the enum does not name is the check-box mode, as any mode but
    // none is: the tree is in a mode it knows.
    {"ACheckModeTheEnumDoesNotNameIsTheCheckBoxMode",
     [](HandlerTree &t) {
         // Three values outside the enum: 2, -1 and the largest int.
         for (const int mode : {2, -1, 0x7fffffff}) {
             // Each round starts from none, so the switch is a real change.
             t.tree->SetCheckMode(TreeView::CheckModeNone);
             t.tree->SetCheckMode(static_cast<TreeView::CheckMode>(mode));
             EXPECT_EQ(t.tree->GetCheckMode(), TreeView::CheckModeCheckBoxes) << mode;
             // The check-box mode turns multi-selection on, as it does for the named mode.
             EXPECT_TRUE(t.tree->IsSetMultiSelection());
             EXPECT_EQ(changesDuring(t,
                                     [&] {
                                         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                           t.widget->visualRect(t.b->index()).center());
                                     }),
                       std::vector<std::string>{})
                 << mode;
             // a11's check area is still found by hit testing.
             EXPECT_NE(t.pointWith(t.a11, 32), QPoint(-1, -1)) << mode;
         }
     }},
    {"PressWhoseChangingDisablesTheTreeUntilChanged",
     [](HandlerTree &t) {
         // The Changed handler turns the tree back on.
         t.tree->OnMultiSelectionChanged.Subscribe([&t] { t.tree->Enable(true, true); });
         // The Changing handler disables the tree; the release is sent to the viewport afterwards.
         expectChangedAfterPress(t, [&t] { t.tree->Enable(false, true); },
                                 [&t](QPoint at) { QTest::mouseRelease(t.widget->viewport(), Qt::LeftButton, {}, at); });
         // The tree ends enabled and the press still selected a2.
         EXPECT_TRUE(t.tree->IsEnabled());
         EXPECT_TRUE(t.tree->IsSelectedItem(t.a2));
     }},
    {"PressWhoseChangingHidesTheTree",
     [](HandlerTree &t) { expectChangedAfterPress(t, [&t] { t.tree->Show(false, false); }); }},
    {"PressWhoseChangingDeactivatesItsWindow",
     [](HandlerTree &t) {
         QWidget other;
         // The tree's window is made active first, so the handler's switch is a real change.
         QApplication::setActiveWindow(&t.window);
         expectChangedAfterPress(t, [&other] {
             other.show();
             QApplication::setActiveWindow(&other);
         });
     }},
    {"PressWhoseChangingGrabsTheMouseElsewhere",
     [](HandlerTree &t) {
         // A child of the window that can grab the mouse from inside the handler.
         QWidget other(&t.window);
         other.show();
         // The grab sends the release to the other widget, not to the tree.
         expectChangedAfterPress(t, [&other] { other.grabMouse(); },
                                 [&other](QPoint at) { QTest::mouseRelease(&other, Qt::LeftButton, {}, at); });
         // The grab is let go so later tests get their clicks.
         other.releaseMouse();
     }},
    {"PressWhoseChangingInsertsARowAboveThePressedOne",
     [](HandlerTree &t) {
         // Multi-selection makes the press raise the Changing event.
         t.tree->SetMultiSelection(true);
         std::vector<QStandardItem *> clicked;
         t.tree->OnItemClicked.Subscribe([&clicked](QStandardItem *item) { clicked.push_back(item); });
         QStandardItem *inserted = nullptr;
         // The handler inserts x under a1 before a11, pushing a12 one row down.
         t.tree->OnMultiSelectionChanging.Subscribe(
             [&t, &inserted] { inserted = t.tree->InsertItem(L"x", t.a1, t.a11, any()); });
         // The pressed row is the item pressed, by identity, wherever the
         // handler moved it: not the row that came under the pointer.
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                           t.widget->visualRect(t.a12->index()).center());
         ASSERT_NE(inserted, nullptr);
         // a12 alone is selected and current, and it is the item the click reports.
         EXPECT_EQ(t.tree->SelectedItems(), std::list<QStandardItem *>{t.a12});
         EXPECT_EQ(t.tree->CurrentItem(), t.a12);
         EXPECT_EQ(clicked, std::vector<QStandardItem *>{t.a12});
     }},
    {"LabelEditorCreatedEditsAnotherItem",
     [](HandlerTree &t) {
         bool done = false;
         // Only the first creation opens and closes b's edit; done keeps later creations from
         // doing so.
         t.tree->OnLabelEditorCreated.Subscribe([&t, &done](QStandardItem *, Edit *) {
             if (done)
                 return;
             done = true;
             t.tree->EditLabel(t.b);
             t.tree->EndEditLabel(false);
         });
         t.tree->EditLabel(t.a11);
         t.tree->EndEditLabel(false);
         // Neither edit was committed, so both texts stay as they were.
         EXPECT_EQ(t.tree->GetItemText(t.a11), L"a11");
         EXPECT_EQ(t.tree->GetItemText(t.b), L"b");
         // Editors closed during the case are freed before the next edit opens.
         QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         // Editing goes on working.
         Edit *editor = t.tree->EditLabel(t.a12);
         ASSERT_NE(editor, nullptr);
         editor->SetText(L"edited");
         t.tree->EndEditLabel(true);
         EXPECT_EQ(t.tree->GetItemText(t.a12), L"edited");
         // Closing the window and freeing its deferred objects runs while the control still
         // exists.
         t.window.close();
         QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
     }},
    {"LabelEditorCreatedEditsAnotherItemAndTheWindowCloses",
     [](HandlerTree &t) {
         bool done = false;
         // The first creation opens and ends b's edit; the window then closes under a11's open
         // edit.
         t.tree->OnLabelEditorCreated.Subscribe([&t, &done](QStandardItem *, Edit *) {
             if (!done) {
                 done = true;
                 t.tree->EditLabel(t.b);
                 t.tree->EndEditLabel(false);
             }
         });
         t.tree->EditLabel(t.a11);
         t.window.close();
         // The control is released after its window was closed with an edit open.
         t.tree.reset();
     }},
    {"LabelEditorCreatedEditsAnotherItemEveryTime",
     [](HandlerTree &t) {
         int created = 0;
         // Every creation opens and ends b's edit, so creations nest in each other.
         t.tree->OnLabelEditorCreated.Subscribe([&t, &created](QStandardItem *, Edit *) {
             ++created;
             t.tree->EditLabel(t.b);
             t.tree->EndEditLabel(false);
         });
         t.tree->EditLabel(t.a11);
         // The nesting stops: no more than 3 creations.
         EXPECT_LE(created, 3);
         // No nested edit was committed.
         EXPECT_EQ(t.tree->GetItemText(t.b), L"b");
         t.window.close();
     }},
    {"LabelEditorCreatedEndsTheEdit",
     [](HandlerTree &t) {
         bool done = false;
         // The first creation ends the edit that is being opened.
         t.tree->OnLabelEditorCreated.Subscribe([&t, &done](QStandardItem *, Edit *) {
             if (!done) {
                 done = true;
                 t.tree->EndEditLabel(false);
             }
         });
         // The refused edit hands back no editor.
         EXPECT_EQ(t.tree->EditLabel(t.a11), nullptr);
         // A later edit of a12 opens, commits and ends normally.
         t.expectEditable(t.a12);
     }},
    // Every opened edit is refused, and each end moves the tree to the other
    // window: into the active one it goes hidden, as a move leaves a widget.
    // The root's editor the bound handler opens there takes that window's
    // focus; the view takes it back only in name, being hidden, and the next
    // end moves the tree out again. The window must not go on naming the
    // editor once it is freed: the next editor's making asks for the focus.
    {"EditsRefusedWhileEachEndMovesTheTreeToAnotherWindow",
     [](HandlerTree &t) {
         QWidget other;
         other.show();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other, kHangGuardMs));
         // Every editor is ended as soon as it is made.
         const int created = t.tree->OnLabelEditorCreated.Subscribe(
             [&t](QStandardItem *, Edit *) { t.tree->EndEditLabel(false); });
         // Each end moves the tree into whichever of the two windows it is not in.
         const int ended = t.tree->OnEndEditLabel.Subscribe([&t, &other](QStandardItem *) {
             const bool inOther = t.tree->GetPlatformHandle()->window() == &other;
             t.tree->Create(inOther ? &t.window : &other);
         });
         bool done = false;
         // The root's edit is opened once, from inside the first begin event.
         const int begun = t.tree->OnBeginEditLabel.SubscribeBound(t.tree.get(), [&t, &done](QStandardItem *) {
             if (!std::exchange(done, true))
                 t.tree->EditLabel(t.tree->GetRootItem());
         });
         // The edit of a is refused because the creation handler ends it.
         EXPECT_EQ(t.tree->EditLabel(t.a), nullptr);
         // Queued events and deferred deletions run here, so freed editors are actually gone.
         QCoreApplication::processEvents();
         QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         ASSERT_TRUE(done);
         // Each window's focus widget, if any, must still exist.
         for (QWidget *window : {&t.window, &other})
             EXPECT_TRUE(!window->focusWidget() || QApplication::allWidgets().contains(window->focusWidget()));
         // The same sequence again, now from the other window.
         EXPECT_EQ(t.tree->EditLabel(t.a), nullptr);
         QCoreApplication::processEvents();
         // The handlers go before the final check; otherwise they would end its edit as well.
         t.tree->OnLabelEditorCreated.Unsubscribe(created);
         t.tree->OnEndEditLabel.Unsubscribe(ended);
         t.tree->OnBeginEditLabel.Unsubscribe(begun);
         // a's text was never committed.
         EXPECT_EQ(t.tree->GetItemText(t.a), L"a");
         t.expectEditable(t.b);
     }},
    // The end of the edit refused by its opening's handler opens b's: the
    // edit that ended does not take b's editor with it.
    {"LabelEditorCreatedEndsTheEditWhoseEndOpensAnother",
     [](HandlerTree &t) {
         bool refused = false;
         // Only the first edit is refused; refused stays true afterwards.
         t.tree->OnLabelEditorCreated.Subscribe([&t, &refused](QStandardItem *, Edit *) {
             if (!std::exchange(refused, true))
                 t.tree->EndEditLabel(false);
         });
         QPointer<QLineEdit> line;
         // The end of a11's refused edit opens b's, kept through a QPointer so a freed editor
         // reads null.
         t.tree->OnEndEditLabel.Subscribe([&t, &line](QStandardItem *item) {
             t.ended.push_back(t.tree->GetItemText(item));
             if (item == t.a11)
                 if (Edit *editor = t.tree->EditLabel(t.b))
                     line = qobject_cast<QLineEdit *>(editor->GetPlatformHandle());
         });
         EXPECT_EQ(t.tree->EditLabel(t.a11), nullptr);
         // b's editor survived the end of a11's edit.
         ASSERT_TRUE(line);
         line->setText("edited");
         t.tree->EndEditLabel(true);
         EXPECT_EQ(t.tree->GetItemText(t.b), L"edited");
         EXPECT_EQ(t.tree->GetItemText(t.a11), L"a11");
         // a11's end comes first, then b's with its committed text.
         EXPECT_EQ(t.ended, (std::vector<std::wstring>{L"a11", L"edited"}));
     }},
    {"BeginEditLabelClearsTheTree",
     [](HandlerTree &t) {
         bool done = false;
         // The handler clears the tree once, from inside the begin event.
         t.tree->OnBeginEditLabel.Subscribe([&t, &done](QStandardItem *) { clearOnce(t, done); });
         // The edit of a11 is refused because a11 went with the clear.
         EXPECT_EQ(t.tree->EditLabel(t.a11), nullptr);
         t.expectEmptyAndUsable();
         // The new item can be edited.
         EXPECT_NE(t.tree->EditLabel(t.tree->GetRootItem()), nullptr);
         t.tree->EndEditLabel(false);
     }},
    {"BeginEditLabelEditsItselfAndAnItemAtItsRowUnderAnotherParent",
     [](HandlerTree &t) {
         // a11 is the first row under a1, a the first at the top: only the
         // item being opened is refused, whatever its row. The other one's
         // edit takes the place of a11's.
         bool done = false;
         Edit *again = nullptr;
         Edit *other = nullptr;
         // done keeps the nested edits to one pass.
         t.tree->OnBeginEditLabel.Subscribe([&](QStandardItem *) {
             if (std::exchange(done, true))
                 return;
             // Editing a11 again from inside its own begin is refused.
             again = t.tree->EditLabel(t.a11);
             // Editing a, at row 0 like a11 but under another parent, is allowed.
             other = t.tree->EditLabel(t.a);
         });
         t.tree->OnEndEditLabel.Subscribe([&t](QStandardItem *item) { t.ended.push_back(t.tree->GetItemText(item)); });
         EXPECT_EQ(t.tree->EditLabel(t.a11), nullptr);
         EXPECT_EQ(again, nullptr);
         ASSERT_NE(other, nullptr);
         auto *line = qobject_cast<QLineEdit *>(other->GetPlatformHandle());
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->text(), "a");
         other->SetText(L"edited");
         t.tree->EndEditLabel(true);
         EXPECT_EQ(t.tree->GetItemText(t.a), L"edited");
         EXPECT_EQ(t.tree->GetItemText(t.a11), L"a11");
         // a11's edit ends, then a's with its committed text.
         EXPECT_EQ(t.ended, (std::vector<std::wstring>{L"a11", L"edited"}));
     }},
    {"BeginEditLabelSwitchesToVirtualMode",
     [](HandlerTree &t) {
         // Switching mode from inside the begin event drops the standard items.
         t.tree->OnBeginEditLabel.Subscribe([&t](QStandardItem *) { t.tree->SetVirtualMode(true); });
         // a11 went with the switch, so its edit is refused.
         EXPECT_EQ(t.tree->EditLabel(t.a11), nullptr);
         EXPECT_TRUE(t.tree->IsVirtualModeEnabled());
         std::wstring text = L"node";
         EXPECT_NE(t.tree->AddVirtualTreeItem(text, nullptr, any()), nullptr);
         // The window is closed while the tree is still in virtual mode.
         t.window.close();
     }},
    {"EndEditLabelClearsTheTree",
     [](HandlerTree &t) {
         // The handler clears the tree after the text was committed.
         t.tree->OnEndEditLabel.Subscribe([&t](QStandardItem *) { t.tree->RemoveAllItems(true); });
         Edit *editor = t.tree->EditLabel(t.a11);
         ASSERT_NE(editor, nullptr);
         editor->SetText(L"edited");
         // The commit raises the end event, whose handler clears the tree.
         t.tree->EndEditLabel(true);
         t.expectEmptyAndUsable();
     }},
    // The open edit ends before b's opens; its end's handler opens a12's,
    // which Qt keeps: b has no editor of its own, and the one open is not
    // handed out as b's.
    {"EndEditLabelOfTheOpenEditOpensAThirdItem",
     [](HandlerTree &t) {
         Edit *third = nullptr;
         // The end of a11's edit opens a12's.
         t.tree->OnEndEditLabel.Subscribe([&t, &third](QStandardItem *item) {
             t.ended.push_back(t.tree->GetItemText(item));
             if (item == t.a11)
                 third = t.tree->EditLabel(t.a12);
         });
         // a11's edit is open when b's is asked for.
         ASSERT_NE(t.tree->EditLabel(t.a11), nullptr);
         Edit *editor = t.tree->EditLabel(t.b);
         // b gets no editor: the open one is a12's.
         EXPECT_EQ(editor, nullptr);
         ASSERT_NE(third, nullptr);
         third->SetText(L"X");
         // The commit goes to a12's editor.
         t.tree->EndEditLabel(true);
         EXPECT_EQ(t.tree->GetItemText(t.b), L"b");
         EXPECT_EQ(t.tree->GetItemText(t.a12), L"X");
         EXPECT_EQ(t.tree->GetItemText(t.a11), L"a11");
         // a11's end is reported first, then a12's with its committed text.
         EXPECT_EQ(t.ended, (std::vector<std::wstring>{L"a11", L"X"}));
     }},
    {"CommittedTextRemovesTheEditedItem",
     [](HandlerTree &t) {
         // The text change from the commit removes a11.
         t.tree->OnItemTextChanged.Subscribe([&t](QStandardItem *item, std::wstring) {
             if (item == t.a11)
                 t.tree->RemoveItem(item);
         });
         Edit *editor = t.tree->EditLabel(t.a11);
         ASSERT_NE(editor, nullptr);
         editor->SetText(L"edited");
         // The commit triggers the removal while the edit is being ended.
         t.tree->EndEditLabel(true);
         // a1 keeps only a12.
         EXPECT_EQ(t.tree->ChildCount(t.a1, false), 1);
         t.expectEditable(t.a12);
     }},
    {"SelectionChangeClearsTheTreeWhileAnItemIsRemoved",
     [](HandlerTree &t) {
         // a2 is current, so removing it changes the selection.
         t.tree->SetCurrentItem(t.a2);
         bool done = false;
         // The clear inside the selection event removes the item being removed.
         t.tree->OnSelectionChanged.Subscribe([&t, &done](QStandardItem *) { clearOnce(t, done); });
         t.tree->RemoveItem(t.a2);
         t.expectEmptyAndUsable();
     }},
    {"SelectionChangeRemovesAnItemWhileTheTreeIsCleared",
     [](HandlerTree &t) {
         // a12 is current, so the clear changes the selection.
         t.tree->SetCurrentItem(t.a12);
         // The handler removes whatever item it is told of while the clear runs.
         t.tree->OnSelectionChanged.Subscribe([&t](QStandardItem *item) { t.tree->RemoveItem(item); });
         EXPECT_TRUE(t.tree->RemoveAllItems(true));
         t.expectEmptyAndUsable();
     }},
    {"SelectionChangeRemovesTheNextItemWhileAnItemIsRemoved",
     [](HandlerTree &t) {
         // a11 is current, so removing it moves the selection to a12.
         t.tree->SetCurrentItem(t.a11);
         t.tree->OnSelectionChanged.Subscribe([&t](QStandardItem *item) {
             // The handler removes a12 when the selection reaches it.
             if (item == t.a12)
                 t.tree->RemoveItem(item);
         });
         t.tree->RemoveItem(t.a11);
         // Both children of a1 are gone, leaving a, a1, a2 and b.
         EXPECT_EQ(t.tree->ChildCount(t.a1, false), 0);
         EXPECT_EQ(t.tree->Count(), 4);
     }},
    {"SelectionChangeSelectsAnotherItemAndTheLastReportNamesIt",
     [](HandlerTree &t) {
         // Qt deselects a and selects a2 in one change (as a drag through the
         // rows does, outside any call of the toolkit's); the handler of the
         // first report selects b: the change's own report of a2 comes
         // before the handler's, so the last one names b, which is selected.
         t.tree->SetCurrentItem(t.a);
         std::vector<QStandardItem *> told;
         bool moved = false;
         // Only the first report moves the current item to b.
         t.tree->OnSelectionChanged.Subscribe([&](QStandardItem *item) {
             told.push_back(item);
             if (!std::exchange(moved, true))
                 t.tree->SetCurrentItem(t.b);
         });
         t.widget->selectionModel()->setCurrentIndex(t.a2->index(), QItemSelectionModel::ClearAndSelect);
         // a is the change's deselection and a2 its own report; the handler's move then reports a2
         // leaving and b joining.
         EXPECT_EQ(told, (std::vector<QStandardItem *>{t.a, t.a2, t.a2, t.b}));
         ASSERT_FALSE(told.empty());
         EXPECT_TRUE(t.tree->IsSelectedItem(told.back()));
         EXPECT_TRUE(t.tree->IsSelectedItem(t.b));
         EXPECT_FALSE(t.tree->IsSelectedItem(t.a2));
     }},
    {"SelectionChangeInAMultiSelectionSelectsAnotherItemAndTheNextSubscriberHearsBoth",
     [](HandlerTree &t) {
         // Each item's report is its own state: the first subscriber's
         // selection of b, told of a, replaces nothing of a's.
         t.tree->SetMultiSelection(true);
         std::vector<QStandardItem *> second;
         bool moved = false;
         // Only the report of a selects b, once.
         t.tree->OnSelectionChanged.Subscribe([&](QStandardItem *item) {
             if (item == t.a && !std::exchange(moved, true))
                 t.tree->SelectItem(t.b, true);
         });
         // The second subscriber records every report in order.
         t.tree->OnSelectionChanged.Subscribe([&](QStandardItem *item) { second.push_back(item); });
         t.tree->SelectItem(t.a, true);
         // b's report, raised inside the first subscriber's handling of a, reaches the second
         // subscriber before a's.
         EXPECT_EQ(second, (std::vector<QStandardItem *>{t.b, t.a}));
         EXPECT_TRUE(t.tree->IsSelectedItem(t.a));
         EXPECT_TRUE(t.tree->IsSelectedItem(t.b));
     }},
    {"VirtualExpansionLoadsChildrenLazily",
     [](HandlerTree &t) {
         LazyTree lazy(*t.tree);
         // Expanding the folder fires the event, whose handler rebuilds the tree with two
         // children.
         t.tree->SetExpanded(lazy.folder(), true);
         lazy.expectLoadedAndShown(t.widget);
     }},
    {"VirtualExpansionByTheKeyboardLoadsChildrenLazily",
     [](HandlerTree &t) {
         LazyTree lazy(*t.tree);
         // The folder is current, so Right expands it.
         t.tree->SetCurrentVirtualItem(lazy.folder());
         QTest::keyClick(t.widget, Qt::Key_Right);
         lazy.expectLoadedAndShown(t.widget);
         // After the rebuild the folder made again is current.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), lazy.folder());
     }},
    {"VirtualExpansionByAClickLoadsChildrenLazily",
     [](HandlerTree &t) {
         LazyTree lazy(*t.tree);
         const QRect row = t.widget->visualRect(t.widget->model()->index(0, 0));
         // Half an indentation to the left of the row is the expand mark, as the layout is left to
         // right.
         const QPoint mark(row.left() - t.widget->indentation() / 2, row.center().y());
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
         lazy.expectLoadedAndShown(t.widget);
     }},
    {"VirtualExpansionReleasesTheControl",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::wstring text = L"folder";
         VirtTreeItem *folder = t.tree->AddVirtualTreeItem(text, nullptr, any());
         text = L"child";
         t.tree->AddVirtualTreeItem(text, folder, any());
         t.tree->UpdateVirtualView();
         // The handler destroys the control when the node expands.
         t.tree->OnVirtualItemExpanded.Subscribe([&t](VirtTreeItem *) { t.tree.reset(); });
         t.tree->SetExpanded(folder, true);
         // The control is gone, but its widget still exists.
         EXPECT_FALSE(t.tree);
         ASSERT_TRUE(t.widget);
         // Collapsing and expanding make Qt walk the model after the control is gone.
         t.widget->collapseAll();
         t.widget->expandAll();
     }},
    {"VirtualSelectionChangeClearsTheTree",
     [](HandlerTree &t) {
         LazyTree lazy(*t.tree);
         t.tree->OnVirtualSelectionChanged.Subscribe([&t](VirtTreeItem *) { t.tree->RemoveAllVirtualItems(); });
         // Row 1 at the top level is other, the folder's sibling.
         const QRect row = t.widget->visualRect(t.widget->model()->index(1, 0));
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
         // The handler cleared every node.
         EXPECT_EQ(t.tree->ChildCount(t.tree->RootItem()), 0);
         // No node is current after the clear.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), nullptr);
     }},
    {"VirtualSelectionRebuildsTheTree",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::wstring text = L"n1";
         t.tree->AddVirtualTreeItem(text, nullptr, any());
         text = L"n2";
         VirtTreeItem *n2 = t.tree->AddVirtualTreeItem(text, nullptr, any());
         t.tree->UpdateVirtualView();
         std::vector<VirtTreeItem *> made;
         // The handler rebuilds once; made stays non-empty afterwards.
         t.tree->OnVirtualSelectionChanged.Subscribe([&t, &made](VirtTreeItem *) {
             if (!made.empty())
                 return;
             t.tree->RemoveAllVirtualItems();
             for (const wchar_t *name : {L"m1", L"m2", L"m3"}) {
                 std::wstring label = name;
                 made.push_back(t.tree->AddVirtualTreeItem(label, nullptr, any()));
             }
             t.tree->UpdateVirtualView();
         });
         // Making n2 current raises the event, whose handler replaces every node.
         t.tree->SetCurrentVirtualItem(n2);
         ASSERT_EQ(made.size(), 3u);
         // n2 is gone; a new node at its old address is not what was made current.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), nullptr);
         // The three new nodes are the only top-level nodes.
         EXPECT_EQ(t.tree->ChildCount(t.tree->RootItem()), 3);
     }},
    {"VirtualSelectionRebuildsTheTreeAndPicksANewCurrentNode",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::wstring text = L"n1";
         t.tree->AddVirtualTreeItem(text, nullptr, any());
         text = L"n2";
         VirtTreeItem *n2 = t.tree->AddVirtualTreeItem(text, nullptr, any());
         t.tree->UpdateVirtualView();
         std::vector<VirtTreeItem *> made;
         // The handler rebuilds once and then makes the last new node current.
         t.tree->OnVirtualSelectionChanged.Subscribe([&t, &made](VirtTreeItem *) {
             if (!made.empty())
                 return;
             t.tree->RemoveAllVirtualItems();
             for (const wchar_t *name : {L"m1", L"m2", L"m3"}) {
                 std::wstring label = name;
                 made.push_back(t.tree->AddVirtualTreeItem(label, nullptr, any()));
             }
             t.tree->UpdateVirtualView();
             t.tree->SetCurrentVirtualItem(made[2]);
         });
         t.tree->SetCurrentVirtualItem(n2);
         ASSERT_EQ(made.size(), 3u);
         // The handler has the last word.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), made[2]);
         // The view shows m3 as current.
         EXPECT_EQ(t.widget->currentIndex().data().toString(), "m3");
     }},
    {"VirtualSelectionHandlerRemovesTheNodeMadeCurrent",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::wstring text = L"P";
         VirtTreeItem *p = t.tree->AddVirtualTreeItem(text, nullptr, any());
         text = L"A";
         VirtTreeItem *a = t.tree->AddVirtualTreeItem(text, p, any());
         text = L"B";
         VirtTreeItem *b = t.tree->AddVirtualTreeItem(text, p, any());
         t.tree->UpdateVirtualView();
         // P is expanded so A and B have rows.
         t.tree->SetExpanded(p, true);
         t.tree->SetCurrentVirtualItem(a);
         std::vector<VirtTreeItem *> told;
         // When A is reported, the handler removes all of P's children, B included, and updates
         // the view.
         t.tree->OnVirtualSelectionChanged.Subscribe([&t, &told, a](VirtTreeItem *node) {
             told.push_back(node);
             if (node == a) {
                 t.tree->GetParentItem(node)->RemoveChilds();
                 t.tree->UpdateVirtualView();
             }
         });
         // Moving from A to B reports A first.
         t.tree->SetCurrentVirtualItem(b);
         // A's report came; B went before its own, which is not given.
         EXPECT_EQ(told, std::vector<VirtTreeItem *>{a});
         // No node is current, and P has no children left.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), nullptr);
         EXPECT_EQ(t.tree->ChildCount(p), 0);
     }},
    {"ClickReleasesTheControl",
     [](HandlerTree &t) {
         // The click handler destroys the control.
         t.tree->OnItemClicked.Subscribe([&t](QStandardItem *) { t.tree.reset(); });
         const QRect row = t.widget->visualRect(t.b->index());
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
         t.expectReleasedAndWidgetUsable();
     }},
    {"ClickInAMultiSelectionClearsTheTree",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // The click handler clears the tree.
         t.tree->OnItemClicked.Subscribe([&t](QStandardItem *) { t.tree->RemoveAllItems(true); });
         // The Changing handler removes a12 before the click's handler runs.
         t.tree->OnMultiSelectionChanging.Subscribe([&t] { t.tree->RemoveItem(t.a12); });
         const QRect row = t.widget->visualRect(t.a11->index());
         // Control click on a11 in multi-selection.
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
         t.expectEmptyAndUsable();
     }},
    {"ShiftClickInAMultiSelectionClearsTheTree",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // a1 is the anchor of the Shift range.
         t.tree->SetCurrentItem(t.a1);
         // The Changing handler clears the tree.
         t.tree->OnMultiSelectionChanging.Subscribe([&t] { t.tree->RemoveAllItems(true); });
         const QRect row = t.widget->visualRect(t.a2->index());
         QTest::mouseClick(t.widget->viewport(), Qt::LeftButton, Qt::ShiftModifier, row.center());
         t.expectEmptyAndUsable();
     }},
    {"ShiftArrowInAMultiSelectionClearsTheTree",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // a11 is current; Shift+Down extends the selection.
         t.tree->SetCurrentItem(t.a11);
         t.tree->OnMultiSelectionChanging.Subscribe([&t] { t.tree->RemoveAllItems(true); });
         QTest::keyClick(t.widget, Qt::Key_Down, Qt::ShiftModifier);
         t.expectEmptyAndUsable();
     }},
    {"RightButtonReleaseClearsTheTree",
     [](HandlerTree &t) {
         // The mouse-up handler clears the tree on the right button's release.
         t.tree->OnItemMouseUp.Subscribe([&t](QStandardItem *) { t.tree->RemoveAllItems(true); });
         const QRect row = t.widget->visualRect(t.a11->index());
         QTest::mouseClick(t.widget->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
         t.expectEmptyAndUsable();
     }},
    {"KeyUpReleasesTheControl",
     [](HandlerTree &t) {
         t.tree->SetMultiSelection(true);
         // Check boxes and multi-selection both on while the key is released.
         t.tree->SetCheckMode(TreeView::CheckModeCheckBoxes);
         t.tree->OnKeyUp.Subscribe([&t](Event::Key) { t.tree.reset(); });
         // Shift alone is pressed and released, raising the key-up event.
         QTest::keyClick(t.widget, Qt::Key_Shift);
         t.expectReleasedAndWidgetUsable();
     }},
    {"SortingAfterTheControlIsReleased",
     [](HandlerTree &t) {
         // Descending by text: b sorts before a.
         t.tree->SetSortFunc(TreeView::SortFunc([](std::wstring x, any, std::wstring y, any) { return x > y; }));
         t.tree->SortChildren(TreeView::RootItemHandle, true);
         // After the sort b is the first top item.
         EXPECT_EQ(t.tree->GetRootItem(), t.b);
         t.tree.reset();
         t.expectReleasedAndWidgetUsable();
         // The model can still sort after the control is gone.
         t.widget->model()->sort(0, Qt::DescendingOrder);
     }},
    // A sort function is called in the middle of the sort, which holds every
    // row it compares: what would change the tree is refused until it
    // returns, and the sort ends as if nothing had been asked.
    {"SortFunctionFindsEveryChangeOfItsTreeRefused",
     [](HandlerTree &t) {
         // b is selected before the sort.
         t.tree->SelectItem(t.b, true);
         std::vector<std::string> seen;
         bool done = false;
         t.tree->SetSortFunc(TreeView::SortFunc([&](std::wstring x, any, std::wstring y, any) {
             if (!std::exchange(done, true)) {
                 // Each call must fail; && stops at the first one that succeeds, which counts as a
                 // change.
                 const bool refused =
                     !t.tree->RemoveAllItems(true) && !t.tree->RemoveItem(t.a) && !t.tree->AddItem(L"x", any()) &&
                     !t.tree->InsertItem(L"x", nullptr, TreeView::FirstItemHandle, any()) &&
                     !t.tree->AddSubItem(L"x", any(), t.a) && !t.tree->SetItemText(t.a, L"z") &&
                     !t.tree->SetItemData(t.a, any(1)) && !t.tree->EditLabel(t.a1) &&
                     !t.tree->SetSortFunc(TreeView::SortFunc([](std::wstring, any, std::wstring, any) { return false; }));
                 seen.push_back(refused ? "refused" : "changed");
                 // These calls return nothing to check; the state after the sort shows they had no
                 // effect.
                 t.tree->SortChildren(nullptr, true);
                 t.tree->SelectItem(t.a, true);
                 t.tree->SetExpanded(t.a, false);
                 t.tree->SetCheckMode(TreeView::CheckModeCheckBoxes);
                 t.tree->SetVirtualMode(true);
                 // Reading it is allowed.
                 seen.push_back(std::to_string(t.tree->Count()) + " items, " + (t.tree->IsSelectedItem(t.b) ? "b" : "-"));
             }
             return x > y;
         }));
         t.tree->SortChildren(TreeView::RootItemHandle, true);
         EXPECT_EQ(seen, (std::vector<std::string>{"refused", "6 items, b"}));
         // The mode switch, check mode, selection and collapse inside the function had no effect.
         EXPECT_FALSE(t.tree->IsVirtualModeEnabled());
         EXPECT_EQ(t.tree->GetCheckMode(), TreeView::CheckModeNone);
         EXPECT_EQ(t.tree->SelectedItems(), std::list<QStandardItem *>{t.b});
         EXPECT_TRUE(t.tree->IsExpanded(t.a));
         // The sort still ran, descending and recursive: b first, a2 before a1, a12 before a11.
         EXPECT_EQ(t.tree->GetRootItem(), t.b);
         EXPECT_EQ(t.tree->GetFirstChild(t.a), t.a2);
         EXPECT_EQ(t.tree->GetFirstChild(t.a1), t.a12);
         // The tree still edits normally.
         t.expectEditable(t.a1);
     }},
    {"SortFunctionReleasesTheTree",
     [](HandlerTree &t) {
         bool done = false;
         t.tree->SetSortFunc(TreeView::SortFunc([&](std::wstring x, any, std::wstring y, any) {
             // The first comparison destroys the control.
             if (!std::exchange(done, true))
                 t.tree.reset();
             return x > y;
         }));
         t.tree->SortChildren(TreeView::RootItemHandle, true);
         t.expectReleasedAndWidgetUsable();
     }},
    {"VirtualSortFunctionFindsEveryChangeOfItsTreeRefused",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::vector<VirtTreeItem *> nodes;
         // Nodes c, a, b at the top level, in that order.
         for (const wchar_t *text : {L"c", L"a", L"b"}) {
             std::wstring value(text);
             nodes.push_back(t.tree->AddVirtualTreeItem(value, nullptr, any()));
         }
         t.tree->UpdateVirtualView();
         // c is made current before sorting.
         t.tree->SetCurrentVirtualItem(nodes[0]);
         std::vector<std::string> seen;
         bool done = false;
         t.tree->SetSortFunc(TreeView::VirtSortFunc([&](VirtTreeItem *x, VirtTreeItem *y) {
             if (!std::exchange(done, true)) {
                 std::wstring text = L"x";
                 // Each call must fail; && stops at the first one that succeeds, which counts as a
                 // change.
                 const bool refused = !t.tree->AddVirtualTreeItem(text, nullptr, any()) &&
                                      !t.tree->SetItemText(nodes[0], L"z") && !t.tree->SetItemData(nodes[0], any(1)) &&
                                      !t.tree->SetSortFunc(TreeView::VirtSortFunc());
                 seen.push_back(refused ? "refused" : "changed");
                 // These calls return nothing to check: the clear, the move of the current node, a
                 // nested sort and the mode switch.
                 t.tree->RemoveAllVirtualItems();
                 t.tree->SetCurrentVirtualItem(nodes[1]);
                 t.tree->SortVirtChildren(t.tree->RootItem(), false);
                 t.tree->SetVirtualMode(false);
                 // The level still holds all three nodes.
                 seen.push_back(std::to_string(t.tree->ChildCount(t.tree->RootItem())) + " nodes");
             }
             return x->GetText() < y->GetText();
         }));
         t.tree->SortVirtChildren(t.tree->RootItem(), false);
         EXPECT_EQ(seen, (std::vector<std::string>{"refused", "3 nodes"}));
         ASSERT_TRUE(t.tree->IsVirtualModeEnabled());
         // c is still current.
         EXPECT_EQ(t.tree->CurrentVirtualItem(), nodes[0]);
         for (int row = 0; row < 3; ++row)
             EXPECT_EQ(t.tree->GetChildItem(t.tree->RootItem(), row), nodes[(row + 1) % 3]);
         // The view shows a in row 0.
         EXPECT_EQ(t.widget->model()->index(0, 0).data().toString(), "a");
     }},
    // The nodes are the caller's own: one freed from inside the sort is
    // never handed to the function again, and the sort leaves the tree as
    // the function left it.
    {"VirtualSortFunctionFreesTheNodesItCompares",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         // Forty top nodes with texts 0 to 6, each with a child, give the sort many comparisons.
         for (int i = 0; i < 40; ++i) {
             std::wstring text = std::to_wstring(i % 7);
             VirtTreeItem *node = t.tree->AddVirtualTreeItem(text, nullptr, any());
             text = L"child";
             t.tree->AddVirtualTreeItem(text, node, any());
         }
         t.tree->UpdateVirtualView();
         int calls = 0;
         int callsAfter = -1;
         t.tree->SetSortFunc(TreeView::VirtSortFunc([&](VirtTreeItem *x, VirtTreeItem *y) {
             ++calls;
             if (callsAfter >= 0)
                 ++callsAfter;
             const bool less = x->GetText() < y->GetText();
             // The fifth call frees every top node and starts counting the calls after it.
             if (calls == 5) {
                 t.tree->RootItem()->RemoveChilds();
                 callsAfter = 0;
             }
             return less;
         }));
         t.tree->SortVirtChildren(t.tree->RootItem(), true);
         // No comparison follows the removal.
         EXPECT_EQ(callsAfter, 0);
         t.tree->UpdateVirtualView();
         // The tree is empty after the update, and so is the view.
         EXPECT_EQ(t.tree->ChildCount(t.tree->RootItem()), 0);
         EXPECT_EQ(t.widget->model()->rowCount(), 0);
         std::wstring text = L"new";
         // The tree still takes new nodes.
         EXPECT_NE(t.tree->AddVirtualTreeItem(text, nullptr, any()), nullptr);
         t.tree->UpdateVirtualView();
         t.widget->repaint();
     }},
    // A node the function appends through the node's own interface is the
    // caller's change too: it stays where it was appended, and the sort asks
    // nothing more.
    {"VirtualSortFunctionAppendsANodeToTheLevelItSorts",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         for (const wchar_t *text : {L"c", L"a", L"b"}) {
             std::wstring value(text);
             t.tree->AddVirtualTreeItem(value, nullptr, any());
         }
         t.tree->UpdateVirtualView();
         VirtTreeItem *root = t.tree->RootItem();
         VirtTreeItem *appended = nullptr;
         int callsAfter = -1;
         t.tree->SetSortFunc(TreeView::VirtSortFunc([&](VirtTreeItem *x, VirtTreeItem *y) {
             if (callsAfter >= 0) {
                 ++callsAfter;
             } else {
                 // The first comparison appends a node to the level being sorted.
                 appended = new VirtTreeItem(root);
                 appended->SetText(L"appended");
                 root->AppendChild(appended);
                 callsAfter = 0;
             }
             return x->GetText() < y->GetText();
         }));
         t.tree->SortVirtChildren(root, false);
         // No comparison follows the append.
         EXPECT_EQ(callsAfter, 0);
         ASSERT_EQ(t.tree->ChildCount(root), 4);
         // The appended node stays last, in row 3.
         EXPECT_EQ(t.tree->GetChildItem(root, 3), appended);
         // The sort did not reorder the level: c is still first.
         EXPECT_EQ(t.tree->GetItemText(t.tree->GetChildItem(root, 0)), L"c");
         t.tree->UpdateVirtualView();
         EXPECT_EQ(t.widget->model()->rowCount(), 4);
         // The view shows the appended node after the update.
         EXPECT_EQ(t.widget->model()->index(3, 0).data().toString(), "appended");
     }},
    {"PaintingVirtualPicturesAfterTheControlIsReleased",
     [](HandlerTree &t) {
         t.tree->SetVirtualMode(true);
         std::wstring text = L"node";
         VirtTreeItem *node = t.tree->AddVirtualTreeItem(text, nullptr, any());
         // A 16 by 16 red PNG.
         const QByteArray png = FilledPictureBytes(16, 16, Qt::red);
         ASSERT_GE(t.tree->AddPicture(node, reinterpret_cast<const unsigned char *>(png.constData()), png.size(),
                                      ImageTypePNG, 16, BitmapTypeDefault),
                   0);
         t.tree->UpdateVirtualView();
         // The control is destroyed while its node has a picture.
         t.tree.reset();
         ASSERT_TRUE(t.widget);
         // After the release the model returns no decoration for the row.
         EXPECT_TRUE(t.widget->model()->index(0, 0).data(Qt::DecorationRole).isNull());
         // Painting the row must not reach the store that went with the control.
         t.widget->repaint();
     }},
};

// Google Test prints the case by name instead of its bytes.
void PrintTo(const Case &sequence, std::ostream *out)
{
    *out << sequence.name;
}

// Each case gets a fresh HandlerTree.
struct TreeViewHandlers : HandlerTree, ::testing::WithParamInterface<Case>
{
};

} // namespace

TEST_P(TreeViewHandlers, LeaveTheTreeInAStateItsInterfaceAllows)
{
    // The case runs against the fixture that owns the tree.
    GetParam().run(*this);
}

// Test names come from the case names, which Google Test requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, TreeViewHandlers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A plain click in a multiple selection: its press opens the change, the
// click closes it, once.
TEST_F(HandlerTree, APlainClickInAMultipleSelectionClosesItsChangeOnce)
{
    // A plain click in multi-selection opens and closes a change.
    tree->SetMultiSelection(true);
    const QPoint at = widget->visualRect(a2->index()).center();
    EXPECT_EQ(changesDuring(*this, [&] { QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at); }),
              (std::vector<std::string>{"changing", "changed"}));
    EXPECT_EQ(changesDuring(*this, [&] { QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at); }),
              (std::vector<std::string>{"changing", "changed"}))
        << "a second click on the row selected opens and closes its own";
}

// The press's handler leaves the multiple selection: the click still closes
// the change the press opened, before what the click's handler raises.
TEST_F(HandlerTree, AClickClosesItsPresssChangeWhateverTheModeHasBecome)
{
    // The tree starts in multi-selection, so the press opens a change.
    tree->SetMultiSelection(true);
    std::vector<std::string> seen;
    tree->OnMultiSelectionChanging.Subscribe([&] {
        seen.push_back("changing");
        // The Changing handler leaves multi-selection while the press is running.
        tree->SetMultiSelection(false);
    });
    tree->OnMultiSelectionChanged.Subscribe([&] { seen.push_back("changed"); });
    tree->OnItemClicked.Subscribe([&](QStandardItem *) {
        seen.push_back("clicked");
        // The click handler selects b, raising selection events after the click.
        tree->SelectItem(b, true);
    });
    tree->OnSelectionChanged.Subscribe([&](QStandardItem *item) { seen.push_back(item ? "selected " + QString::fromStdWString(tree->GetItemText(item)).toStdString() : "selected none"); });
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, widget->visualRect(a2->index()).center());
    // Position of the first entry equal to what, or the end if there is none.
    const auto at = [&](const std::string &what) { return std::find(seen.begin(), seen.end(), what) - seen.begin(); };
    // One Changing and one Changed, whatever the mode became.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "changing"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "changed"), 1);
    EXPECT_LT(at("changing"), at("clicked"));
    EXPECT_LT(at("clicked"), at("changed"));
    EXPECT_LT(at("changed"), at("selected b")) << "the click's close comes before what its handler raised";
    EXPECT_FALSE(tree->IsSetMultiSelection());
}

// Ending an edit hands the focus back to the tree, where Qt makes the first
// row current and goes on with that row. What waited goes out once Qt's close
// of the editor is over: let out part-way, a handler that removed the new
// current row left Qt reading it freed.
TEST_F(HandlerTree, WhatWaitedGoesOutOnceTheEndOfAnEditIsWhole)
{
    // The window must be active so the editor gets the focus and gives it back to the tree.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    // No item is current, so the tree's regained focus makes Qt pick the first row, a.
    tree->SetCurrentItem(nullptr);
    Edit *editor = tree->EditLabel(a11);
    ASSERT_NE(editor, nullptr);
    // A QPointer, so a freed editor reads null.
    const QPointer<QWidget> field = editor->GetPlatformHandle();
    ASSERT_TRUE(field && field->hasFocus());
    // Nothing is current before the edit ends.
    ASSERT_FALSE(widget->currentIndex().isValid());
    int behind = 0;
    bool editorShown = false;
    {
        // While the hold lasts, deliveries wait; they go out in order when it ends at the closing
        // brace.
        EventGate::Hold hold;
        // Ending the edit hands the focus back to the tree.
        EventGate::Deliver([this] { tree->EndEditLabel(false); });
        // The second delivery removes a, the row Qt makes current when the focus returns.
        EventGate::Deliver([&] {
            ++behind;
            editorShown = field && field->isVisible();
            tree->RemoveItem(a);
        });
    }
    // The waiting removal ran once.
    EXPECT_EQ(behind, 1);
    // The editor was already hidden when the removal ran.
    EXPECT_FALSE(editorShown);
    // With a removed, b is the first top item and keeps its text.
    EXPECT_EQ(tree->GetRootItem(), b);
    EXPECT_EQ(tree->GetItemText(b), L"b");
    // Editing still works after the held removal.
    expectEditable(b);
}

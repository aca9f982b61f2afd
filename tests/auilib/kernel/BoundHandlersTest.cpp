// Bound handlers (posted to their receiver, run later) of the toolkit's
// controls: what the event names is asked for again when the handler runs, as
// for a held event.

#include "ComboBox.h"
#include "ListBox.h"
#include "TestControl.h"
#include "TreeView.h"
#include "TreeViewQt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStandardItem>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace AUILib;

namespace {

// A window with a receiver for bound handlers, a control of its own.
struct BoundHandlers : ::testing::Test
{
    QWidget window;
    QLabel *label = new QLabel(&window);
    TestControl receiver{label};

    static void deliverPosted() { QCoreApplication::sendPostedEvents(); }
};

} // namespace

// The item a selection named is removed before the handler runs: the handler
// never gets the freed item.
TEST_F(BoundHandlers, AnItemRemovedBeforeTheHandlerRunsIsNotHandedOver)
{
    TreeView tree;
    tree.Create(&window);
    QStandardItem *a = tree.AddItem(L"a", any());
    QStandardItem *b = tree.AddItem(L"b", any());
    std::vector<QStandardItem *> seen;
    tree.OnSelectionChanged.SubscribeBound(&receiver, [&](QStandardItem *item) { seen.push_back(item); });
    tree.SelectItem(b, true);
    tree.RemoveItem(b);
    deliverPosted();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), b), 0);
    for (QStandardItem *item : seen)
        EXPECT_TRUE(item == a || item == nullptr);
}

// A row is reported under its number when the handler runs.
TEST_F(BoundHandlers, ARowIsReportedWhereItIsWhenTheHandlerRuns)
{
    ListBox list;
    list.Create(&window);
    for (const wchar_t *text : {L"a", L"b", L"c", L"d"})
        list.AddItem(text);
    std::vector<int> seen;
    list.OnItemSelectionChanged.SubscribeBound(&receiver, [&](int row) { seen.push_back(row); });
    list.SetSel(2);
    list.DeleteItem(0);
    deliverPosted();
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(list.GetItem(1, 0), L"c");
}

TEST_F(BoundHandlers, AControlReleasedBeforeTheHandlerRunsReportsNothing)
{
    auto list = std::make_unique<ListBox>();
    list->Create(&window);
    list->AddItem(L"a");
    list->AddItem(L"b");
    int calls = 0;
    list->OnItemSelectionChanged.SubscribeBound(&receiver, [&](int) { ++calls; });
    list->OnSelectionChanged.SubscribeBound(&receiver, [&] { ++calls; });
    list->SetSel(1);
    list.reset();
    deliverPosted();
    EXPECT_EQ(calls, 0);
}

// A direct handler subscribed before a bound one changes the control while the
// event is raised. The bound handler is told of the event as it was raised and
// in the order the events were raised: the row the direct handler cleared away
// is not reported, and the last report names the row current now.
TEST_F(BoundHandlers, ADirectHandlerRunningFirstChangesNothingTheBoundOneIsTold)
{
    const struct
    {
        const char *name;
        std::function<void(ComboBox &)> react;
        std::vector<int> told;
    } cases[] = {
        {"it clears the rows", [](ComboBox &combo) { combo.Clear(); }, {-1}},
        {"it selects another row", [](ComboBox &combo) { combo.SetCurSel(2); }, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ComboBox combo;
        combo.Create(&window);
        for (const wchar_t *text : {L"a", L"b", L"c"})
            combo.AddItem(text, any());
        bool reacted = false;
        combo.OnSelectionChanged.Subscribe([&](int) {
            if (!std::exchange(reacted, true))
                c.react(combo);
        });
        std::vector<int> told;
        combo.OnSelectionChanged.SubscribeBound(&receiver, [&](int row) { told.push_back(row); });
        combo.SetCurSel(1);
        deliverPosted();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(told.back(), combo.GetCurSel());
    }
}

// The rows a move dropped are named by identity too: one removed before the
// bound handler runs is left out of the list it is handed.
TEST_F(BoundHandlers, ADroppedItemRemovedBeforeTheHandlerRunsIsLeftOut)
{
    TreeView tree;
    tree.Create(&window);
    tree.SetMultiSelection(true);
    QStandardItem *a = tree.AddItem(L"a", any());
    QStandardItem *b = tree.AddItem(L"b", any());
    QStandardItem *c = tree.AddItem(L"c", any());
    std::vector<std::vector<QStandardItem *>> told;
    tree.OnItemsDropped.SubscribeBound(&receiver, [&](QStandardItem *, std::vector<QStandardItem *> &items, bool) {
        told.push_back(items);
    });
    std::vector<QStandardItem *> moving{a, b};
    ASSERT_TRUE(static_cast<TreeViewQt *>(tree.GetPlatformHandle())->MoveItems(moving, c, true));
    tree.RemoveItem(a);
    deliverPosted();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), std::vector<QStandardItem *>{b});
}

// Bound handlers (posted to their receiver, run later) of the toolkit's
// controls: what the event names is asked for again when the handler runs, as
// for a held event. And several subscribers of one event, direct and bound:
// each is told the truth when its turn comes.

#include "ComboBox.h"
#include "ComboBoxFS.h"
#include "Edit.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "ListBox.h"
#include "ListBoxQt.h"
#include "TabView.h"
#include "TestControl.h"
#include "TreeView.h"
#include "TreeViewQt.h"
#include "VirtTreeItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItem>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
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

namespace {

// How a subscriber after the first is added.
enum class Kind { Direct, Bound };
using Layout = std::vector<Kind>;
// What each subscriber after the first was told, one list each, in words
// read when it was told.
using Told = std::vector<std::vector<std::string>>;

// One event subscribed several times: first a direct handler that changes
// the control on its first call only, then `later`, each telling what it is
// handed through `describe`.
struct Subscribers : BoundHandlers
{
    template <class... Args, class Act, class Describe>
    std::shared_ptr<Told> subscribe(EventSignal<void(Args...)> &event, const Layout &later, Act act,
                                    Describe describe)
    {
        auto told = std::make_shared<Told>(later.size());
        event.Subscribe([act, acted = false](Args...) mutable {
            if (!std::exchange(acted, true))
                act();
        });
        for (std::size_t i = 0; i < later.size(); ++i) {
            const auto tell = [told, i, describe](Args... args) { (*told)[i].push_back(describe(args...)); };
            if (later[i] == Kind::Bound)
                event.SubscribeBound(&receiver, tell);
            else
                event.Subscribe(tell);
        }
        return told;
    }
    // The subscribers `subscribe` made after the first hear `event` too, in
    // the same layout, each telling into its own list.
    template <class... Args, class Describe>
    void alsoHear(EventSignal<void(Args...)> &event, const Layout &later, const std::shared_ptr<Told> &told,
                  Describe describe)
    {
        for (std::size_t i = 0; i < later.size(); ++i) {
            const auto tell = [told, i, describe](Args... args) { (*told)[i].push_back(describe(args...)); };
            if (later[i] == Kind::Bound)
                event.SubscribeBound(&receiver, tell);
            else
                event.Subscribe(tell);
        }
    }
    // Each subscriber's last report, and the control's state afterwards;
    // no state where no one report is a state's (the reports of several
    // items).
    struct Outcome
    {
        Told told;
        std::string state;
    };
};

std::string rowAndText(int row, const std::wstring &text)
{
    return std::to_string(row) + ":" + QString::fromStdWString(text).toStdString();
}

// An item handed to a handler, read only once it is found in the tree (a
// freed one is not read): its text, or "gone".
std::string itemText(TreeView &tree, QStandardItem *item)
{
    for (QStandardItem *top = tree.GetRootItem(); top; top = tree.NextSibling(top))
        if (top == item)
            return QString::fromStdWString(tree.GetItemText(item)).toStdString();
    return "gone";
}

// A virtual node handed to a handler, read as callers read nodes once it is
// found among the top-level ones: its text, row and level, or "gone".
std::string nodeText(TreeView &tree, VirtTreeItem *node)
{
    VirtTreeItem *root = tree.RootItem();
    for (int row = 0; root && row < tree.ChildCount(root); ++row)
        if (tree.GetChildItem(root, row) == node)
            return QString::fromStdWString(tree.GetItemText(node)).toStdString() + " row " +
                   std::to_string(node->Row()) + " level " + std::to_string(node->Level());
    return "gone";
}

// A list box or a combo box in a window of its own, holding rows a, b and c:
// where most sequences start.
template <class Control>
struct ThreeRows
{
    QWidget window;
    Control control;
    ThreeRows()
    {
        control.Create(&window);
        for (const wchar_t *text : {L"a", L"b", L"c"}) {
            if constexpr (std::is_same_v<Control, ComboBox>)
                control.AddItem(text, any());
            else
                control.AddItem(text);
        }
    }
};

struct Sequence
{
    const char *name;
    std::function<Subscribers::Outcome(Subscribers &, const Layout &)> run;
    // What every direct subscriber after the first is told, in order.
    std::vector<std::string> told;
    // What a bound one is told, where it differs: it hears every report in
    // the order raised, while a direct one after the first handler is not
    // handed a report of state older than the one that handler's call made
    // it hear first.
    std::optional<std::vector<std::string>> toldBound = std::nullopt;
};

// What the first handler does in the rows of the order a control's header
// gives: nothing; a call that holds and ends its hold while nobody hears what
// it raises; a call whose events go out to a subscriber of their own.
enum class Actor { Nothing, Unheard, Heard };

std::string selectedRows(ListBox &list)
{
    std::string rows;
    for (int row : list.SelectedItemsIndexes())
        rows += (rows.empty() ? "" : ",") + std::to_string(row);
    return rows.empty() ? "none" : rows;
}

// Down pressed on a combo box, as the keyboard sends it.
void pressDown(ComboBox &combo)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(combo.GetPlatformHandle(), &down);
}

// SetSel: a row's report, then the selection's. The later subscribers hear
// both; the first handler of the row's report acts on another list box.
Subscribers::Outcome aRowBeforeTheSelection(Subscribers &f, const Layout &later, Actor actor)
{
    ThreeRows<ListBox> rows;
    ListBox &list = rows.control;
    ListBox other;
    other.Create(&rows.window);
    other.AddItem(L"x");
    other.AddItem(L"y");
    int otherTold = 0;
    if (actor == Actor::Heard)
        other.OnItemSelectionChanged.Subscribe([&](int) { ++otherTold; });
    auto told = f.subscribe(
        list.OnItemSelectionChanged, later,
        [&] {
            if (actor != Actor::Nothing)
                other.SetSel(1);
        },
        [&](int row) { return rowAndText(row, list.GetItem(row)); });
    f.alsoHear(list.OnSelectionChanged, later, told, [&] { return "selection " + selectedRows(list); });
    list.SetSel(1);
    f.deliverPosted();
    EXPECT_EQ(otherTold, actor == Actor::Heard ? 1 : 0);
    return Subscribers::Outcome{*told, "selection " + selectedRows(list)};
}

// ClearSel in an extended selection: its opening and its close. The later
// subscribers hear both, with the rows selected as each is told; the first
// handler of the opening acts.
Subscribers::Outcome aCloseAfterItsOpening(Subscribers &f, const Layout &later, Actor actor)
{
    ThreeRows<ListBox> rows;
    ListBox &list = rows.control;
    list.SetSingleSelection(false);
    list.SetSel(0);
    list.SetSel(2);
    ListBox other;
    other.Create(&rows.window);
    other.AddItem(L"x");
    auto told = f.subscribe(
        list.OnSelectionBegin, later,
        [&] {
            if (actor == Actor::Heard)
                list.ClearSel();
            else if (actor == Actor::Unheard)
                other.SetSel(0);
        },
        [&] { return "begin " + selectedRows(list); });
    f.alsoHear(list.OnSelectionEnd, later, told, [&] { return "end " + selectedRows(list); });
    list.ClearSel();
    f.deliverPosted();
    return Subscribers::Outcome{*told, "end " + selectedRows(list)};
}

// SetSel of d in a multiple selection of a, b, c, d: its report is about d,
// wherever d is when a later subscriber's turn comes. The first handler
// selects c, whose report is about c, and deletes the first row, which takes
// d to the row c was reported in.
Subscribers::Outcome aRowsReportIsAboutThatRow(Subscribers &f, const Layout &later, Actor actor)
{
    QWidget window;
    ListBox list;
    list.Create(&window);
    for (const wchar_t *text : {L"a", L"b", L"c", L"d"})
        list.AddItem(text);
    list.SetSingleSelection(false);
    auto told = f.subscribe(
        list.OnItemSelectionChanged, later,
        [&] {
            if (actor == Actor::Heard)
                list.SetSel(2);
            if (actor != Actor::Nothing)
                list.DeleteItem(0);
        },
        [&](int row) { return rowAndText(row, list.GetItem(row)); });
    list.SetSel(3);
    f.deliverPosted();
    return Subscribers::Outcome{*told, ""};
}

// A row picked by the Down key: its first handler selects another row, which
// some other party hears, or nobody. The later subscribers hear the pick
// alone, and hear it alike either way; nothing tells them of SetCurSel.
Subscribers::Outcome aPickHeardAlike(Subscribers &f, const Layout &later, Actor actor)
{
    ThreeRows<ComboBox> rows;
    ComboBox &combo = rows.control;
    int otherTold = 0;
    if (actor == Actor::Heard)
        combo.OnSelectionChanged.Subscribe([&](int) { ++otherTold; });
    auto told = f.subscribe(
        combo.OnItemSelected, later,
        [&] {
            if (actor != Actor::Nothing)
                combo.SetCurSel(2);
        },
        [&](int row) { return rowAndText(row, combo.GetItemText(row)); });
    pressDown(combo);
    f.deliverPosted();
    EXPECT_EQ(otherTold, actor == Actor::Heard ? 2 : 0);
    return Subscribers::Outcome{*told, ""};
}

// A tree in a single selection of a, b and c: SelectItem(b), or
// DeselectItem(b) with b selected; the first handler of b's report selects c.
Subscribers::Outcome aTreeSelectionReplaced(Subscribers &f, const Layout &later, bool select)
{
    QWidget window;
    TreeView tree;
    tree.Create(&window);
    tree.AddItem(L"a", any());
    QStandardItem *b = tree.AddItem(L"b", any());
    QStandardItem *c = tree.AddItem(L"c", any());
    if (!select)
        tree.SelectItem(b, true);
    auto told = f.subscribe(tree.OnSelectionChanged, later, [&] { tree.SelectItem(c, true); },
                            [&](QStandardItem *item) { return itemText(tree, item); });
    tree.SelectItem(b, select);
    f.deliverPosted();
    const std::list<QStandardItem *> selected = tree.SelectedItems();
    return Subscribers::Outcome{*told, selected.size() == 1 ? itemText(tree, selected.front()) : "none"};
}

// SetSel(b) in one kind of selection, whose first handler switches the list
// to the other kind and then selects c (now single) or deselects b (now
// multiple). b's report, given the one way, is still about b: the newer
// report of b, given the other way, replaces it.
Subscribers::Outcome aListSelectionSwitched(Subscribers &f, const Layout &later, bool toSingle)
{
    ThreeRows<ListBox> rows;
    ListBox &list = rows.control;
    list.SetSingleSelection(!toSingle);
    auto told = f.subscribe(
        list.OnItemSelectionChanged, later,
        [&] {
            list.SetSingleSelection(toSingle);
            list.SetSel(toSingle ? 2 : 1, toSingle);
        },
        [&](int row) { return rowAndText(row, list.GetItem(row)); });
    list.SetSel(1);
    f.deliverPosted();
    // In a multiple selection no one report tells the state.
    const std::list<int> selected = list.SelectedItemsIndexes();
    const bool one = toSingle && selected.size() == 1;
    return Subscribers::Outcome{*told, one ? rowAndText(selected.front(), list.GetItem(selected.front())) : ""};
}

// The same of a tree: SelectItem(b), the first handler switching the mode
// and then selecting c (now single) or deselecting b (now multiple).
Subscribers::Outcome aTreeSelectionSwitched(Subscribers &f, const Layout &later, bool toSingle)
{
    QWidget window;
    TreeView tree;
    tree.Create(&window);
    tree.AddItem(L"a", any());
    QStandardItem *b = tree.AddItem(L"b", any());
    QStandardItem *c = tree.AddItem(L"c", any());
    tree.SetMultiSelection(toSingle);
    auto told = f.subscribe(
        tree.OnSelectionChanged, later,
        [&] {
            tree.SetMultiSelection(!toSingle);
            tree.SelectItem(toSingle ? c : b, toSingle);
        },
        [&](QStandardItem *item) { return itemText(tree, item); });
    tree.SelectItem(b, true);
    f.deliverPosted();
    const std::list<QStandardItem *> selected = tree.SelectedItems();
    return Subscribers::Outcome{*told, toSingle && selected.size() == 1 ? itemText(tree, selected.front()) : ""};
}

const Sequence kSequences[] = {
    {"list box: SetSel, the first handler inserts a row above",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ListBox> rows;
         ListBox &list = rows.control;
         auto told = f.subscribe(list.OnItemSelectionChanged, later, [&] { list.InsertItem(0, L"new"); },
                                 [&](int row) { return rowAndText(row, list.GetItem(row)); });
         list.SetSel(2);
         f.deliverPosted();
         const int selected = list.SelectedItemsIndexes().front();
         return Subscribers::Outcome{*told, rowAndText(selected, list.GetItem(selected))};
     },
     {"3:c"}},
    {"list box: a click from a to c, the first handler inserts a row above",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ListBox> rows;
         ListBox &list = rows.control;
         auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
         table->setGeometry(0, 0, 300, 200);
         rows.window.show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&rows.window, kHangGuardMs));
         list.SetSel(0);
         auto told = f.subscribe(list.OnItemSelectionChanged, later, [&] { list.InsertItem(0, L"new"); },
                                 [&](int row) { return rowAndText(row, list.GetItem(row)); });
         QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                           table->visualRect(table->model()->index(2, 0)).center());
         f.deliverPosted();
         const int selected = list.SelectedItemsIndexes().front();
         return Subscribers::Outcome{*told, rowAndText(selected, list.GetItem(selected))};
     },
     // a left the selection first, and the first handler inserted a row on
     // that report: the insertion's end delivers the rest of the change (c
     // joined) before the handler's call returns, once a's report has
     // reached every subscriber: it came first.
     {"1:a", "3:c"}},
    {"combo box: SetCurSel, the first handler inserts a row above",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ComboBox> rows;
         ComboBox &combo = rows.control;
         auto told = f.subscribe(combo.OnSelectionChanged, later, [&] { combo.InsertItem(0, L"new", any()); },
                                 [&](int row) { return rowAndText(row, combo.GetItemText(row)); });
         combo.SetCurSel(2);
         f.deliverPosted();
         return Subscribers::Outcome{*told, rowAndText(combo.GetCurSel(), combo.GetItemText(combo.GetCurSel()))};
     },
     // The row's move, then the selection: both name c where it is. A
     // direct subscriber heard the move first, which replaces the older one.
     {"3:c"},
     std::vector<std::string>{"3:c", "3:c"}},
    {"combo box: SetCurSel, the first handler selects another row",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ComboBox> rows;
         ComboBox &combo = rows.control;
         auto told = f.subscribe(combo.OnSelectionChanged, later, [&] { combo.SetCurSel(2); },
                                 [&](int row) { return rowAndText(row, combo.GetItemText(row)); });
         combo.SetCurSel(1);
         f.deliverPosted();
         return Subscribers::Outcome{*told, rowAndText(combo.GetCurSel(), combo.GetItemText(combo.GetCurSel()))};
     },
     {"2:c"},
     std::vector<std::string>{"1:b", "2:c"}},
    {"folder combo box: SetCurSel, the first handler selects another row",
     [](Subscribers &f, const Layout &later) {
         QWidget window;
         ComboBoxFS combo;
         combo.Create(&window);
         for (const wchar_t *path : {L"/nowhere/a", L"/nowhere/b", L"/nowhere/c"})
             combo.AddSearchFolderItem(path, ComboBoxFS::ItemTypePickedFolder, 1, path, path);
         const auto pathOf = [&](int row) {
             ComboBoxFS::FSData data;
             combo.GetSearchFolderItem(data, row);
             return std::to_string(row) + ":" + QString::fromStdWString(data.folderPath).toStdString();
         };
         auto told = f.subscribe(combo.OnSelectionChanged, later, [&] { combo.SetCurSel(2); }, pathOf);
         combo.SetCurSel(1);
         f.deliverPosted();
         const int current = static_cast<QComboBox *>(combo.GetPlatformHandle())->currentIndex();
         return Subscribers::Outcome{*told, pathOf(current)};
     },
     {"2:/nowhere/c"},
     std::vector<std::string>{"1:/nowhere/b", "2:/nowhere/c"}},
    {"tree: SelectItem, the first handler removes the item",
     [](Subscribers &f, const Layout &later) {
         QWidget window;
         TreeView tree;
         tree.Create(&window);
         tree.AddItem(L"a", any());
         QStandardItem *b = tree.AddItem(L"b", any());
         auto told = f.subscribe(tree.OnSelectionChanged, later, [&] { tree.RemoveItem(b); },
                                 [&](QStandardItem *item) { return itemText(tree, item); });
         tree.SelectItem(b, true);
         f.deliverPosted();
         const std::list<QStandardItem *> selected = tree.SelectedItems();
         return Subscribers::Outcome{*told, selected.size() == 1 ? itemText(tree, selected.front()) : "none"};
     },
     // The removal selects a.
     {"a"}},
    {"virtual tree: SetCurrentVirtualItem, the first handler removes every node",
     [](Subscribers &f, const Layout &later) {
         QWidget window;
         TreeView tree;
         tree.Create(&window);
         tree.SetVirtualMode(true);
         std::wstring text = L"a";
         tree.AddVirtualTreeItem(text, nullptr, any());
         text = L"b";
         VirtTreeItem *b = tree.AddVirtualTreeItem(text, nullptr, any());
         tree.UpdateVirtualView();
         auto told = f.subscribe(tree.OnVirtualSelectionChanged, later, [&] { tree.RemoveAllVirtualItems(); },
                                 [&](VirtTreeItem *node) { return nodeText(tree, node); });
         tree.SetCurrentVirtualItem(b);
         f.deliverPosted();
         VirtTreeItem *current = tree.CurrentVirtualItem();
         return Subscribers::Outcome{*told, current ? nodeText(tree, current) : "none"};
     },
     {}},
    {"list box: an editor opens, the first handler clears the list",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ListBox> rows;
         ListBox &list = rows.control;
         list.SetEditItems(ListBox::EditWithBorder);
         auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
         // The editor is read as a caller setting it up reads it: a freed
         // one would be a use after free under ASan.
         auto told = f.subscribe(list.OnEditorCreated, later, [&] { list.Clear(); },
                                 [](int row, int, BaseGUIObject *editor) {
                                     return std::to_string(row) + (editor && editor->GetPlatformHandle() ? " editor" : " none");
                                 });
         table->editItem(table->item(1, 0));
         f.deliverPosted();
         return Subscribers::Outcome{*told, std::to_string(list.Count()) + " rows"};
     },
     {}},
    {"list box: a click on the third column's header, the first handler leaves one column",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ListBox> rows;
         ListBox &list = rows.control;
         list.SetColumnsCount(3);
         list.EnableColumnNames(true);
         auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
         table->setGeometry(0, 0, 400, 200);
         rows.window.show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&rows.window, kHangGuardMs));
         auto told = f.subscribe(list.OnHeaderClick, later, [&] { list.SetColumnsCount(1); },
                                 [](int column) { return std::to_string(column); });
         QHeaderView *header = table->horizontalHeader();
         QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                                  header->height() / 2));
         f.deliverPosted();
         return Subscribers::Outcome{*told, std::to_string(list.GetColumnsCount()) + " columns"};
     },
     {}},
    // A caller holding the table (a form's, say) takes columns away behind
    // the list's back, the last of them the one clicked: it is gone, not the
    // column that now has a lower number. (SetColumnsCount above clears the
    // rows first, which Qt reports as a reset that takes every column.)
    {"list box: a click on the third column's header, the first handler removes the second and third through the table",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ListBox> rows;
         ListBox &list = rows.control;
         list.SetColumnsCount(3);
         list.EnableColumnNames(true);
         auto *table = static_cast<ListBoxQt *>(list.GetPlatformHandle());
         table->setGeometry(0, 0, 400, 200);
         rows.window.show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&rows.window, kHangGuardMs));
         auto told = f.subscribe(list.OnHeaderClick, later, [&] { table->model()->removeColumns(1, 2); },
                                 [](int column) { return std::to_string(column); });
         QHeaderView *header = table->horizontalHeader();
         QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                                  header->height() / 2));
         f.deliverPosted();
         return Subscribers::Outcome{*told, std::to_string(table->columnCount()) + " columns"};
     },
     {}},
    {"tab view: SetCurrentIndex, the first handler selects another tab",
     [](Subscribers &f, const Layout &later) {
         QWidget window;
         TabView tabs;
         tabs.Create(&window);
         auto *widget = static_cast<QTabWidget *>(tabs.GetPlatformHandle());
         for (const char *title : {"p0", "p1", "p2"})
             widget->addTab(new QWidget, title);
         auto told = f.subscribe(tabs.OnCurrentChanged, later, [&] { tabs.SetCurrentIndex(2); },
                                 [](int index) { return std::to_string(index); });
         tabs.SetCurrentIndex(1);
         f.deliverPosted();
         return Subscribers::Outcome{*told, std::to_string(tabs.GetCurrentIndex())};
     },
     {"2"},
     std::vector<std::string>{"1", "2"}},
    {"list box: SetSel, the first handler of the row's report doing nothing",
     [](Subscribers &f, const Layout &later) { return aRowBeforeTheSelection(f, later, Actor::Nothing); },
     {"1:b", "selection 1"}},
    {"list box: SetSel, the first handler of the row's report ending a hold nobody hears",
     [](Subscribers &f, const Layout &later) { return aRowBeforeTheSelection(f, later, Actor::Unheard); },
     {"1:b", "selection 1"}},
    {"list box: SetSel, the first handler of the row's report raising events of its own",
     [](Subscribers &f, const Layout &later) { return aRowBeforeTheSelection(f, later, Actor::Heard); },
     {"1:b", "selection 1"}},
    {"list box: ClearSel, the first handler of the opening doing nothing",
     [](Subscribers &f, const Layout &later) { return aCloseAfterItsOpening(f, later, Actor::Nothing); },
     {"begin 0,2", "end none"},
     std::vector<std::string>{"begin none", "end none"}},
    {"list box: ClearSel, the first handler of the opening ending a hold nobody hears",
     [](Subscribers &f, const Layout &later) { return aCloseAfterItsOpening(f, later, Actor::Unheard); },
     {"begin 0,2", "end none"},
     std::vector<std::string>{"begin none", "end none"}},
    // The handler's ClearSel opens a change of its own: the opening in hand
    // reaches the later subscribers first, before the rows are cleared.
    {"list box: ClearSel, the first handler of the opening calling ClearSel",
     [](Subscribers &f, const Layout &later) { return aCloseAfterItsOpening(f, later, Actor::Heard); },
     {"begin 0,2", "begin 0,2", "end none", "end none"},
     std::vector<std::string>{"begin none", "begin none", "end none", "end none"}},
    {"list box: SetSel of d, the first handler of its report doing nothing",
     [](Subscribers &f, const Layout &later) { return aRowsReportIsAboutThatRow(f, later, Actor::Nothing); },
     {"3:d"}},
    {"list box: SetSel of d, the first handler of its report deleting the first row",
     [](Subscribers &f, const Layout &later) { return aRowsReportIsAboutThatRow(f, later, Actor::Unheard); },
     {"2:d"}},
    // c was told at row 2, where d is when the later subscribers' turn comes.
    {"list box: SetSel of d, the first handler of its report selecting c and deleting the first row",
     [](Subscribers &f, const Layout &later) { return aRowsReportIsAboutThatRow(f, later, Actor::Heard); },
     {"2:c", "2:d"},
     std::vector<std::string>{"2:d", "1:c"}},
    {"combo box: a pick, the first handler doing nothing",
     [](Subscribers &f, const Layout &later) { return aPickHeardAlike(f, later, Actor::Nothing); },
     {"1:b"}},
    {"combo box: a pick, the first handler selecting another row nobody hears",
     [](Subscribers &f, const Layout &later) { return aPickHeardAlike(f, later, Actor::Unheard); },
     {"1:b"}},
    {"combo box: a pick, the first handler selecting another row another party hears",
     [](Subscribers &f, const Layout &later) { return aPickHeardAlike(f, later, Actor::Heard); },
     {"1:b"}},
    // The current row's report of the handler's call has one direct
    // subscriber (in the first layout), the pick several.
    {"combo box: a pick, the first handler selecting another row, the later subscribers hearing the current row too",
     [](Subscribers &f, const Layout &later) {
         ThreeRows<ComboBox> rows;
         ComboBox &combo = rows.control;
         const auto describe = [&](const char *what, int row) {
             return what + rowAndText(row, combo.GetItemText(row));
         };
         auto told = f.subscribe(combo.OnItemSelected, later, [&] { combo.SetCurSel(2); },
                                 [&](int row) { return describe("pick ", row); });
         f.alsoHear(combo.OnSelectionChanged, later, told, [&](int row) { return describe("current ", row); });
         pressDown(combo);
         f.deliverPosted();
         return Subscribers::Outcome{*told, describe("current ", combo.GetCurSel())};
     },
     {"current 1:b", "pick 1:b", "current 2:c"}},
    {"folder combo box: a row activated by the Down key, the first handler selecting another row",
     [](Subscribers &f, const Layout &later) {
         QWidget window;
         ComboBoxFS combo;
         combo.Create(&window);
         for (const wchar_t *path : {L"/nowhere/a", L"/nowhere/b", L"/nowhere/c"})
             combo.AddSearchFolderItem(path, ComboBoxFS::ItemTypePickedFolder, 1, path, path);
         const auto describe = [&](const char *what, int row) {
             ComboBoxFS::FSData data;
             combo.GetSearchFolderItem(data, row);
             return what + std::to_string(row) + ":" + QString::fromStdWString(data.folderPath).toStdString();
         };
         window.show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
         auto told = f.subscribe(combo.OnItemActivated, later, [&] { combo.SetCurSel(2); },
                                 [&](int row) { return describe("activated ", row); });
         f.alsoHear(combo.OnSelectionChanged, later, told, [&](int row) { return describe("current ", row); });
         QTest::keyClick(combo.GetPlatformHandle(), Qt::Key_Down);
         f.deliverPosted();
         const int current = static_cast<QComboBox *>(combo.GetPlatformHandle())->currentIndex();
         return Subscribers::Outcome{*told, describe("current ", current)};
     },
     {"current 1:/nowhere/b", "activated 1:/nowhere/b", "current 2:/nowhere/c"}},
    // In a single selection every item's report tells which one is
    // selected: b's, the newest of b, and c's replace the one in hand.
    {"tree: SelectItem(b) in a single selection, the first handler selecting c",
     [](Subscribers &f, const Layout &later) { return aTreeSelectionReplaced(f, later, true); },
     {"b", "c"},
     std::vector<std::string>{"b", "b", "c"}},
    // b's deselection gives way to c's selection alone.
    {"tree: DeselectItem(b) in a single selection, the first handler selecting c",
     [](Subscribers &f, const Layout &later) { return aTreeSelectionReplaced(f, later, false); },
     {"c"},
     std::vector<std::string>{"b", "c"}},
    // A report is about its item whatever the mode has become: b's report
    // in hand gives way to the handler's newer report of b, given the
    // other way, and is not heard after it.
    {"list box: SetSel(b) in a multiple selection, the first handler switching to a single one and selecting c",
     [](Subscribers &f, const Layout &later) { return aListSelectionSwitched(f, later, true); },
     {"1:b", "2:c"},
     std::vector<std::string>{"1:b", "1:b", "2:c"}},
    {"list box: SetSel(b) in a single selection, the first handler switching to a multiple one and deselecting b",
     [](Subscribers &f, const Layout &later) { return aListSelectionSwitched(f, later, false); },
     {"1:b"},
     std::vector<std::string>{"1:b", "1:b"}},
    {"tree: SelectItem(b) in a multiple selection, the first handler switching to a single one and selecting c",
     [](Subscribers &f, const Layout &later) { return aTreeSelectionSwitched(f, later, true); },
     {"b", "c"},
     std::vector<std::string>{"b", "b", "c"}},
    {"tree: SelectItem(b) in a single selection, the first handler switching to a multiple one and deselecting b",
     [](Subscribers &f, const Layout &later) { return aTreeSelectionSwitched(f, later, false); },
     {"b"},
     std::vector<std::string>{"b", "b"}},
};

} // namespace

// Every subscriber after one that changed the control is told the truth: what
// the event names where it is when its turn comes, nothing freed, and the
// first handler's own events after the event it was handed. So its last
// report is the control's state. And each hears one control's events in the
// order its header gives, whatever the first handler does and whoever else
// listens: a row's report before the selection's, a close after the opening
// it closes, an item's report about that item, a pick before the current row
// it led to.
TEST_F(Subscribers, EachEndsWhereTheControlIs)
{
    const struct
    {
        const char *name;
        Layout later;
    } layouts[] = {
        {"two direct", {Kind::Direct}},
        {"three: direct, then bound", {Kind::Direct, Kind::Bound}},
        {"three: bound, then direct", {Kind::Bound, Kind::Direct}},
    };
    for (const Sequence &sequence : kSequences) {
        for (const auto &layout : layouts) {
            SCOPED_TRACE(std::string(sequence.name) + ", " + layout.name);
            const Outcome outcome = sequence.run(*this, layout.later);
            for (std::size_t i = 0; i < outcome.told.size(); ++i) {
                const std::vector<std::string> &told = outcome.told[i];
                const bool bound = i < layout.later.size() && layout.later[i] == Kind::Bound;
                EXPECT_EQ(told, bound && sequence.toldBound ? *sequence.toldBound : sequence.told);
                if (!told.empty() && !outcome.state.empty()) {
                    EXPECT_EQ(told.back(), outcome.state);
                }
            }
        }
    }
}

// A handler with subscribers after it removes or moves items: that they are
// about to go or move is told before they do, while they are where they were,
// to every subscriber of that news, before the outer event goes on.
TEST_F(Subscribers, AChangeIsToldBeforeItIsMade)
{
    const struct
    {
        const char *name;
        // Subscribes what tells of the change, in words read when it is told.
        std::function<void(TreeView &, std::string &)> listen;
        std::function<void(TreeView &, QStandardItem *)> change;
        const char *told;
    } cases[] = {
        {"RemoveItem",
         [](TreeView &tree, std::string &told) {
             tree.OnItemRemoving.Subscribe([&](QStandardItem *item) { told = itemText(tree, item); });
         },
         [](TreeView &tree, QStandardItem *b) { tree.RemoveItem(b); }, "b"},
        {"RemoveAllItems",
         [](TreeView &tree, std::string &told) {
             tree.OnAllItemsRemoving.Subscribe([&] { told = std::to_string(tree.Count()) + " items"; });
         },
         [](TreeView &tree, QStandardItem *) { tree.RemoveAllItems(true); }, "2 items"},
        {"MoveItems",
         [](TreeView &tree, std::string &told) {
             tree.OnItemsDropping.Subscribe([&](QStandardItem *target, std::vector<QStandardItem *> &items, bool) {
                 told = itemText(tree, items.front()) + " beside " + itemText(tree, target);
             });
         },
         [](TreeView &tree, QStandardItem *b) {
             std::vector<QStandardItem *> moving{b};
             static_cast<TreeViewQt *>(tree.GetPlatformHandle())->MoveItems(moving, tree.GetRootItem(), true);
         },
         "b beside a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        TreeView tree;
        tree.Create(&window);
        tree.AddItem(L"a", any());
        QStandardItem *b = tree.AddItem(L"b", any());
        std::string told;
        c.listen(tree, told);
        subscribe(tree.OnSelectionChanged, {Kind::Direct}, [&] { c.change(tree, b); },
                  [&](QStandardItem *item) { return itemText(tree, item); });
        tree.SelectItem(b, true);
        EXPECT_EQ(told, c.told);
    }
}

namespace {

// Calls whose answer or whose next read depends on their own events'
// handlers, each made from a list box's selection report: a tree whose label
// edits are refused by a handler of their own opening, and a virtual tree
// whose folder is filled by a handler of its expansion.
struct PromiseWorld
{
    QWidget window;
    ListBox list;
    TreeView tree;
    TreeView lazy;
    QStandardItem *b = nullptr;
    std::vector<std::string> events;

    PromiseWorld()
    {
        window.resize(600, 400);
        list.Create(&window);
        for (const wchar_t *text : {L"a", L"b", L"c"})
            list.AddItem(text);
        tree.Create(&window);
        tree.AddItem(L"a", any());
        b = tree.AddItem(L"b", any());
        tree.EnableEditItems(true);
        tree.OnBeginEditLabel.Subscribe([this](QStandardItem *) { events.push_back("begin"); });
        tree.OnLabelEditorCreated.Subscribe([this](QStandardItem *, Edit *) {
            events.push_back("created");
            tree.EndEditLabel(false);
        });
        lazy.Create(&window);
        lazy.SetVirtualMode(true);
        fill({L"loading"});
        lazy.OnVirtualItemExpanded.Subscribe([this](VirtTreeItem *) {
            if (ChildCount() == 1)
                fill({L"c1", L"c2", L"c3"});
        });
        window.show();
    }
    void fill(const std::vector<const wchar_t *> &children)
    {
        lazy.RemoveAllVirtualItems();
        std::wstring text = L"folder";
        VirtTreeItem *folder = lazy.AddVirtualTreeItem(text, nullptr, any());
        for (const wchar_t *child : children) {
            text = child;
            lazy.AddVirtualTreeItem(text, folder, any());
        }
        lazy.UpdateVirtualView();
    }
    VirtTreeItem *Folder() { return lazy.GetChildItem(lazy.RootItem(), 0); }
    int ChildCount() { return Folder() ? lazy.ChildCount(Folder()) : -1; }
};

struct Promise
{
    const char *name;
    // Makes the call and says what it answered and what followed.
    std::function<std::string(PromiseWorld &)> call;
    std::string kept;
};

const Promise kPromises[] = {
    {"EditLabel refused by a handler of its opening",
     [](PromiseWorld &w) {
         Edit *editor = w.tree.EditLabel(w.b);
         if (editor)
             static_cast<QLineEdit *>(editor->GetPlatformHandle())->setText("X");
         w.tree.EndEditLabel(true);
         std::string told;
         for (const std::string &event : w.events)
             told += event + " ";
         return std::string(editor ? "an editor" : "null") + ", b reads " +
                QString::fromStdWString(w.tree.GetItemText(w.b)).toStdString() + ", " + told;
     },
     "null, b reads b, begin created "},
    {"SetExpanded filled by a handler of the expansion",
     [](PromiseWorld &w) {
         w.lazy.SetExpanded(w.Folder(), true);
         return std::to_string(w.ChildCount()) + " children";
     },
     "3 children"},
};

// Where the call is made from: a list box's selection report with these
// subscribers, the one marked making the call. A bound one makes it while
// the direct ones are told: the first of them delivers what was posted.
struct Caller
{
    const char *name;
    // Empty: called directly.
    std::vector<Kind> subscribers;
    std::size_t calling = 0;
};

} // namespace

// A call keeps the promise it keeps when made directly from any subscriber
// of any delivery: its own events reach their handlers before it returns,
// also while the event the caller was handed still has subscribers to reach.
TEST_F(BoundHandlers, ACallKeepsItsPromiseWhicheverSubscriberMakesIt)
{
    const Caller callers[] = {
        {"directly", {}},
        {"the only subscriber", {Kind::Direct}, 0},
        {"the first of two", {Kind::Direct, Kind::Direct}, 0},
        {"the middle of three direct ones", {Kind::Direct, Kind::Direct, Kind::Direct}, 1},
        {"the middle of three direct ones, between bound ones",
         {Kind::Direct, Kind::Bound, Kind::Direct, Kind::Bound, Kind::Direct}, 2},
        {"a bound one between two direct ones, while they are told", {Kind::Direct, Kind::Bound, Kind::Direct}, 1},
    };
    for (const Promise &promise : kPromises) {
        for (const Caller &caller : callers) {
            SCOPED_TRACE(std::string(promise.name) + ", from " + caller.name);
            PromiseWorld world;
            std::string answer = "never called";
            bool amidSeveral = false;
            if (caller.subscribers.empty()) {
                answer = promise.call(world);
            } else {
                const bool boundCalls = caller.subscribers[caller.calling] == Kind::Bound;
                for (std::size_t i = 0; i < caller.subscribers.size(); ++i) {
                    const auto handler = [&, i, called = false](int) mutable {
                        if (boundCalls && i == 0)
                            deliverPosted();
                        if (i == caller.calling && !std::exchange(called, true)) {
                            amidSeveral = EventGate::Delivering();
                            answer = promise.call(world);
                        }
                    };
                    if (caller.subscribers[i] == Kind::Bound)
                        world.list.OnItemSelectionChanged.SubscribeBound(&receiver, handler);
                    else
                        world.list.OnItemSelectionChanged.Subscribe(handler);
                }
                world.list.SetSel(1);
                deliverPosted();
            }
            EXPECT_EQ(answer, promise.kept);
            // Made while the selection report is on its way to several
            // direct subscribers, where the name says so.
            const auto direct = std::count(caller.subscribers.begin(), caller.subscribers.end(), Kind::Direct);
            EXPECT_EQ(amidSeveral, direct > 1);
        }
    }
}
